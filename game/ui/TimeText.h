#pragma once

#include <string>

namespace game {

// A time shown to the player: seconds with two decimals and a point whatever the locale, rounded
// to the nearest hundredth of the exact value (ties to even), the text of fmt's "{:.2f}". Written
// from whole hundredths, as the HUD shows it every frame.
std::string TimeText(float seconds);

}  // namespace game
