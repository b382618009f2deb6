/*
 * Turns the text of two command-line values into checked structures. Both parsers split at the
 * first separator, hand the number parts to ParseNumber and, on failure, return nullopt with a
 * message in error; on success they leave error as it was.
 */
#include "apps/dragrace/AppOptions.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace dragrace {

namespace {

// Accepts a number only if it takes up the whole text: "1280px" stops at the "p" and is refused,
// as are an empty text, a leading space and a plus sign.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc{} && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(std::string_view text, std::string& error) {
    const auto x = text.find('x');
    WindowSize size;
    if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), size.width) ||
        !ParseNumber(text.substr(x + 1), size.height)) {
        error = fmt::format("\"{}\" is not a size WIDTHxHEIGHT, as 1280x720", text);
        return std::nullopt;
    }
    if (size.width < kMinWindowSide || size.height < kMinWindowSide || size.width > kMaxWindowSide ||
        size.height > kMaxWindowSide) {
        error = fmt::format("{}x{}: each side lies between {} and {}", size.width, size.height,
                            kMinWindowSide, kMaxWindowSide);
        return std::nullopt;
    }
    return size;
}

std::optional<TimedScreenshot> ParseTimedScreenshot(std::string_view text, std::string& error) {
    const auto colon = text.find(':');
    TimedScreenshot shot;
    // The first colon ends the time, so the file name may hold more: "2.5:a:b.png" gives 2.5 and
    // "a:b.png". The check for finite values is needed because std::from_chars also reads "inf"
    // and "nan".
    if (colon == std::string_view::npos || !ParseNumber(text.substr(0, colon), shot.seconds) ||
        !std::isfinite(shot.seconds) || shot.seconds < 0.0) {
        error = fmt::format("\"{}\" is not SECONDS:FILE, as 2.5:race.png", text);
        return std::nullopt;
    }
    if (colon + 1 == text.size()) {
        error = fmt::format("\"{}\" names no file after the time", text);
        return std::nullopt;
    }
    shot.file = std::string(text.substr(colon + 1));
    return shot;
}

}  // namespace dragrace
