// dragrace-sim: whole games without a window, through the same race scene, services and store as
// the game. Prints one line per race and a summary; --verbose tells each race for a person.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "host/sim/GameRun.h"

namespace {

using game::TransmissionUpRarity;
using host::sim::GameRunOptions;
using host::sim::RaceResult;

// "bot", "bot:0.7" (a skill in 0...1) or "bot:Normal" (every shift aimed at that grade).
bool ParsePlayer(const std::string& text, GameRunOptions& options, std::string& error) {
    if (text == "bot") {
        return true;
    }
    if (text.rfind("bot:", 0) != 0) {
        error = "expected bot, bot:SKILL or bot:GRADE";
        return false;
    }
    const std::string value = text.substr(4);
    for (const auto grade :
         {TransmissionUpRarity::Bad, TransmissionUpRarity::Normal, TransmissionUpRarity::Nice,
          TransmissionUpRarity::Cool, TransmissionUpRarity::Excellent}) {
        if (value == game::ToString(grade)) {
            options.botGrade = grade;
            return true;
        }
    }
    float skill = 0.0f;
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), skill);
    if (status != std::errc{} || end != value.data() + value.size() || skill < 0.0f || skill > 1.0f) {
        error = "the skill is a number from 0 to 1, or a grade: Bad, Normal, Nice, Cool, Excellent";
        return false;
    }
    options.botSkill = skill;
    return true;
}

std::string Levels(const RaceResult& r) {
    return fmt::format("speed {} nitro {} engine {}", r.speedLevel, r.nitroLevel, r.engineLevel);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs whole drag-race games headless and prints their results."};
    int races = 1;
    std::uint64_t seed = 1;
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
    app.add_option("--seed", seed, "seed of the game's random source");
    app.add_option("--store", store,
                   "the device store to play on (default: a fresh one, removed afterwards)");
    auto* playerOption = app.add_option(
        "--player", player,
        "bot, bot:SKILL (0...1) or bot:GRADE (always aim at Bad, Normal, Nice, Cool or Excellent)");
    app.add_option("--input", input,
                   "replay recorded input: lines \"TIME press\" / \"TIME release\", "
                   "TIME in game seconds since the race scene started")
        ->check(CLI::ExistingFile)
        ->excludes(playerOption);
    app.add_option("--events-json", eventsFile,
                   "write every event of the run to this file as one JSON array, as the run goes");
    app.add_option("--upgrade", upgrade, "auto: between races buy the cheapest upgrade the gold pays for")
        ->check(CLI::IsMember({"auto"}));
    std::string audioOut;
    app.add_option(
        "--audio-out", audioOut,
        "render the run's sound through a loopback device and write the whole mix to this WAV file");
    bool durable = false;
    app.add_flag("--durable", durable,
                 "sync the store at every commit, as the game does (default: a killed run loses nothing "
                 "committed, a power cut may lose the last races)");
    app.add_flag("--verbose", verbose, "tell each race: countdown, shifts with grades, finish order, reward");
    CLI11_PARSE(app, argc, argv);
    engine::Resources::SetDataFolder(dataFolder);

    GameRunOptions options;
    options.seed = seed;
    options.storePath = store;
    options.autoUpgrade = upgrade == "auto";
    options.durable = durable;
    options.eventsFile = eventsFile;
    options.verbose = verbose ? &std::cout : nullptr;
    if (!audioOut.empty()) {
        options.audio = {host::GameAudioOptions::Output::Loopback, audioOut};
    }
    std::string error;
    if (!ParsePlayer(player, options, error)) {
        std::cerr << "--player " << player << ": " << error << "\n";
        return 2;
    }
    try {
        if (!input.empty()) {
            options.input = host::sim::InputScript::Load(input);
        }
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 2;
    }

    try {
        host::sim::GameRun run(options);
        int wins = 0;
        int finished = 0;
        int placeSum = 0;
        float timeSum = 0.0f;
        float best = 0.0f;
        RaceResult last;
        for (int i = 0; i < races; ++i) {
            last = run.RunRace();
            if (!last.finished) {
                fmt::print("race {}: did not finish, gold {}, levels {}\n", last.index, last.gold,
                           Levels(last));
                continue;
            }
            ++finished;
            wins += last.place == 1 ? 1 : 0;
            placeSum += last.place;
            timeSum += last.time;
            best = best == 0.0f ? last.time : std::min(best, last.time);
            fmt::print("race {}: place {}, time {:.2f}, reward {}, gold {}, levels {}, top speed {:.0f}{}\n",
                       last.index, last.place, last.time, last.reward, last.gold, Levels(last), last.topSpeed,
                       last.upgrade.empty() ? "" : ", bought " + last.upgrade);
        }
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
        run.events().Finish();
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
