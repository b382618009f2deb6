// A designer's broken race-scene asset: a count or length beyond reason, a number beyond double range,
// a misnamed layer. The first ones stop the load with the file and the field named and nothing half
// built left running; a misnamed layer is reported and the race still runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "content/scenes/RaceScene.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/resources/Resources.h"
#include "engine/services/Device.h"
#include "game/progress/GameSettings.h"
#include "game/race/DragRaceManager.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

struct Mutant {
    const char* name;
    const char* file;     // under the data folder
    const char* pointer;  // JSON pointer of the changed field; empty: `text` replaces `from` in the raw file
    nlohmann::json value;
    const char* from;
    const char* text;
    const char* error;  // in the logged error
};

class RaceSceneAssetsTest : public ::testing::Test {
protected:
    // A copy of the build's data folder with one file changed.
    void Install(const Mutant& mutant) {
        const auto data = dir / "game_Data";
        std::filesystem::copy(DRAGRACE_DATA_DIR, data, std::filesystem::copy_options::recursive);
        const auto file = data / mutant.file;
        std::ifstream in(file);
        std::string text(std::istreambuf_iterator<char>(in), {});
        in.close();
        if (*mutant.pointer != '\0') {
            auto json = nlohmann::json::parse(text);
            json[nlohmann::json::json_pointer(mutant.pointer)] = mutant.value;
            text = json.dump(2);
        } else {
            const auto at = text.find(mutant.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, std::string_view(mutant.from).size(), mutant.text);
        }
        std::ofstream(file, std::ios::trunc) << text;
        engine::Resources::SetDataFolder(data);
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
    }
    ~RaceSceneAssetsTest() override {
        engine::SetDevicePreferencesPath({});
        engine::Resources::SetDataFolder({});
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
};

TEST_F(RaceSceneAssetsTest, AFieldBeyondReasonStopsTheLoadNamingTheFileAndTheField) {
    const Mutant mutants[] = {
        {"a billion lanes", "Race/Track.json", "/m_laneCount", 1e9, "", "",
         "Track.json: field 'm_laneCount': expected an integer from 1 to 16"},
        {"a tone of a billion seconds", "Race/RaceScene.json", "/m_startCounterSounds/start0/m_seconds", 1e9,
         "", "",
         "RaceScene.json: field 'm_startCounterSounds.start0.m_seconds': expected a number from 0.0 to 10.0"},
        {"a number beyond double range", "Race/RaceScene.json", "", nullptr, "\"m_gameOverDelay\": 2.0",
         "\"m_gameOverDelay\": 1e400", "RaceScene.json: malformed JSON: number overflow"},
        {"a number beyond float range", "Race/Track.json", "/m_laneSpacing", 1e300, "", "",
         "Track.json: field 'm_laneSpacing': expected a number within the float range"},
    };
    for (const Mutant& mutant : mutants) {
        SCOPED_TRACE(mutant.name);
        Install(mutant);
        auto host = std::make_unique<::host::GameHost>();
        EXPECT_THROW(host->WaitForRaceScene(120), std::runtime_error);
        EXPECT_EQ(
            log.Count(engine::LogLevel::Error, std::string("Scene '") + kRaceScenePath + "' failed to build"),
            1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, mutant.error), 1)
            << log.Texts(engine::LogLevel::Error).back();
        host.reset();
        log.Clear();
        std::filesystem::remove_all(dir / "game_Data");
    }
}

TEST_F(RaceSceneAssetsTest, AMisnamedCarsLayerIsReportedAndTheRaceStillRuns) {
    Install({"misnamed cars layer", "Race/RaceScene.json", "/m_carsLayerName", "Carz", "", "", ""});
    ::host::GameHost host;
    const RaceScene race = host.WaitForRaceScene();
    ASSERT_NE(race.manager, nullptr);
    EXPECT_GE(
        log.Count(engine::LogLevel::Error, "Carz") + log.Count(engine::LogLevel::Error, "m_screenshotLayers"),
        1);
    PressStart(race);
    host.Frames(30);
    EXPECT_NE(race.manager->m_raceState.m_curState(), game::DragRaceManager::RaceState::None);
}

}  // namespace
}  // namespace content
