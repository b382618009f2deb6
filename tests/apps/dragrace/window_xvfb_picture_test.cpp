// The game itself in a real X11 window under Xvfb: started as a player starts it, raced by a script,
// photographed at a time, ended at a time, its window remembered.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/sdl/PngFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace dragrace {
namespace {

bool OnPath(const std::string& program) {
    const char* path = getenv("PATH");
    const std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::path(folders.substr(start, end - start)) / program,
                                    ignored)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

TEST(GameUnderXvfb, OpensItsWindowRacesAndSavesAScreenshot) {
    if (!OnPath("xvfb-run") || !OnPath("xauth")) {
        GTEST_SKIP() << "xvfb-run or xauth is not installed (make deps installs xvfb and xauth)";
    }
    engine::testing::TempDir dir;
    std::ofstream(dir.path() / "input.txt") << "0.3 press\n";
    const std::filesystem::path shot = dir.path() / "race.png";
    const std::filesystem::path store = dir.path() / "prefs.sqlite";
    const std::string command =
        "env SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1024x768x24' '" DRAGRACE_APP "' --store '" +
        store.string() + "' --size 800x450 --seed 3 --input '" + (dir.path() / "input.txt").string() +
        "' --screenshot-at 2:'" + shot.string() + "' --exit-after 2.2 > '" +
        (dir.path() / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(dir.path() / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    ASSERT_EQ(status, 0) << log;

    const engine::Bitmap picture = engine::LoadPng(shot);
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 450);
    // Two seconds in, the player's red car stands on the grid below a blue sky.
    const engine::Color sky = picture.GetPixel(400, 5);
    EXPECT_GT(sky.b, sky.r + 0.15f);
    int red = 0;
    for (int y = 225; y < 450; ++y) {
        for (int x = 0; x < 800; ++x) {
            const engine::Color c = picture.GetPixel(x, y);
            // Red paint in sun or in shade, under the tutorial's dimming.
            red += c.r > 0.3f && c.r > 2.0f * c.g && c.r > 2.0f * c.b ? 1 : 0;
        }
    }
    EXPECT_GT(red, 3000) << "the player's car";
    engine::PreferenceStore prefs(store);
    EXPECT_EQ(prefs.GetInt("Window#width"), 800) << "closing flushed the store";
    const std::filesystem::path pictures = std::filesystem::current_path() / "pictures";
    std::filesystem::create_directories(pictures);
    std::filesystem::copy_file(shot, pictures / "game_xvfb.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace dragrace
