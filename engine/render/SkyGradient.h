#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// The sky that cameras clearing with CameraClearFlags::Skybox draw behind everything: a vertical
// gradient by view direction, from the horizon colour at the horizon to the top colour straight up and
// to the bottom colour straight down. The blend follows |elevation| ^ exponent (elevation = the view
// direction's y), so a larger exponent keeps the horizon colour higher up. The first enabled one on an
// active object of the loaded scenes holds; without one those cameras clear with their background colour.
class SkyGradient : public Component {
public:
    Color topColor() const { return top_; }
    void topColor(Color value) { top_ = value; }
    Color horizonColor() const { return horizon_; }
    void horizonColor(Color value) { horizon_ = value; }
    Color bottomColor() const { return bottom_; }
    void bottomColor(Color value) { bottom_ = value; }
    float exponent() const { return exponent_; }
    void exponent(float value) { exponent_ = value; }

private:
    Color top_{0.25f, 0.45f, 0.85f, 1.0f};
    Color horizon_{0.85f, 0.9f, 0.95f, 1.0f};
    Color bottom_{0.35f, 0.33f, 0.3f, 1.0f};
    float exponent_ = 0.6f;
};

}  // namespace engine
