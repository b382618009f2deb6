#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/LayoutLoader.h"

namespace game {

// The layouts' localization keys answered from the current language of the Localizator; an unknown
// key is nullopt, so the layout loader names the file and the element and shows the key as a
// placeholder.
class LocalizedLayoutTexts final : public engine::TextKeyLookup {
public:
    std::optional<std::string_view> Lookup(std::string_view key) const override;
};

// Keeps every keyed text of a loaded layout translated: adds a LocalizatorPanelText for each text
// element that has a localization key (in the current language's font, again after every change).
void LocalizeLayout(const engine::LoadedLayout& layout);

}  // namespace game
