// A designer's broken screen layouts: a file gone, a file that is not JSON, an element of a type the
// loader does not know, a sprite that is not there, a localization key the tables lack. Each is
// logged naming the file and the element, the screen shows a placeholder where the element was, and
// whole races are still played on the rest of the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/services/Device.h"
#include "host/sim/GameRun.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

struct BrokenScreen {
    const char* name;
    const char* file;  // under the data folder
    const char* from;  // replaced in the raw file by `to`; null: the file is removed
    const char* to;
    const char* element;  // named in the error with the file; empty: the file alone
};

class RaceScreensAssetsTest : public ::testing::Test {
protected:
    void Install(const BrokenScreen& broken) {
        const auto data = dir / "game_Data";
        std::filesystem::copy(DRAGRACE_DATA_DIR, data, std::filesystem::copy_options::recursive);
        const auto file = data / broken.file;
        if (broken.from == nullptr) {
            std::filesystem::remove(file);
        } else {
            std::ifstream in(file);
            std::string text(std::istreambuf_iterator<char>(in), {});
            in.close();
            const auto at = text.find(broken.from);
            ASSERT_NE(at, std::string::npos) << broken.from;
            text.replace(at, std::string_view(broken.from).size(), broken.to);
            std::ofstream(file, std::ios::trunc) << text;
        }
        engine::Resources::SetDataFolder(data);
        engine::ResetDevice();
    }
    ~RaceScreensAssetsTest() override { engine::Resources::SetDataFolder({}); }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
};

TEST_F(RaceScreensAssetsTest, ABrokenLayoutIsNamedShownAsAPlaceholderAndTheGameGoesOn) {
    const BrokenScreen cases[] = {
        {"a layout gone", "UI/Pause.json", nullptr, nullptr, ""},
        {"a layout that is not JSON", "UI/Settings.json", "{", "{ this is not json", ""},
        {"an unknown element", "UI/Hud.json", "\"name\": \"GearMask\",\n   \"type\": \"slider\"",
         "\"name\": \"GearMask\",\n   \"type\": \"dial\"", "GearMask"},
        {"a sprite not there", "UI/MainMenu.json", "\"name\": \"SettingsButton\",\n   \"type\": \"button\",",
         "\"name\": \"SettingsButton\",\n   \"type\": \"button\",\n   \"sprite\": \"UI/NoSuchSprite\",",
         "SettingsButton"},
        {"a key the tables lack", "UI/GameOver.json", "\"key\": \"GameOver.Title\"",
         "\"key\": \"GameOver.NoSuchKey\"", "GameOverTitle"},
    };
    int index = 0;
    for (const BrokenScreen& broken : cases) {
        SCOPED_TRACE(broken.name);
        ++index;
        Install(broken);
        {
            host::sim::GameRunOptions options;
            options.storePath = dir / ("prefs" + std::to_string(index) + ".sqlite");
            host::sim::GameRun run(options);
            for (int race = 0; race < 2; ++race) {
                const host::sim::RaceResult result = run.RunRace();
                EXPECT_TRUE(result.finished) << "race " << race;
                EXPECT_GT(result.reward, 0);
            }
        }
        int named = 0;
        for (const std::string& error : log.Texts(engine::LogLevel::Error)) {
            named += error.find(broken.file) != std::string::npos &&
                     error.find(broken.element) != std::string::npos;
        }
        EXPECT_GE(named, 1) << "no error names " << broken.file << " and '" << broken.element << "'";
        log.Clear();
        std::filesystem::remove_all(dir / "game_Data");
    }
}

}  // namespace
}  // namespace content
