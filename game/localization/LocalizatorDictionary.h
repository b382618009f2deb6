#pragma once

#include "game/localization/OrderedTextMap.h"

#include <string>

namespace game {

// The texts of one language: text key -> text, in the order the keys were first added.
using LocalizatorTable = OrderedTextMap<std::string>;

// A parsed or merged set of tables: language name -> that language's table, in first-added order.
using LocalizatorDictionary = OrderedTextMap<LocalizatorTable>;

}  // namespace game
