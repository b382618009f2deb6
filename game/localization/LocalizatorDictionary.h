#pragma once

#include "game/localization/LocalizatorTable.h"
#include "game/localization/OrderedTextMap.h"

namespace game {

// A parsed or merged set of tables: language name -> that language's table, in first-added order.
using LocalizatorDictionary = OrderedTextMap<LocalizatorTable>;

}  // namespace game
