#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/event/DesignerEvent.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/services/NativePlatform.h"

namespace engine {

class Renderer;
struct Bitmap;

// The window could not be made: no display, no OpenGL ES 3, SDL failing. The text is one line for the
// player.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Drag Race";
    int width = 1280;  // in points; on a high-DPI screen the drawable has more pixels
    int height = 720;
    bool fullscreen = false;  // the desktop's resolution, no mode change
    bool resizable = true;
    bool highDpi = true;
    // SDL's offscreen driver: a real OpenGL ES 3 context on Mesa's software rasteriser without any
    // display (tests, headless pictures). Also chosen by SDL_VIDEODRIVER=offscreen.
    bool offscreen = false;
    // Display refreshes per presented frame: 0 presents at once (the boot service's vsync off).
    int swapInterval = 0;
};

// The desktop front end's window: SDL2 video with an OpenGL ES 3.0 context made current on the calling
// thread, SDL's events turned into Input, the pause that a lost focus means, presenting, fullscreen and
// screenshots. One at a time per process; everything on the thread that made it.
//
// A frame of the app:
//   input.BeginFrame(); platform.PollEvents(input);   // between frames
//   if (!platform.paused()) { engine.Step(dt); renderer.RenderFrame(engine); platform.Present(renderer); }
class SdlPlatform {
public:
    // Throws PlatformError naming what is missing.
    explicit SdlPlatform(const WindowOptions& options = {});
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // The drawable's pixels (what the renderer draws), and the window's size in points.
    Vector2 drawableSize() const;
    Vector2 windowSize() const;
    const std::string& videoDriver() const { return videoDriver_; }

    // Reads every pending event: input events into input (see SdlInputMapper), window events into the
    // sizes and the pause, a close into quitRequested, F11 or Alt+Enter into fullscreen, F12 into a
    // screenshot at the next Present.
    void PollEvents(Input& input);
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // True while the window has lost the focus or is minimised (or the app is in the background on a
    // phone): the app steps no frames and pauses sound, as a phone app in the background. Input is let
    // go of when it begins.
    bool paused() const { return paused_; }
    DesignerEvent<bool> m_onPausedChanged;
    // Said with the new drawable size after the window changed size.
    DesignerEvent<Vector2> m_onResized;

    bool fullscreen() const;
    void SetFullscreen(bool value);
    // The window's icon in the title bar and the task switcher (ignored where there is none).
    void SetIcon(const Bitmap& icon);

    // Tells the renderer the drawable size, saves a requested screenshot, and shows the frame.
    void Present(Renderer& renderer);
    void RequestScreenshot() { screenshotRequested_ = true; }
    // Saves what the renderer drew into the pictures folder as "dragrace-DATE-TIME.png" and logs
    // "Screenshot saved: PATH". The path, or nullopt when it failed (logged).
    std::optional<std::filesystem::path> SaveScreenshot(Renderer& renderer);

    // Asks the player through the desktop's modal message box over the window (waiting for the
    // answer) and returns the index of the pressed button; Return presses the first, Escape the last.
    // Closing the box, a failure to show it (logged) and the offscreen driver, where nobody could
    // answer, all give the last button, which the game's dialogs keep for "change nothing".
    int ShowDialog(const NativePlatform::Dialog& dialog);

    // $XDG_PICTURES_DIR, else the one user-dirs.dirs names, else ~/Pictures.
    static std::filesystem::path PicturesFolder();

private:
    struct Sdl;
    void UpdateSizes();
    void SetPaused(bool value, Input& input);

    std::unique_ptr<Sdl> sdl_;
    std::string videoDriver_;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool screenshotRequested_ = false;
};

}  // namespace engine
