#pragma once

#include "engine/scene/Component.h"

namespace engine {

enum class EffectMode {
    None,
    Grayscale,  // the graphic's colours (texels and tint) turn to their luminance
};

// A colour effect on the graphic (image or text) of its object, applied while the component is
// enabled: switching it on and off is how a screen greys an element out. effectFactor blends
// between the plain look (0) and the full effect (1).
class GraphicEffect : public Component {
public:
    GraphicEffect() = default;
    explicit GraphicEffect(EffectMode mode, float factor = 1.0f) : effectMode_(mode), effectFactor_(factor) {}

    EffectMode effectMode() const { return effectMode_; }
    void effectMode(EffectMode value) { effectMode_ = value; }
    float effectFactor() const { return effectFactor_; }
    void effectFactor(float value) { effectFactor_ = value; }

private:
    EffectMode effectMode_ = EffectMode::Grayscale;
    float effectFactor_ = 1.0f;
};

}  // namespace engine
