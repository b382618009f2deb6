#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// The scene's directional light: it shines along its object's forward axis. Lit materials take the
// first enabled light on an active object of the loaded scenes; without one they get ambient only.
class Light : public Component {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    float intensity() const { return intensity_; }
    void intensity(float value) { intensity_ = value; }

private:
    Color color_ = Color::white();
    float intensity_ = 1.0f;
};

}  // namespace engine
