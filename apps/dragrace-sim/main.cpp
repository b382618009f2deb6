// dragrace-sim: whole games without a window, through the same race scene, services and store as
// the game. Prints one line per race and a summary; --verbose tells each race for a person. Only
// --screenshot opens a renderer (OpenGL ES on SDL's offscreen driver, no window): then the race scene
// is built with its presentation and the finish picture is real pixels.
// --audio-out builds the presentation too, for the cars' sounds, and mixes through a loopback device.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsAsset.h"
#include "host/DeviceStore.h"
#include "host/sim/CommandLine.h"
#include "host/sim/GameRun.h"

namespace {

using host::sim::GameRunOptions;
using host::sim::RaceResult;

// Both the line of a finished or unfinished race and the closing summary take their levels from
// here, so all of them read alike, for example "speed 2 nitro 1 engine 3".
std::string Levels(const RaceResult& r) {
    return fmt::format("speed {} nitro {} engine {}", r.speedLevel, r.nitroLevel, r.engineLevel);
}

// A renderer without a window, whose screen is the main camera's size in the race scene's settings.
struct OffscreenDrawing {
    // The platform has to exist before the renderer gets its screen size, since that size is asked
    // of the platform rather than taken from the settings.
    OffscreenDrawing() {
        const auto scene = engine::SettingsAsset::Load("Race/RaceScene");
        engine::WindowOptions window;
        window.offscreen = true;
        window.resizable = false;
        window.highDpi = false;
        window.width = scene.Get<int>("m_mainCameraPixelWidth");
        window.height = scene.Get<int>("m_mainCameraPixelHeight");
        platform = std::make_unique<engine::SdlPlatform>(window);
        renderer = std::make_unique<engine::GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
    }
    // Members are destroyed in reverse order, so the renderer goes while the platform it draws
    // through is still alive. Swapping these two declarations would turn that round.
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::GlesRenderer> renderer;
};
// Exit statuses besides 0 and the command-line parser's own (100 and above).
constexpr int kExitRunFailed = 1;
// For values the parser lets through but this program refuses: a bad seed, player, input script or
// output file. The status for a refused store is not here; it comes from host::kExitStoreRefused.
constexpr int kExitBadValue = 2;
constexpr int kExitSavesFailed = 4;

}  // namespace

// Everything that can be refused cheaply is checked before the first race, and the order of the
// steps decides the exit status. Parser errors leave inside CLI11_PARSE, bad values return
// kExitBadValue, and a renderer that cannot be made or an error during the races returns
// kExitRunFailed.
int main(int argc, char** argv) {
    CLI::App app{"Runs whole drag-race games headless and prints their results."};
    app.footer(
        "Exit status: 0 done; 1 the run failed; 2 a bad value; 3 the store cannot be played on (in use, "
        "not writable, of a newer version); 4 saves of the store failed; 100 and above a bad command line.");
    // The parser quotes what it refuses; a hostile argument is quoted in part.
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        return host::sim::ShortenWords(CLI::FailureMessage::simple(failed, error));
    });
    int races = 1;
    // Kept as text so that ParseSeed judges the range and a bad seed ends with kExitBadValue, not
    // with one of the parser's own statuses.
    std::string seedText = "1";
    std::string store;
    std::string player = "bot";
    std::string input;
    std::string eventsFile;
    std::string upgrade;
    bool verbose = false;
    std::string dataFolder;
    app.add_option("--data", dataFolder,
                   "the game's data folder (default: share/dragrace beside the installed program, else the "
                   "build's data folder)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--races", races, "races to run")->check(CLI::PositiveNumber);
    app.add_option("--seed", seedText, "seed of the game's random source, 0 to 2^64 - 1");
    app.add_option("--store", store,
                   "the device store to play on (default: a fresh one, removed afterwards)");
    // The pointer is kept because --input excludes this option. The exclusion concerns an option
    // really given, so the default "bot" does not clash with a script, and ParsePlayer below still
    // reads it then.
    auto* playerOption = app.add_option(
        "--player", player,
        "bot, bot:SKILL (0...1) or bot:GRADE (always aim at Bad, Normal, Nice, Cool or Excellent)");
    app.add_option("--input", input,
                   "replay recorded input, one line each: \"TIME press\" / \"TIME release\" (a finger on the "
                   "HUD's control), \"TIME click NAME\" (a button by its layout name), \"TIME tap X Y\" (a "
                   "point of the 1920x1080 reference screen, y up); TIME in unscaled seconds since the race "
                   "scene started, so lines act in the frozen tutorial too. A script that clicks or taps "
                   "before its first press drives the main menu itself; otherwise start is clicked for it")
        ->check(CLI::ExistingFile)
        ->excludes(playerOption);
    app.add_option("--events-json", eventsFile,
                   "write every event of the run to this file as one JSON array, as the run goes: race, "
                   "state, text, shift, nitro, finish, gameover, store, and screen, click, timescale, "
                   "tutorial, gold, ad, box");
    app.add_option("--upgrade", upgrade,
                   "auto: between races click the garage's button of the cheapest upgrade the gold pays for")
        ->check(CLI::IsMember({"auto"}));
    bool watchAds = false;
    app.add_flag("--watch-ads", watchAds,
                 "at game over click the result screen's rewarded-ad button (once an ad has loaded) and take "
                 "the ad's reward, rather than continue");
    std::string audioOut;
    app.add_option(
        "--audio-out", audioOut,
        "render the run's sound through a loopback device and write the whole mix to this WAV file");
    bool durable = false;
    app.add_flag("--durable", durable,
                 "sync the store at every commit, as the game does (default: a killed run loses nothing "
                 "committed, a power cut may lose the last races)");
    app.add_flag("--verbose", verbose, "tell each race: countdown, shifts with grades, finish order, reward");
    std::string screenshot;
    app.add_option("--screenshot", screenshot,
                   "draw the races (OpenGL ES without a window) and write the finish picture of the last "
                   "race the player finished to this PNG file");
    CLI11_PARSE(app, argc, argv);
    // This has to come before anything loads an asset: OffscreenDrawing reads the race scene's
    // settings even before the run is built.
    engine::Resources::SetDataFolder(dataFolder);

    GameRunOptions options;
    // The test asks whether there is a value, not whether it is non-zero, so the seed 0 is
    // accepted like any other.
    if (const auto seed = host::sim::ParseSeed(seedText)) {
        options.seed = *seed;
    } else {
        std::cerr << "--seed " << host::sim::Quote(seedText) << ": expected a whole number from 0 to "
                  << UINT64_MAX << "\n";
        return kExitBadValue;
    }
    options.storePath = store;
    options.autoUpgrade = upgrade == "auto";
    options.watchAds = watchAds;
    options.durable = durable;
    options.eventsFile = eventsFile;
    // A null stream means that races are not told; the one-line results below are printed either
    // way.
    options.verbose = verbose ? &std::cout : nullptr;
    if (!audioOut.empty()) {
        options.audio = {host::GameAudioOptions::Output::Loopback, audioOut};
        // The car views' engine, shift and nitro sounds belong to the presentation.
        options.presentation = true;
    }
    // The returned optional holds the error text, so a set value is the failure. What was
    // understood goes into options.
    if (const auto error = host::sim::ParsePlayer(player, options)) {
        std::cerr << "--player " << host::sim::Quote(player) << ": " << *error << "\n";
        return kExitBadValue;
    }
    try {
        // The script is loaded in a try block of its own so that an unreadable one counts as a bad
        // value. Inside the later block the same exception would end with kExitRunFailed.
        if (!input.empty()) {
            options.input = host::sim::InputScript::Load(input);
        }
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return kExitBadValue;
    }
    // Refused now rather than after the races they were to record.
    for (const auto& [name, file] :
         {std::pair{"--events-json", &eventsFile}, std::pair{"--audio-out", &audioOut}}) {
        // An option that was not given leaves its name empty, and there is nothing to check.
        if (file->empty()) {
            continue;
        }
        if (const auto error = host::sim::CheckOutputFile(*file)) {
            std::cerr << name << " " << *file << ": " << *error << "\n";
            return kExitBadValue;
        }
    }

    // Declared outside the try block because options keeps a bare pointer to the renderer. The run
    // lives in the block further down and is destroyed first, so the pointer stays valid for as
    // long as the run needs it.
    std::unique_ptr<OffscreenDrawing> drawing;
    try {
        if (!screenshot.empty()) {
            drawing = std::make_unique<OffscreenDrawing>();
            options.renderer = drawing->renderer.get();
        }
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return kExitRunFailed;
    }

    try {
        host::sim::GameRun run(options);
        std::shared_ptr<const engine::Texture> finishPicture;
        int wins = 0;
        int finished = 0;
        int placeSum = 0;
        float timeSum = 0.0f;
        float best = 0.0f;
        // Holds the latest race whether it was finished or not, because the summary takes gold and
        // levels from it. The parser accepts just positive race counts, so the loop fills it at
        // least once.
        RaceResult last;
        for (int i = 0; i < races; ++i) {
            last = run.RunRace();
            // A race without a picture leaves the earlier one in place. If races 1 and 2 give
            // pictures and race 3 does not, the picture of race 2 is the one saved.
            finishPicture = last.finishPicture ? last.finishPicture : finishPicture;
            if (!last.finished) {
                // An unfinished race counts in the summary's number of races but adds nothing to
                // the places, times or wins.
                fmt::print("race {}: did not finish, gold {}, levels {}\n", last.index, last.gold,
                           Levels(last));
                continue;
            }
            ++finished;
            wins += last.place == 1 ? 1 : 0;
            placeSum += last.place;
            timeSum += last.time;
            // Zero means that no time has been taken yet, so the first finished race sets the best
            // outright; std::min against the initial 0 would stay at 0. Times of 12.5, 11.9 and
            // 12.1 give 12.5, then 11.9, then 11.9.
            best = best == 0.0f ? last.time : std::min(best, last.time);
            fmt::print("race {}: place {}, time {:.2f}, reward {}, gold {}, levels {}, top speed {:.0f}{}\n",
                       last.index, last.place, last.time, last.reward, last.gold, Levels(last), last.topSpeed,
                       last.upgrade.empty() ? "" : ", bought " + last.upgrade);
        }
        // Averages are over finished races, not over all that were run, and this test keeps the
        // division from meeting zero. With five races and four finishes at places 1, 2, 1 and 3,
        // the average place is 7 / 4 = 1.75.
        if (finished > 0) {
            fmt::print(
                "summary: {} races, {} finished, {} won, average place {:.2f}, average time {:.2f}, best "
                "time "
                "{:.2f}, gold {}, levels {}\n",
                races, finished, wins, static_cast<float>(placeSum) / static_cast<float>(finished),
                timeSum / static_cast<float>(finished), best, last.gold, Levels(last));
        } else {
            fmt::print("summary: {} races, none finished, gold {}\n", races, last.gold);
        }
        // Called ahead of the early returns below, so the events are finished even when the saves
        // or the picture then make the run fail.
        run.events().Finish();
        run.FlushStore();
        // The count is read after the last flush so that a failure in that flush can show up too.
        if (const int failed = run.failedFlushCount(); failed > 0) {
            // Failed saves give an error status even if a later one succeeded; storePending just
            // decides whether the message says that progress is still not on disk.
            std::cerr << fmt::format(
                "error: {} saves of the store '{}' failed; {}\n", failed, run.storePath().string(),
                run.storePending() ? "the last progress is not on disk" : "later saves went through");
            return kExitSavesFailed;
        }
        if (!screenshot.empty()) {
            // The race results are already printed by now, so a missing picture changes the exit
            // status but takes none of them back.
            if (!finishPicture) {
                std::cerr << "error: no race was finished, so there is no finish picture for " << screenshot
                          << "\n";
                return kExitRunFailed;
            }
            if (!engine::SavePng(finishPicture->image(), screenshot)) {
                return kExitRunFailed;
            }
            fmt::print("finish picture: {} ({} x {})\n", screenshot, finishPicture->width(),
                       finishPicture->height());
        }
    } catch (const engine::StoreError& e) {
        // This handler stands before the one for std::exception so that a refused store keeps its
        // own message and exit status.
        std::cerr << host::StoreRefusal(e) << "\n";
        return host::kExitStoreRefused;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return kExitRunFailed;
    }
    return 0;
}
