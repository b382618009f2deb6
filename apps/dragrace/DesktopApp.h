#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "apps/dragrace/AppOptions.h"
#include "apps/dragrace/WindowMemory.h"
#include "engine/input/Input.h"
#include "engine/render/Bitmap.h"
#include "host/sim/InputScript.h"

namespace engine {
class Engine;
class GlesRenderer;
class SdlPlatform;
}  // namespace engine

namespace host {
class GameHost;
class PlaySession;
}  // namespace host

namespace dragrace {

// The desktop game: the window with its OpenGL ES 3 context, the renderer, the game host with the
// race's presentation, and a person's play session, run frame by frame:
//
//   each pass: input.BeginFrame(); platform.PollEvents(input);
//     paused (focus lost, minimised): nothing is stepped, the clock is held, the time scale stays;
//     otherwise: engine.Step(dt) (the session acts in its input hook, the renderer draws in the
//     render hook), timed screenshots are read, then platform.Present.
//
// With a display the frames run on the steady clock, paced to the device's frame pacing (60 frames
// a second, vertical sync off, as the boot service sets it); with SDL's offscreen driver every frame
// lasts 1/60 s and none waits, so a headless run is reproducible. The window's size and fullscreen
// state are kept in the device store; closing saves them and flushes the store.
class DesktopApp {
public:
    // Throws engine::PlatformError (no display, no OpenGL ES 3) or std::runtime_error with a text of
    // one line for the player; engine::AssetError for a broken asset, naming the file and field.
    explicit DesktopApp(const AppOptions& options, std::ostream* told = nullptr);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Runs until the window is closed or the exit time has come; the process's exit status.
    int Run();
    // One pass of the loop; false once the game should end.
    bool Tick();

    engine::Engine& engine();
    engine::SdlPlatform& platform() { return *platform_; }
    engine::Input& input() { return input_; }
    host::PlaySession& session() { return *session_; }
    int framesStepped() const { return framesStepped_; }
    bool fixedFrames() const { return fixedFrames_; }

private:
    using Clock = std::chrono::steady_clock;
    float NextFrameDuration();
    void TakeDueScreenshots();
    void SaveWindow();

    AppOptions options_;
    WindowState window_;
    std::unique_ptr<engine::SdlPlatform> platform_;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    std::optional<host::sim::InputScript> script_;
    std::unique_ptr<host::GameHost> host_;
    engine::Input input_;
    std::unique_ptr<host::PlaySession> session_;
    std::vector<TimedScreenshot> screenshots_;  // due ones first
    bool fixedFrames_ = false;
    bool wasPaused_ = false;
    Clock::time_point lastFrame_;
    int framesStepped_ = 0;
};

// The window icon: the PNG at the resource path in the data folder; a missing or broken file is
// logged, naming it and what is wrong, and a placeholder picture stands in.
engine::Bitmap LoadWindowIcon(std::string_view resourcePath);

}  // namespace dragrace
