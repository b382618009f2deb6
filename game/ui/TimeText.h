#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace game {

// Room for any float's time text: the longest, -3.4e38 with two decimals, takes 43 characters.
inline constexpr std::size_t kTimeTextCapacity = 48;

// A time shown to the player: seconds with two decimals and a point whatever the locale, rounded
// to the nearest hundredth of the exact value (ties to even), the text of fmt's "{:.2f}". Written
// from whole hundredths, as the HUD shows it every frame.
std::string TimeText(float seconds);

// The same text written into out, for a label set every frame without a string in between; the view
// points into out.
std::string_view WriteTimeText(float seconds, std::span<char, kTimeTextCapacity> out);

}  // namespace game
