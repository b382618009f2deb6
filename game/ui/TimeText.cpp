#include "game/ui/TimeText.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace game {

std::string_view WriteTimeText(float seconds, std::span<char, kTimeTextCapacity> out) {
    // A float times 100 is exact in a double (24 + 7 significant bits), so rounding it to an integer
    // in the default mode rounds the exact value, ties to even, as the float formatting does.
    if (!(std::fabs(seconds) < 1.0e15f)) {
        // Infinities, NaN and times no race takes.
        const auto written = fmt::format_to_n(out.data(), out.size(), "{:.2f}", seconds);
        return {out.data(), written.out};
    }
    const double hundredths = std::nearbyint(std::fabs(static_cast<double>(seconds)) * 100.0);
    const auto whole = static_cast<std::uint64_t>(hundredths);
    char* const end = out.data() + out.size();
    char* at = end;
    const auto fraction = static_cast<unsigned>(whole % 100);
    *--at = static_cast<char>('0' + fraction % 10);
    *--at = static_cast<char>('0' + fraction / 10);
    *--at = '.';
    std::uint64_t integer = whole / 100;
    do {
        *--at = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    if (std::signbit(seconds)) {
        *--at = '-';
    }
    return {at, end};
}

std::string TimeText(float seconds) {
    char buffer[kTimeTextCapacity];
    return std::string(WriteTimeText(seconds, buffer));
}

}  // namespace game
