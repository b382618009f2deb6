#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "apps/dragrace/AppOptions.h"
#include "apps/dragrace/WindowMemory.h"
#include "engine/input/Input.h"
#include "engine/render/Bitmap.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/UiFonts.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiSystem.h"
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

// The desktop game: the window with its OpenGL ES 3 context, the renderer, the UI with its fonts, the
// game host with the race's presentation and screens, and a person's play session, run frame by frame:
//
//   each pass: input.BeginFrame(); platform.PollEvents(input);
//     paused (focus lost, minimised): nothing is stepped, the clock is held, the time scale stays,
//     the sound fades out and waits;
//     otherwise: engine.Step(dt), whose input hook lets the session replay its script and the UI
//     take the frame's pointers (ReadPointers) before the components run, and whose render hook
//     draws the scenes and the UI; then the timed screenshots are read and platform.Present shows it.
//
// The sound plays on the system's default output (none: one line logged, the game runs silent), or
// is built without a device (noSound), or mixed into the audioOut WAV file frame by frame instead.
//
// The input and the UI are bound in the project container: the screens read the keys (Space starts,
// the Control keys work the HUD's control, Escape goes back) and take the mouse and the fingers.
//
// With a display the frames run on the steady clock, paced to the device's frame pacing (60 frames
// a second, vertical sync off, as the boot service sets it); with SDL's offscreen driver every frame
// lasts 1/60 s and none waits, so a headless run is reproducible. The window's size and fullscreen
// state are kept in the device store; closing saves them and flushes the store.
class DesktopApp {
public:
    // Throws engine::PlatformError (no display, no OpenGL ES 3) or std::runtime_error with a text of
    // one line for the player; engine::AssetError for a broken asset, naming the file and field.
    explicit DesktopApp(const AppOptions& options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Runs until the window is closed or the exit time has come; the process's exit status.
    int Run();
    // One pass of the loop; false once the game should end.
    bool Tick();

    // Saves a picture of the next frame drawn to file (logged as the timed screenshots are).
    void TakeScreenshot(std::filesystem::path file);

    engine::Engine& engine();
    host::GameHost& host() { return *host_; }
    engine::SdlPlatform& platform() { return *platform_; }
    engine::Input& input() { return input_; }
    engine::UiSystem& ui() { return *ui_; }
    host::PlaySession& session() { return *session_; }
    int framesStepped() const { return framesStepped_; }
    bool fixedFrames() const { return fixedFrames_; }

private:
    using Clock = std::chrono::steady_clock;
    float NextFrameDuration();
    void TakeDueScreenshots();
    // In the background the sound is paused too.
    void PauseSound(bool paused);
    void SaveWindow();

    AppOptions options_;
    WindowState window_;
    std::unique_ptr<engine::SdlPlatform> platform_;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    // The UI outlives the scenes whose canvases it holds; the renderer lets go of it first.
    std::unique_ptr<engine::FontLibrary> fonts_;
    std::unique_ptr<engine::UiFonts> uiFonts_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::vector<engine::Pointer> pointers_;
    engine::Input input_;
    std::optional<host::sim::InputScript> script_;
    std::unique_ptr<host::GameHost> host_;
    std::unique_ptr<host::PlaySession> session_;
    std::vector<TimedScreenshot> screenshots_;  // due ones first
    bool fixedFrames_ = false;
    bool wasPaused_ = false;
    bool inputBegun_ = false;
    Clock::time_point lastFrame_;
    int framesStepped_ = 0;
};

// The window icon: the PNG at the resource path in the data folder; a missing or broken file is
// logged, naming it and what is wrong, and a placeholder picture stands in.
engine::Bitmap LoadWindowIcon(std::string_view resourcePath);

}  // namespace dragrace
