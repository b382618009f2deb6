// The window's events on a real context (SDL's offscreen driver): pause on focus loss, quitting, and the
// screenshot key.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stdlib.h>

#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Gives each test a small offscreen window of its own and an Input with its first frame begun.
// Events go into SDL's queue and take effect only when PollEvents reads them.
class PlatformPicture : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        // Has to be asked for: without it the platform refuses to run on a machine that has no
        // display.
        options.offscreen = true;
        options.width = 80;
        options.height = 60;
        platform = std::make_unique<SdlPlatform>(options);
        input.BeginFrame();
    }
    static void PushWindowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        SDL_PushEvent(&event);
    }
    std::unique_ptr<SdlPlatform> platform;
    Input input;
};

TEST_F(PlatformPicture, LosingTheFocusOrMinimisingPausesAndLetsGoOfTheControl) {
    std::vector<bool> said;
    platform->m_onPausedChanged.AddListener([&](bool paused) { said.push_back(paused); });
    // Pressed straight in Input, with no SDL event behind it, so its release below can only come
    // from the lost focus.
    input.PressKey(Key::Space);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    platform->PollEvents(input);
    EXPECT_TRUE(platform->paused());
    EXPECT_FALSE(input.GetKey(Key::Space));

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    platform->PollEvents(input);
    EXPECT_FALSE(platform->paused());

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    platform->PollEvents(input);
    EXPECT_TRUE(platform->paused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    platform->PollEvents(input);
    EXPECT_FALSE(platform->paused());
    // The listener hears one call for each change, in order: two pauses, each followed by a
    // resume.
    EXPECT_EQ(said, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PlatformPicture, ClosingTheWindowAsksToQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    platform->PollEvents(input);
    EXPECT_TRUE(platform->quitRequested());
}

TEST_F(PlatformPicture, F12SavesTheFrameInThePicturesFolderAndSaysWhere) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "dragrace-shots";
    std::filesystem::remove_all(folder);
    // Sends the screenshot to a folder the test can delete instead of the user's own. The variable
    // holds for the whole process, so it is unset again, but only after Present, which writes the
    // file.
    setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    GlesRenderer renderer;
    renderer.screenSize(platform->drawableSize());
    Engine engine;
    Camera& camera = engine.CreateScene("Shot").CreateObject("Camera").AddComponent<Camera>();
    camera.clearFlags(CameraClearFlags::SolidColor);
    camera.backgroundColor(Color::green());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&key);
    platform->PollEvents(input);
    // Placed after PollEvents on purpose: the key only notes the request, and the picture is taken
    // and logged in Present, once a frame has been drawn.
    CaptureLogSink log;
    renderer.RenderFrame(engine);
    platform->Present(renderer);
    unsetenv("XDG_PICTURES_DIR");

    ASSERT_EQ(log.Count(LogLevel::Info, "Screenshot saved: " + folder.string() + "/dragrace-"), 1);
    // The test knows only how the file name begins, so it takes the full path from the log line,
    // after the prefix.
    const std::string saved =
        log.Texts(LogLevel::Info).back().substr(std::string("Screenshot saved: ").size());
    const Bitmap shot = LoadPng(saved);
    // The picture has the size of the drawable in pixels, which need not equal the window's size
    // in points.
    EXPECT_EQ(shot.width, static_cast<int>(platform->drawableSize().x));
    EXPECT_EQ(shot.GetPixel(5, 5), Color::green());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
