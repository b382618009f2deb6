// The race world's settings asset: what a designer's mistake in it says.
#include "content/scenes/RaceWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "content/world/WorldModels.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "game/race/DragRaceManager.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

// The shipped asset with one field changed, in a data folder of its own.
class BrokenWorld : public ::testing::Test {
protected:
    void Write(const std::function<void(nlohmann::json&)>& change) {
        std::ifstream in(engine::Resources::DataFolder() / "Race" / "RaceWorld.json");
        nlohmann::json asset = nlohmann::json::parse(in);
        change(asset);
        std::filesystem::create_directories(data.path() / "Race");
        std::ofstream(data.path() / "Race" / "RaceWorld.json") << asset.dump(2);
        engine::Resources::SetDataFolder(data.path());
    }
    ~BrokenWorld() override { engine::Resources::SetDataFolder({}); }

    std::string Error() {
        engine::CaptureLogSink log;  // the missing models are named and stand in as placeholders
        WorldModels models;
        engine::Engine engine;
        engine::Scene& scene = engine.CreateScene("Race");
        auto& manager = scene.CreateObject("Manager").AddComponent<game::DragRaceManager>();
        engine::SceneObject& target = scene.CreateObject("CameraTargetMain");
        try {
            BuildRaceWorld(scene, RaceLooks{models}, manager, target);
        } catch (const engine::AssetError& error) {
            return error.what();
        }
        return "";
    }
    engine::testing::TempDir data;
};

TEST_F(BrokenWorld, ACameraLookingAtItselfNamesTheFileAndTheField) {
    Write([](nlohmann::json& a) {
        a["m_cameras"]["m_race"]["m_lookAt"] = a["m_cameras"]["m_race"]["m_position"];
    });
    const std::string error = Error();
    EXPECT_NE(error.find("RaceWorld.json"), std::string::npos) << error;
    EXPECT_NE(error.find("m_cameras.m_race.m_lookAt"), std::string::npos) << error;
}

TEST_F(BrokenWorld, FogThatEndsBeforeItStartsNamesTheFileAndTheField) {
    Write([](nlohmann::json& a) { a["m_fog"]["m_endDistance"] = 10.0; });
    const std::string error = Error();
    EXPECT_NE(error.find("RaceWorld.json"), std::string::npos) << error;
    EXPECT_NE(error.find("m_fog.m_endDistance"), std::string::npos) << error;
}

TEST_F(BrokenWorld, AColourThatIsNotFourNumbersNamesTheField) {
    Write([](nlohmann::json& a) { a["m_sky"]["m_horizonColor"] = "light blue"; });
    const std::string error = Error();
    EXPECT_NE(error.find("m_sky.m_horizonColor"), std::string::npos) << error;
}

}  // namespace
}  // namespace content
