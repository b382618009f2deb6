#include "game/ui/LocalizedLayoutTexts.h"

#include <fmt/format.h>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/util/ScratchVectors.h"
#include "game/localization/Localizator.h"
#include "game/localization/LocalizatorText.h"

namespace game {

std::optional<std::string_view> LocalizedLayoutTexts::Lookup(std::string_view key) const {
    const Localizator& localizator = Localizator::m_Instance();
    if (const std::optional<std::string_view> text = localizator.TryLocalize(key)) {
        return text;
    }
    localizator.Localize(key);  // logs the missing key, as every lookup through the localizator does
    return std::nullopt;
}

void LocalizeLayout(const engine::LoadedLayout& layout) {
    engine::SceneObject* root = layout.root.get();
    if (root == nullptr) {
        return;
    }
    // Each key is set before the component wakes and first shows its text.
    engine::Engine::AwakeBatch batch(root->engine());
    static engine::ScratchVectors<engine::Text*> textLists;  // every screen of every race comes here
    const auto texts = textLists.Borrow();
    root->GetComponentsInChildren<engine::Text>(true, *texts);
    for (engine::Text* text : *texts) {
        if (text->localizationKey().empty() || text->GetComponent<LocalizatorText>() != nullptr) {
            continue;
        }
        auto& localized = text->gameObject().AddComponent<LocalizatorPanelText>();
        localized.m_textKey = text->localizationKey();
    }
}

}  // namespace game
