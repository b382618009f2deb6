#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "engine/util/SharedString.h"
#include "game/core/Message.h"

#include <string>

namespace game {

// Binds the text element on the same scene object to one text key: the element shows the key's
// text from creation on and again after every language change, until the component is destroyed.
class LocalizatorText : public engine::Component {
public:
    engine::SharedString m_textKey;  // set by the designers

    // Shows the key's text in the current language.
    void Localize();

protected:
    LocalizatorText(engine::SharedString textKey, bool appliesFont)
        : m_textKey(std::move(textKey)), appliesFont_(appliesFont) {}

    void Awake() override;
    void OnDestroy() override;
    // The text element on this object, looked up once and kept.
    engine::Text* TextComponent();

private:
    engine::Ref<engine::Text> _textComponent;
    Message<>* _subscribe = nullptr;
    bool appliesFont_;
};

// A text placed in the world; keeps its own font.
class LocalizatorWorldText final : public LocalizatorText {
public:
    LocalizatorWorldText() : LocalizatorText("", false) {}
};

// A text on a UI panel; takes the current language's font before each new text.
class LocalizatorPanelText final : public LocalizatorText {
public:
    LocalizatorPanelText() : LocalizatorText("localizator key", true) {}
};

// A basic UI text; keeps its own font. It finds its element before it first shows a text.
class LocalizatorUIText final : public LocalizatorText {
public:
    LocalizatorUIText() : LocalizatorText("", false) {}

protected:
    void Awake() override;
};

}  // namespace game
