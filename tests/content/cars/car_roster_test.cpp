/*
 * Checks the twelve cars that LoadAllCars builds from their settings assets: ids, names,
 * templates, models and sounds. Templates are instantiated into a scene and inspected there, once
 * without models, which gives a car with no presentation, and once with a WorldModels cache, which
 * gives the drawn car. The last tests feed ReadCarSettings damaged JSON and look at the error it
 * throws. Sets are used throughout to count distinct values, so two cars sharing a name or a body
 * show up as a smaller size.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "content/audio/GameClips.h"
#include "content/cars/CarRoster.h"

#include <fmt/format.h>

#include "content/world/WorldModels.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarView.h"
#include "game/progress/CarData.h"
#include "game/race/CarEngine.h"

namespace content {

TEST(CarRoster, TwelveCarsWithoutGapsTheLastTwoGolden) {
    const auto cars = LoadAllCars();
    const auto& all = cars->m_allCarsById();
    // Twelve entries together with a hit for every id from 1 to 12 leave no room for a gap or a
    // stray id.
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(cars->m_minId(), 1);
    EXPECT_EQ(cars->m_maxId(), 12);
    std::set<std::string> names;
    for (int id = 1; id <= 12; ++id) {
        const game::CarTemplate* car = all.Find(id);
        ASSERT_NE(car, nullptr) << id;
        // Checks both directions: 11 and 12 must be golden, and 1 to 10 must not be.
        EXPECT_EQ(car->m_carSettings->m_isGoldenCar, id >= 11) << id;
        EXPECT_FALSE(car->m_carSettings->m_displayName.empty()) << id;
        names.insert(car->m_carSettings->m_displayName);
    }
    EXPECT_EQ(names.size(), 12u) << "every car has a name of its own";
    EXPECT_EQ(cars->m_goldenCarsById().size(), 2u);
}

TEST(CarRoster, EveryTemplateBuildsARaceableCarThatKnowsItsIdentity) {
    // Without a WorldModels argument the templates carry the racing parts but no CarView.
    const auto cars = LoadAllCars();
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Garage");
    for (const auto& [id, car] : cars->m_allCarsById()) {
        engine::SceneObject& root = engine::Instantiate(car->m_template, scene);
        const auto* data = root.GetComponent<game::CarData>();
        ASSERT_NE(data, nullptr) << id;
        EXPECT_EQ(data->m_carSettings->m_id, id);
        EXPECT_NE(root.GetComponent<game::CarEngine>(), nullptr) << id;
        EXPECT_EQ(root.GetComponent<game::CarView>(), nullptr)
            << id << ": a headless car has no presentation";
        // In the headless car this node sits directly under CarBase; in the drawn car it is found
        // deeper, under Graphics/Body.
        EXPECT_NE(root.transform().Find("CarBase/Bone_top"), nullptr) << id;
    }
}

// Drawn, a car is its own model: the nodes the rules and the presentation bind to, with meshes.
TEST(CarRoster, WithModelsEveryCarIsBuiltFromItsOwnModel) {
    WorldModels models;
    const auto cars = LoadAllCars(&models);
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Garage");
    std::set<const engine::Mesh*> bodies;
    for (const auto& [id, car] : cars->m_allCarsById()) {
        engine::SceneObject& root = engine::Instantiate(car->m_template, scene);
        // The id is padded to two digits, so car 3 must name Models/Car03.glb.
        EXPECT_EQ(car->m_carSettings->m_model, fmt::format("Models/Car{:02}.glb", id));
        for (const char* path :
             {"CarBase/Graphics/Body/Bone_top", "CarBase/Graphics/Body/Exhaust_L",
              "CarBase/Graphics/Body/Exhaust_R", "CarBase/Graphics/Wheel_FL", "CarBase/Graphics/Wheel_FR",
              "CarBase/Graphics/Wheel_RL", "CarBase/Graphics/Wheel_RR"}) {
            EXPECT_NE(root.transform().Find(path), nullptr) << id << " " << path;
        }
        const engine::Transform* body = root.transform().Find("CarBase/Graphics/Body");
        ASSERT_NE(body, nullptr) << id;
        const auto* renderer = body->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << id;
        // Stores the address of the mesh, so two cars drawn from one shared mesh would count once.
        bodies.insert(renderer->mesh().get());
    }
    EXPECT_EQ(bodies.size(), 12u) << "every car has a body of its own";
    EXPECT_EQ(models.size(), 12u) << "each model read once";
    // Car 1 is built a second time from its template; the cache must still hold twelve models
    // afterwards.
    engine::Instantiate(cars->m_allCarsById().Find(1)->m_template, scene);
    EXPECT_EQ(models.size(), 12u) << "a second race reads nothing again";
}

TEST(CarRoster, EveryCarSoundsLikeItsEngineClassWithClipsTheDataFolderHas) {
    engine::CaptureLogSink log;
    const auto cars = LoadAllCars();
    std::set<std::string> engineLoops;
    for (const auto& [id, car] : cars->m_allCarsById()) {
        const game::CarSettings::Sounds& sounds = car->m_carSettings->m_sounds;
        for (const std::string* clip :
             {&sounds.m_idle, &sounds.m_raceStart, &sounds.m_engineLoop, &sounds.m_engineLoopRedZone,
              &sounds.m_switchGear, &sounds.m_switchGearBad, &sounds.m_nitroStart, &sounds.m_nitroLoop}) {
            const auto loaded = GameClip(*clip);
            ASSERT_NE(loaded, nullptr) << "car " << id << ": " << *clip;
            EXPECT_EQ(loaded->name(), *clip);
        }
        engineLoops.insert(sounds.m_engineLoop);
    }
    // Comparing whole sets works both ways: no car may use a fourth loop, and each of the three
    // must be used by at least one car.
    EXPECT_EQ(engineLoops,
              (std::set<std::string>{"engine_loop_compact", "engine_loop_muscle", "engine_loop_super"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(CarRoster, ACarWithoutItsSoundsNamesTheField) {
    const auto car = engine::SettingsAsset::Load("Cars/Car01");
    // A copy of a real car's JSON is edited, so everything but the one sound stays valid and the
    // error can only come from that field.
    nlohmann::json json = car.json();
    json["m_sounds"].erase("m_switchGearBad");
    try {
        ReadCarSettings(engine::SettingsAsset::Parse(json.dump(), "Cars/Car01.json"));
        FAIL() << "a car without its bad-shift sound must not read";
    } catch (const engine::AssetError& error) {
        // The field is given as a dotted path from the top of the asset, so a nested entry can be
        // found in the file.
        EXPECT_EQ(error.field(), "m_sounds.m_switchGearBad") << error.what();
    }
    // The key is back but its text is empty, which must be refused just like a missing key.
    json["m_sounds"]["m_switchGearBad"] = "";
    EXPECT_THROW(ReadCarSettings(engine::SettingsAsset::Parse(json.dump(), "Cars/Car01.json")),
                 engine::AssetError);
}

TEST(CarRoster, ABrokenCarAssetNamesTheFileAndTheField) {
    // The id is valid and the flag has the wrong type. The sounds are absent as well, yet the
    // message has to name the flag.
    const auto asset =
        engine::SettingsAsset::Parse(R"({"m_id": 3, "m_isGoldenCar": "yes"})", "Cars/Broken.json");
    try {
        ReadCarSettings(asset);
        FAIL() << "a text where a bool belongs must not read";
    } catch (const engine::AssetError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Cars/Broken.json"), std::string::npos) << text;
        EXPECT_NE(text.find("m_isGoldenCar"), std::string::npos) << text;
    }
}

}  // namespace content
