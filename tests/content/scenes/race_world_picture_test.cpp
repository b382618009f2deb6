// The race scene as the game draws it: the finish picture, golden pictures of the garage and of a race
// frame, and a car whose model is missing or broken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "content/cars/CarRoster.h"
#include "content/world/WorldModels.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "game/progress/CarData.h"
#include "game/progress/GameSettings.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "game/race/RaceRules.h"
#include "game/util/PositionNodeExtension.h"
#include "host/GameHost.h"
#include "host/sim/GameRun.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

using RaceState = game::DragRaceManager::RaceState;

// A renderer without a window whose screen is width x height pixels.
struct Drawing {
    Drawing(int width, int height) {
        engine::WindowOptions window;
        window.offscreen = true;
        window.width = width;
        window.height = height;
        window.resizable = false;
        window.highDpi = false;
        platform = std::make_unique<engine::SdlPlatform>(window);
        renderer = std::make_unique<engine::GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
    }
    engine::Bitmap Screen(engine::Engine& engine) {
        renderer->RenderFrame(engine);
        engine::Bitmap image;
        EXPECT_TRUE(renderer->ReadScreen(image));
        return image;
    }
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::GlesRenderer> renderer;
};

// Whether a pixel has the hue of a body colour: the same share of red, green and blue, whatever the light.
bool SameHue(engine::Color pixel, engine::Color body) {
    const float p = pixel.r + pixel.g + pixel.b, b = body.r + body.g + body.b;
    return p > 0.15f && std::abs(pixel.r / p - body.r / b) < 0.05f &&
           std::abs(pixel.g / p - body.g / b) < 0.05f && std::abs(pixel.b / p - body.b / b) < 0.05f;
}

// Where each car stood in the finish picture: taken when the player's finish is announced, in the
// same frame as the picture.
struct FinishView {
    struct Car {
        engine::Vector3 screen;  // pixels of the main camera's screen, z the distance ahead
        engine::Color body;
        bool player;
    };
    game::DragRaceManager* manager = nullptr;
    engine::Vector2 screenSize;
    std::vector<Car> cars;

    void OnState(RaceState /*from*/, RaceState to) {
        if (to != RaceState::PlayerFinished) {
            return;
        }
        engine::Camera& camera = *manager->m_mainCamera;
        screenSize = camera.screenSize();
        for (game::RaceCarInfo* car : manager->m_raceCars()) {
            const auto* data = car->GetComponent<game::CarData>();
            // The middle of the car's tail, the part the camera behind sees.
            const engine::Vector3 tail = car->transform().position() - car->transform().forward() * 1.8f +
                                         engine::Vector3(0.0f, 0.5f, 0.0f);
            cars.push_back(
                {camera.WorldToScreenPoint(tail), data->m_carSettings->m_colors.m_body, car->m_isPlayer});
        }
    }
};

class FinishPicture : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FinishPicture, HasTheComputedSizeAndShowsTheCarsWhereTheyStand) {
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    const auto [screenWidth, screenHeight] = GetParam();
    Drawing drawing(screenWidth, screenHeight);
    host::sim::GameRunOptions options;
    options.storePath = dir.path() / "prefs.sqlite";
    options.seed = 5;
    options.botSkill = 0.4f;  // a middling driver, so some opponents finish ahead, in the picture
    // The race these pictures were made of: a first race without the tutorial.
    options.teach = false;
    options.renderer = drawing.renderer.get();
    host::sim::GameRun run(options);
    run.BeginRace();
    FinishView view;
    view.manager = run.manager();
    const auto subscription =
        run.manager()->m_raceState.m_onStateChange.SubscribeScoped({&view, &FinishView::OnState});
    while (run.StepRace()) {
    }
    const host::sim::RaceResult result = run.EndRace();
    ASSERT_TRUE(result.finished);
    ASSERT_TRUE(result.finishPicture);
    const engine::Bitmap& picture = result.finishPicture->image();
    engine::testing::SavePicture(
        picture, "finish_" + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));

    const auto [width, height] = game::RaceRules::FinishPictureSize(screenWidth, screenHeight);
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    ASSERT_EQ(view.screenSize,
              engine::Vector2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)));

    int checked = 0;
    for (const FinishView::Car& car : view.cars) {
        // The picture is the camera's view at the picture's size; rows run from the top.
        const int x = static_cast<int>(car.screen.x * static_cast<float>(width) / view.screenSize.x);
        const int y =
            height - 1 - static_cast<int>(car.screen.y * static_cast<float>(height) / view.screenSize.y);
        const float saturation =
            std::max({car.body.r, car.body.g, car.body.b}) - std::min({car.body.r, car.body.g, car.body.b});
        const bool inView = car.screen.z > 0.0f && car.screen.z < 80.0f && x >= 12 && y >= 12 &&
                            x < width - 12 && y < height - 12;
        if (!inView || saturation < 0.25f) {
            EXPECT_FALSE(car.player) << "the camera follows the player's car, whose colour is plain";
            continue;
        }
        int matching = 0;
        for (int dy = -12; dy <= 12; ++dy) {
            for (int dx = -12; dx <= 12; ++dx) {
                matching += SameHue(picture.GetPixel(x + dx, y + dy), car.body) ? 1 : 0;
            }
        }
        EXPECT_GT(matching, 40) << (car.player ? "the player's car" : "an opponent") << " at " << x << ", "
                                << y;
        ++checked;
    }
    EXPECT_GE(checked, 2) << "the player's car and at least one opponent ahead of it";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The picture is the screen's size, limited to 2048 on the longer side.
INSTANTIATE_TEST_SUITE_P(Screens, FinishPicture,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}));

void ExpectGolden(const engine::Bitmap& actual, const std::string& name) {
    engine::testing::ExpectGolden(actual, "content/scenes", name);
}

class GoldenTest : public ::testing::Test {
protected:
    GoldenTest() : drawing(640, 360) { engine::ResetDevice(); }
    ~GoldenTest() override { engine::SetDevicePreferencesPath({}); }
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    Drawing drawing;
};

TEST_F(GoldenTest, TheGarageShowsThePickedCarInFront) {
    engine::SetDevicePreferencesPath(dir.path() / "prefs.sqlite");
    game::GameSettings::m_Instance().LoadSettings();
    host::GameHostOptions options;
    options.renderer = drawing.renderer.get();
    host::GameHost host(options);
    host.WaitForRaceScene();
    ExpectGolden(drawing.Screen(host.engine()), "garage");
}

TEST_F(GoldenTest, ARaceFrameShowsTheCarsOnTheStripUnderTheSky) {
    host::sim::GameRunOptions options;
    options.storePath = dir.path() / "prefs.sqlite";
    options.seed = 9;
    // The race these pictures were made of: a first race without the tutorial.
    options.teach = false;
    options.renderer = drawing.renderer.get();
    host::sim::GameRun run(options);
    run.BeginRace();
    while (run.manager()->m_raceState.m_curState() != RaceState::Racing && run.StepRace()) {
    }
    for (int frame = 0; frame < 120; ++frame) {
        run.StepRace();
    }
    ExpectGolden(drawing.Screen(run.engine()), "race");
}

// A model that cannot be used is named in the log, and the car is a magenta box where it stands.
TEST(CarModels, AMissingOrBrokenModelIsNamedAndDrawnAsThePlaceholder) {
    engine::testing::TempDir data;
    std::filesystem::create_directories(data.path() / "Models");
    std::ofstream(data.path() / "Models" / "Broken.glb") << "glTF but not really";
    engine::Resources::SetDataFolder(data.path());
    Drawing drawing(64, 64);
    for (const auto& [file, problem] :
         {std::pair{"Models/Broken.glb", "Models/Broken.glb"},
          std::pair{"Models/Missing.glb", "Models/Missing.glb: file not found"}}) {
        engine::CaptureLogSink log;
        WorldModels models;
        auto settings = std::make_shared<game::CarSettings>();
        settings->m_model = file;
        const engine::Template car = MakeCarTemplate("Car", settings, &models);
        engine::Engine engine;
        engine::Scene& scene = engine.CreateScene("Garage");
        engine::SceneObject& root = engine::Instantiate(car, scene);
        engine::Instantiate(car, scene);  // read once, used twice
        EXPECT_EQ(log.Count(engine::LogLevel::Error, problem), 1) << file;
        EXPECT_EQ(models.size(), 1u);
        engine::Transform* body = root.transform().Find("CarBase");
        ASSERT_NE(body, nullptr) << "the rules find the body in any model";
        EXPECT_NE(game::PositionNodeExtension::FindRecursive(*body, "Bone_top"), nullptr);

        engine::SceneObject& eye = scene.CreateObject("Camera");
        eye.transform().position({0.0f, 0.5f, -3.0f});
        eye.AddComponent<engine::Camera>().clearFlags(engine::CameraClearFlags::SolidColor);
        const engine::Bitmap image = drawing.Screen(engine);
        EXPECT_EQ(image.GetPixel(32, 32), engine::Color(1.0f, 0.0f, 1.0f, 1.0f)) << file;
    }
    engine::Resources::SetDataFolder({});
}

}  // namespace
}  // namespace content
