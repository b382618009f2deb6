#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace game {

// Turns the text on its object grey while it is enabled and gives the text its own colour back when
// it is disabled. The own colour is taken once, on creation, unless a copy already carries it.
class TextGrayscaler : public engine::Component {
public:
    engine::Color m_textColor;

    void UpdateColor();
    // Luminance grey (0.299 r + 0.587 g + 0.114 b) with the colour's alpha.
    static engine::Color GetGrayscaledColor(engine::Color textColor);
    bool m_colorCloned() const { return _colorCloned; }
    // For copies made from an object that already holds the colour.
    void CloneColor(engine::Color color) {
        m_textColor = color;
        _colorCloned = true;
    }

protected:
    void Awake() override;
    void OnEnable() override { UpdateColor(); }
    void OnDisable() override { UpdateColor(); }

private:
    engine::Ref<engine::Text> _text;
    bool _colorCloned = false;
};

}  // namespace game
