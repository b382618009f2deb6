#include <gtest/gtest.h>

#include <set>

#include "content/cars/CarRoster.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarView.h"
#include "game/progress/CarData.h"
#include "game/race/CarEngine.h"

namespace content {

TEST(CarRoster, TwelveCarsWithoutGapsTheLastTwoGolden) {
    const auto cars = LoadAllCars();
    const auto& all = cars->m_allCarsById();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(cars->m_minId(), 1);
    EXPECT_EQ(cars->m_maxId(), 12);
    std::set<std::string> names;
    for (int id = 1; id <= 12; ++id) {
        const game::CarTemplate* car = all.Find(id);
        ASSERT_NE(car, nullptr) << id;
        EXPECT_EQ(car->m_carSettings->m_isGoldenCar, id >= 11) << id;
        EXPECT_FALSE(car->m_carSettings->m_displayName.empty()) << id;
        names.insert(car->m_carSettings->m_displayName);
    }
    EXPECT_EQ(names.size(), 12u) << "every car has a name of its own";
    EXPECT_EQ(cars->m_goldenCarsById().size(), 2u);
}

TEST(CarRoster, EveryTemplateBuildsARaceableCarThatKnowsItsIdentity) {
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
        EXPECT_NE(root.transform().Find("CarBase/Bone_top"), nullptr) << id;
    }
}

TEST(CarRoster, ABrokenCarAssetNamesTheFileAndTheField) {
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
