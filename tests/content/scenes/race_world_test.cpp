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
#include "game/race/Track.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

// The shipped asset with one field changed, in a data folder of its own.
class BrokenWorld : public ::testing::Test {
protected:
    // The other assets of the race's looks are copied as they are.
    void Write(const std::string& name, const std::function<void(nlohmann::json&)>& change) {
        // Both files go into the new folder even though one is changed, because the data folder is
        // switched as a whole and BuildRaceWorld would otherwise miss the untouched one.
        std::filesystem::create_directories(data.path() / "Race");
        for (const char* other : {"RaceWorld", "RacePresentation"}) {
            // DataFolder() still names the source folder here. Switching it inside the loop would
            // make the second asset be looked up in the temporary folder before it was written
            // there.
            std::ifstream in(engine::Resources::DataFolder() / "Race" / (std::string(other) + ".json"));
            nlohmann::json asset = nlohmann::json::parse(in);
            if (name == other) {
                change(asset);
            }
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before anything loads it.
            std::ofstream(data.path() / "Race" / (std::string(other) + ".json")) << asset.dump(2);
        }
        engine::Resources::SetDataFolder(data.path());
    }
    void Write(const std::function<void(nlohmann::json&)>& change) { Write("RaceWorld", change); }
    // The destructor body runs before the members are destroyed, so the data folder is reset while
    // the temporary one still exists.
    ~BrokenWorld() override { engine::Resources::SetDataFolder({}); }

    // Builds the world in a bare scene holding just a manager with a track and a camera target,
    // and returns the text of the AssetError. A build that succeeds gives an empty string, in
    // which no file or field name is found, so the tests fail then too.
    std::string Error() {
        engine::CaptureLogSink log;  // the missing models are named and stand in as placeholders
        WorldModels models;
        engine::Engine engine;
        engine::Scene& scene = engine.CreateScene("Race");
        auto& manager = scene.CreateObject("Manager").AddComponent<game::DragRaceManager>();
        manager.m_track_ = &scene.CreateObject("Track").AddComponent<game::Track>();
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

TEST_F(BrokenWorld, ACameraThatSeesNothingNamesTheFileAndTheField) {
    // The expected field is the dotted path from the asset's root, so a nested key is named with
    // its parent.
    Write("RacePresentation", [](nlohmann::json& a) { a["m_mainCamera"]["m_farClipPlane"] = 0.1; });
    const std::string error = Error();
    EXPECT_NE(error.find("RacePresentation.json"), std::string::npos) << error;
    EXPECT_NE(error.find("m_mainCamera.m_farClipPlane"), std::string::npos) << error;
}

TEST_F(BrokenWorld, ARaceCameraStationThatIsNotThreeNumbersNamesTheField) {
    Write("RacePresentation",
          [](nlohmann::json& a) { a["m_raceCamera"]["m_stations"]["m_maxAnglePos"] = 4; });
    const std::string error = Error();
    EXPECT_NE(error.find("m_raceCamera.m_stations.m_maxAnglePos"), std::string::npos) << error;
}

TEST_F(BrokenWorld, FogThatEndsBeforeItStartsNamesTheFileAndTheField) {
    // Only the end of the fog changes, so 10 is judged against the start distance in the shipped
    // asset.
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
