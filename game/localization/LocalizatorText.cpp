/*
 * Looks up the text element on first use and writes the key's text into it on creation and
 * whenever the language message fires.
 */
#include "game/localization/LocalizatorText.h"

#include "game/core/Log.h"
#include "game/localization/Localizator.h"

namespace game {

engine::Text* LocalizatorText::TextComponent() {
    // A lookup that finds nothing is not remembered, so the next call searches again.
    if (!_textComponent) {
        _textComponent = GetComponent<engine::Text>();
    }
    return _textComponent.get();
}

void LocalizatorText::Localize() {
    engine::Text* text = TextComponent();
    if (!text) {
        Log::Error("Localized text '" + m_textKey.str() + "' has no text element on its object",
                   &gameObject());
        return;
    }
    if (appliesFont_) {
        Localizator::m_Instance().UpdateFont(text);
    }
    text->text(Localizator::m_Instance().Localize(m_textKey));
}

void LocalizatorText::Awake() {
    Localize();
    _subscribe = &Localizator::LOCALIZATION_CHANGED;
    _subscribe->Subscribe({this, &LocalizatorText::Localize});
}

void LocalizatorText::OnDestroy() {
    // Null when Awake never subscribed; clearing it below makes a second call do nothing.
    if (_subscribe) {
        _subscribe->Unscribe({this, &LocalizatorText::Localize});
        _subscribe = nullptr;
    }
}

void LocalizatorUIText::Awake() {
    TextComponent();
    LocalizatorText::Awake();
}

}  // namespace game
