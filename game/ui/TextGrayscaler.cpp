#include "game/ui/TextGrayscaler.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace game {

void TextGrayscaler::Awake() {
    _text = GetComponent<engine::Text>();
    if (!_colorCloned && _text) {
        m_textColor = _text->color();
        _colorCloned = true;
    }
}

void TextGrayscaler::UpdateColor() {
    engine::Text* text = _text.get();
    if (text == nullptr) {
        return;
    }
    // Asked while the component is being switched: enabled() is already the new state.
    text->color(enabled() ? GetGrayscaledColor(m_textColor) : m_textColor);
}

engine::Color TextGrayscaler::GetGrayscaledColor(engine::Color c) {
    const float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {g, g, g, c.a};
}

}  // namespace game
