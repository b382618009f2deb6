// The race never depends on its presentation: the same seed gives the same races, event for event,
// whether the race scene is built with its models, cameras and finish picture or without them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "host/sim/GameRun.h"
#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

std::string Events(engine::Renderer* renderer, int& pictures) {
    engine::testing::TempDir dir;
    GameRunOptions options;
    options.seed = 7;
    options.storePath = dir.path() / "prefs.sqlite";
    options.autoUpgrade = true;
    options.recordEvents = true;
    options.renderer = renderer;
    GameRun run(options);
    for (int race = 0; race < 3; ++race) {
        pictures += run.RunRace().finishPicture ? 1 : 0;
    }
    return run.events().Text();
}

TEST(Presentation, DrawingTheRacesChangesNoEventOfThem) {
    engine::CaptureLogSink log;
    int headlessPictures = 0, drawnPictures = 0;
    const std::string headless = Events(nullptr, headlessPictures);
    engine::WindowOptions window;
    window.offscreen = true;
    window.width = 320;
    window.height = 180;
    engine::SdlPlatform platform(window);
    engine::GlesRenderer renderer;
    renderer.screenSize(platform.drawableSize());
    const std::string drawn = Events(&renderer, drawnPictures);
    EXPECT_EQ(headlessPictures, 0);
    EXPECT_EQ(drawnPictures, 3);
    ASSERT_GT(headless.size(), 1000u);
    EXPECT_EQ(headless, drawn);
}

}  // namespace
}  // namespace host::sim
