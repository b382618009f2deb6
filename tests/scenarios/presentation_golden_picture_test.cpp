// Golden pictures of a race's presentation: the launch (squat, dust, first tire marks), a nitro burn
// (flames at the exhausts) and the finish (the line's burst), each drawn by the OpenGL ES renderer from
// a seeded run, so the particles and marks are the same every time. Also keeps a sequence of the
// launch's frames under pictures/ (docs/launch-*.png are these).
//
// DRAGRACE_UPDATE_GOLDEN=1 rewrites the golden pictures from what the renderer draws now. Measure: a
// pixel differs when one of its channels is more than 16 of 255 away; at most 0.5% of the pixels may.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/render/ImageCompare.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "game/presentation/CarNitroEffect.h"
#include "game/presentation/FinishEffect.h"
#include "game/presentation/RaceCameraController.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "host/sim/GameRun.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/TempDir.h"

namespace {

using RaceState = game::DragRaceManager::RaceState;

void ExpectGolden(const engine::Bitmap& actual, const std::string& name) {
    engine::testing::ExpectGolden(actual, "scenarios", name);
}

// One seeded race drawn at 640 x 360.
class PresentationGolden : public ::testing::Test {
protected:
    PresentationGolden() {
        engine::ResetDevice();
        engine::WindowOptions window;
        window.offscreen = true;
        window.width = 640;
        window.height = 360;
        window.resizable = false;
        window.highDpi = false;
        platform = std::make_unique<engine::SdlPlatform>(window);
        renderer = std::make_unique<engine::GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
        host::sim::GameRunOptions options;
        options.storePath = dir.path() / "prefs.sqlite";
        // A middling driver, behind the opponents when the nitro burns: the race camera films from behind.
        options.seed = 1;
        options.botSkill = 0.5f;
        // The race these pictures were made of: a first race without the tutorial.
        options.teach = false;
        options.renderer = renderer.get();
        run = std::make_unique<host::sim::GameRun>(options);
        run->BeginRace();
    }
    engine::Bitmap Screen() {
        renderer->RenderFrame(run->engine());
        engine::Bitmap image;
        EXPECT_TRUE(renderer->ReadScreen(image));
        return image;
    }
    // Steps until done() holds; false when the race ends first.
    bool StepUntil(const std::function<bool()>& done) {
        while (!done()) {
            if (!run->StepRace()) {
                return false;
            }
        }
        return true;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            run->StepRace();
        }
    }
    RaceState State() const { return run->manager()->m_raceState.m_curState(); }
    game::CarEngine& Player() const {
        for (game::RaceCarInfo* car : run->manager()->m_raceCars()) {
            if (car->m_isPlayer) {
                return *car->m_carEngine;
            }
        }
        throw std::logic_error("no player");
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::GlesRenderer> renderer;
    std::unique_ptr<host::sim::GameRun> run;
};

TEST_F(PresentationGolden, TheLaunchTheNitroBurnAndTheFinish) {
    ASSERT_TRUE(StepUntil([&] { return State() == RaceState::Racing; }));
    // The launch: a frame every tenth of a second from "GO".
    for (int frame = 0; frame < 8; ++frame) {
        engine::testing::SavePicture(Screen(), "launch-" + std::to_string(frame));
        Frames(6);
    }
    Frames(12);
    ExpectGolden(Screen(), "presentation_launch");

    // A nitro burn a third of a second after it lit, seen from behind the car.
    const game::RaceCameraController* camera =
        run->manager()->gameObject().scene().FindObjectOfType<game::RaceCameraController>();
    ASSERT_NE(camera, nullptr);
    int burning = 0;
    ASSERT_TRUE(StepUntil([&] {
        burning = Player().m_transmission() >= 2 && Player().m_isUsingNitro() ? burning + 1 : 0;
        return burning == 20 && camera->m_angle < 0.0f;
    }));
    const game::CarNitroEffect* flames =
        run->manager()->m_playerCar()->GetComponentInChildren<game::CarNitroEffect>(true);
    ASSERT_NE(flames, nullptr);
    EXPECT_TRUE(flames->m_enabled());
    ExpectGolden(Screen(), "presentation_nitro");

    // The finish: the line bursts as the winner crosses it.
    ASSERT_TRUE(StepUntil([&] { return !run->manager()->m_finishedCars().empty(); }));
    Frames(24);
    const game::FinishEffect* finish =
        run->manager()->gameObject().scene().FindObjectOfType<game::FinishEffect>();
    ASSERT_NE(finish, nullptr);
    EXPECT_GT(finish->m_particleSystem->particleCount(), 100);
    ExpectGolden(Screen(), "presentation_finish");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
