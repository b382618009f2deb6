// dragrace: the desktop game in a window (OpenGL ES 3 through SDL2). Under SDL_VIDEODRIVER=offscreen
// it runs without a display, frame by frame at 1/60 s, for tests and recordings.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "apps/dragrace/AppOptions.h"
#include "apps/dragrace/DesktopApp.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/Resources.h"

// Turns the command line into AppOptions, then builds and runs the game. The exit status is 2 for
// a malformed size or screenshot entry, 3 for a platform failure, 1 for another standard
// exception, and otherwise what Run returns.
int main(int argc, char** argv) {
    CLI::App app{"Drag Race: hold the control to rev, press it to shift. Space, Up, the mouse or a finger."};
    dragrace::AppOptions options;
    std::string size;
    std::vector<std::string> screenshots;
    std::uint64_t seed = 0;
    double exitAfter = 0.0;
    app.add_option("--store", options.store,
                   "the device store (default: $XDG_DATA_HOME/dragrace/prefs.sqlite, else "
                   "~/.local/share/dragrace/prefs.sqlite)");
    app.add_option("--data", options.data,
                   "the game's data folder (default: share/dragrace beside the installed program, else the "
                   "build's data folder)")
        ->check(CLI::ExistingDirectory);
    // The option's handle is kept because the bound string alone can't tell whether the player
    // gave a size.
    auto* sizeOption =
        app.add_option("--size", size, "the window's size in points, WIDTHxHEIGHT (default: the last one)");
    app.add_flag("--fullscreen", options.fullscreen, "open fullscreen (F11 or Alt+Enter toggles)");
    app.add_flag("--offline", options.offline,
                 "play as without a network: no rewarded advertisement loads, so none is offered");
    auto* seedOption =
        app.add_option("--seed", seed, "seed of the game's random source (default: a random one)");
    app.add_option(
           "--input", options.input,
           "replay recorded input on every race as fingers on the screens: lines \"TIME press\" / "
           "\"TIME release\" (the HUD's control), \"TIME click NAME\" (a button by its layout name), "
           "\"TIME tap X Y\" (a point of the 1920x1080 reference screen, y up), TIME in unscaled seconds "
           "since that race's scene started; start is clicked for a script that clicks or taps nothing "
           "before its first press")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot-at", screenshots,
                   "SECONDS:FILE: save the window's picture as PNG once SECONDS of unscaled time have passed "
                   "since the first race scene started (repeatable)");
    auto* exitOption = app.add_option("--exit-after", exitAfter,
                                      "quit once this many unscaled seconds have passed since the first race "
                                      "scene started")
                           ->check(CLI::NonNegativeNumber);
    app.add_flag("--no-sound", options.noSound, "play without sound (the game runs silent)");
    app.add_option("--audio-out", options.audioOut,
                   "write the whole run's mix to this WAV file instead of playing it");
    // The bound variables are filled here. On a parse error, a failed check or --help the macro
    // returns from main with CLI11's own status, so nothing below runs.
    CLI11_PARSE(app, argc, argv);

    std::string error;
    if (*sizeOption) {
        // An empty result means the text was malformed, and error then holds the reason to print.
        options.size = dragrace::ParseWindowSize(size, error);
        if (!options.size) {
            std::cerr << "--size: " << error << "\n";
            return 2;
        }
    }
    // Entries are added in command-line order, not by time. One malformed entry ends the program
    // before a window is opened.
    for (const std::string& text : screenshots) {
        const auto shot = dragrace::ParseTimedScreenshot(text, error);
        if (!shot) {
            std::cerr << "--screenshot-at: " << error << "\n";
            return 2;
        }
        options.screenshots.push_back(*shot);
    }
    // Testing the option and not the value lets --seed 0 count as a chosen seed; without the
    // option options.seed is left as it was.
    if (*seedOption) {
        options.seed = seed;
    }
    // Likewise --exit-after 0 is a real request, distinct from giving no exit time.
    if (*exitOption) {
        options.exitAfter = exitAfter;
    }
    // Must come before the game is built, as its constructor can already load assets.
    engine::Resources::SetDataFolder(options.data);

    try {
        // Built inside the try so that failures in the constructor and in Run reach the same
        // handlers. If Run throws, the game is destroyed before the message is printed.
        dragrace::DesktopApp game(options);
        return game.Run();
    } catch (const engine::PlatformError& e) {
        // Handlers are tried in order, so this specific one stands ahead of the general one to
        // keep its own status.
        std::cerr << "dragrace: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "dragrace: " << e.what() << "\n";
        return 1;
    }
}
