// soundgen: synthesises the game's sounds into a folder (the build's data folder's Audio/).
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <fstream>

#include "tools/soundgen/Sounds.h"

// Turns the command line into one WriteAll call, lists the returned files on stdout, and maps a
// thrown standard exception to exit code 1.
int main(int argc, char** argv) {
    CLI::App app{
        "Synthesises the drag race's sounds: engine loops, effects, countdown, interface and music."};
    std::string out;
    std::string stamp;
    app.add_option("--out", out, "the folder to write the sounds into")->required();
    app.add_option("--stamp", stamp, "a file touched once every sound is written (for the build)");
    // The macro returns from main itself on a bad or missing option, and for --help too.
    CLI11_PARSE(app, argc, argv);
    try {
        const auto files = soundgen::WriteAll(out);
        for (const auto& file : files) {
            fmt::print("{}\n", file.string());
        }
        // Comes after WriteAll because an exception there skips it, leaving an earlier stamp's
        // time unchanged.
        if (!stamp.empty()) {
            std::ofstream(stamp, std::ios::trunc) << files.size() << " sounds\n";
        }
    } catch (const std::exception& error) {
        fmt::print(stderr, "soundgen: {}\n", error.what());
        return 1;
    }
    return 0;
}
