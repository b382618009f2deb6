#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dragrace {

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// A picture of the window to save once the session's time reaches seconds.
struct TimedScreenshot {
    double seconds = 0.0;
    std::filesystem::path file;
};

// The game's command line. Times are unscaled seconds since the first race scene was ready (see
// host::PlaySession); the input script's own times count from each race's scene.
struct AppOptions {
    std::filesystem::path store;  // empty: the user's data folder
    std::filesystem::path data;   // empty: the installed or the build's data folder
    std::optional<WindowSize> size;
    bool fullscreen = false;
    bool offline = false;  // the advertising stand-in fails every load, as without a network
    std::optional<std::uint64_t> seed;
    std::filesystem::path input;
    std::vector<TimedScreenshot> screenshots;
    std::optional<double> exitAfter;
    // No sound is heard: the game's sound runs without a device.
    bool noSound = false;
    // The whole run's mix is written to this WAV file instead of being played (empty: played).
    std::filesystem::path audioOut;
};

// The window sizes the game opens at, in points: smaller is unusable, larger no screen has.
inline constexpr int kMinWindowSide = 160;
inline constexpr int kMaxWindowSide = 16384;

// "1280x720"; nullopt with error set for anything else or a side outside the limits.
std::optional<WindowSize> ParseWindowSize(std::string_view text, std::string& error);
// "2.5:shot.png"; nullopt with error set when the time is not a number of seconds >= 0 or the file
// is missing.
std::optional<TimedScreenshot> ParseTimedScreenshot(std::string_view text, std::string& error);

}  // namespace dragrace
