#include "game/ui/LocalizedLayoutTexts.h"

#include <fmt/format.h>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/localization/Localizator.h"
#include "game/localization/LocalizatorText.h"

namespace game {

std::optional<std::string> LocalizedLayoutTexts::Lookup(std::string_view key) const {
    const Localizator& localizator = Localizator::m_Instance();
    std::string text = localizator.Localize(key);
    // The localizator has no quiet lookup: its text for a missing key is the telltale.
    if (text == fmt::format("<MISSING KEY {} FOR LANGUAGE {}>", key, localizator.m_language())) {
        return std::nullopt;
    }
    return text;
}

void LocalizeLayout(const engine::LoadedLayout& layout) {
    engine::SceneObject* root = layout.root.get();
    if (root == nullptr) {
        return;
    }
    // Each key is set before the component wakes and first shows its text.
    engine::Engine::AwakeBatch batch(root->engine());
    for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
        if (text->localizationKey().empty() || text->GetComponent<LocalizatorText>() != nullptr) {
            continue;
        }
        auto& localized = text->gameObject().AddComponent<LocalizatorPanelText>();
        localized.m_textKey = text->localizationKey();
    }
}

}  // namespace game
