#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A scene's ambient light and distance fog. The first enabled one on an active object of the loaded
// scenes holds; without one the ambient is a dim grey and there is no fog.
//
// Fog is linear in the distance d from the camera: none up to fogStart, the full fog colour from fogEnd
// on, the mix (d - fogStart) / (fogEnd - fogStart) between.
class RenderSettings : public Component {
public:
    static constexpr Color kDefaultAmbient{0.2f, 0.2f, 0.2f, 1.0f};

    Color ambientLight() const { return ambientLight_; }
    void ambientLight(Color value) { ambientLight_ = value; }
    bool fog() const { return fog_; }
    void fog(bool value) { fog_ = value; }
    Color fogColor() const { return fogColor_; }
    void fogColor(Color value) { fogColor_ = value; }
    float fogStartDistance() const { return fogStart_; }
    void fogStartDistance(float value) { fogStart_ = value; }
    float fogEndDistance() const { return fogEnd_; }
    void fogEndDistance(float value) { fogEnd_ = value; }

private:
    Color ambientLight_ = kDefaultAmbient;
    bool fog_ = false;
    Color fogColor_ = Color::gray();
    float fogStart_ = 0.0f;
    float fogEnd_ = 300.0f;
};

}  // namespace engine
