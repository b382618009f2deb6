#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A stored decimal 32-bit integer: optional surrounding blanks and sign, nothing else.
std::optional<int> TryParseInt32(std::string_view text);

// Splits at every separator, keeping empty pieces ("2;;3" gives three pieces, "" gives one).
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator);

}  // namespace game
