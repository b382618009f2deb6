/*
 * Owns the SDL window and its OpenGL ES 3.0 context, and connects them to the game. The
 * constructor starts SDL, opens the window and makes the context current, undoing its work by hand
 * when a later step fails. PollEvents then drains SDL's queue, keeping the quit, focus and
 * minimized flags itself and passing input on to the mapper, whose requests come back as a
 * fullscreen switch or a screenshot flag. Present acts on that flag before it swaps the buffers.
 * Pictures are saved under the user's pictures folder, and dialogs use SDL's message box.
 */
#include "engine/backend/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/log/Log.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Renderer.h"

namespace engine {

// Everything that must be gone before SDL_Quit: the window, its context and the mapper with its
// open controllers. The pointers stay null until created, so a half-built one can be destroyed
// too.
struct SdlPlatform::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SdlInputMapper mapper;
    Bitmap screenshot;

    // The context goes before the window it was made for; the mapper closes its controllers after
    // this body, as a member.
    ~Sdl() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
    }
};

namespace {

std::string SdlError() {
    const char* text = SDL_GetError();
    return text && *text ? text : "no reason given";
}

}  // namespace

SdlPlatform::SdlPlatform(const WindowOptions& options) {
    if (options.offscreen) {
        // Set before SDL_Init, which is where the video driver is chosen.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // A phone-style game: the mouse stands for one finger, touches are not turned into mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        throw PlatformError("No display to open a window on (" + SdlError() +
                            "); set SDL_VIDEODRIVER=offscreen to run without one");
    }
    sdl_ = std::make_unique<Sdl>();
    videoDriver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Without a usable display SDL falls back to its offscreen driver, which would run the game in a
    // window nobody sees; that driver is only for those who ask for it.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // Either the option or the environment variable counts as asking. With neither, ending up on
    // the offscreen driver is treated as having no display, and SDL is shut down again.
    if (videoDriver_ == "offscreen" && !options.offscreen &&
        (asked == nullptr || std::string_view(asked) != "offscreen")) {
        sdl_.reset();
        SDL_Quit();
        throw PlatformError(
            "No display to open a window on (SDL found none); set SDL_VIDEODRIVER=offscreen to run without "
            "one");
    }
    // These attributes are read when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.highDpi) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    sdl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!sdl_->window) {
        // Copied first, as the clean-up may replace SDL's error text. The destructor does not run
        // when a constructor throws, so SDL has to be shut down here.
        const std::string reason = SdlError();
        sdl_.reset();
        SDL_Quit();
        throw PlatformError("The game needs OpenGL ES 3.0, which this machine cannot give a window (" +
                            reason + ")");
    }
    sdl_->context = SDL_GL_CreateContext(sdl_->window);
    if (!sdl_->context || SDL_GL_MakeCurrent(sdl_->window, sdl_->context) != 0) {
        const std::string reason = SdlError();
        sdl_.reset();
        SDL_Quit();
        throw PlatformError("The game needs OpenGL ES 3.0, which this machine does not offer (" + reason +
                            ")");
    }
    // The interval applies to the current context, so this comes after SDL_GL_MakeCurrent. A
    // refusal is not treated as an error.
    SDL_GL_SetSwapInterval(options.swapInterval);
    // Until this call the mapper works with sizes of 1 x 1 and would place touches wrongly.
    UpdateSizes();
}

SdlPlatform::~SdlPlatform() {
    // Done by hand because members are destroyed only after this body, which would be after
    // SDL_Quit.
    sdl_.reset();
    SDL_Quit();
}

Vector2 SdlPlatform::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vector2 SdlPlatform::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Points and pixels differ on a high-DPI display, so the mapper needs both: the mouse arrives in
// points and the game works in pixels. Call it whenever either may have changed.
void SdlPlatform::UpdateSizes() {
    sdl_->mapper.SetSizes(windowSize(), drawableSize());
}

// Acts only on a change, which lets PollEvents call it after each event without repeated log lines
// or callbacks. The flag is already updated when the listeners run.
void SdlPlatform::SetPaused(bool value, Input& input) {
    if (paused_ == value) {
        return;
    }
    paused_ = value;
    if (paused_) {
        // Key and button releases may go to another window while this one is in the background,
        // which would leave them held after resuming.
        input.ReleaseAll();
    }
    log::Info(paused_ ? "Paused: the window is in the background" : "Resumed");
    m_onPausedChanged.Invoke(paused_);
}

// Empties the queue, so call it once per frame. Quitting is only noted in a flag; the loop still
// handles the events that remain.
void SdlPlatform::PollEvents(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                minimized_ = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                minimized_ = false;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimized_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimized_ = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The mapper gets the new sizes before the listeners hear of them, so
                        // positions are right for whatever they do next.
                        UpdateSizes();
                        m_onResized.Invoke(drawableSize());
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quitRequested_ = true;
                        break;
                    default:
                        sdl_->mapper.Handle(event, input);  // the mouse leaving the window
                        break;
                }
                break;
            default:
                switch (sdl_->mapper.Handle(event, input)) {
                    case PlatformRequest::ToggleFullscreen:
                        SetFullscreen(!fullscreen());
                        break;
                    case PlatformRequest::Screenshot:
                        screenshotRequested_ = true;
                        break;
                    case PlatformRequest::None:
                        break;
                }
                break;
        }
        // Worked out after each event rather than once at the end, so losing and regaining focus
        // within one call still gives a pause and a resume. Both conditions must clear: a window
        // restored without focus stays paused.
        SetPaused(!focused_ || minimized_, input);
    }
}

// Reads the window's flags instead of a stored value, so it stays true to the window even if a
// switch was refused. The desktop flag includes SDL's plain fullscreen bit, so either kind counts.
bool SdlPlatform::fullscreen() const {
    return (SDL_GetWindowFlags(sdl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Uses the desktop kind of fullscreen, which keeps the display's own resolution. The sizes are
// read again even after a failure, as they come from the window and not from the request.
void SdlPlatform::SetFullscreen(bool value) {
    if (SDL_SetWindowFullscreen(sdl_->window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::Warning("Fullscreen cannot be " + std::string(value ? "entered" : "left") + ": " + SdlError());
    }
    UpdateSizes();
}

void SdlPlatform::SetIcon(const Bitmap& icon) {
    if (icon.empty()) {
        return;
    }
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon.pixels.data()), icon.width,
                                           icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::Warning("The window icon cannot be set: " + SdlError());
        return;
    }
    SDL_SetWindowIcon(sdl_->window, surface);
    SDL_FreeSurface(surface);
}

// Ends a frame. The screenshot is taken before the swap, because the back buffer's contents are
// undefined after it.
void SdlPlatform::Present(Renderer& renderer) {
    if (screenshotRequested_) {
        // Cleared first, so a screenshot that fails is not tried again on each following frame.
        screenshotRequested_ = false;
        SaveScreenshot(renderer);
    }
    SDL_GL_SwapWindow(sdl_->window);
    // Set after the swap, so a resize takes effect from the next frame and not in the middle of
    // this one.
    renderer.screenSize(drawableSize());
}

// Looks in three places in turn: the environment variable, the user-dirs.dirs file of the
// desktop's configuration, then Pictures in the home folder. Variables that are set but empty
// count as unset, and without HOME the current folder takes its place.
std::filesystem::path SdlPlatform::PicturesFolder() {
    if (const char* folder = std::getenv("XDG_PICTURES_DIR"); folder && *folder) {
        return folder;
    }
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home && *home ? home : ".";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path dirs =
        std::filesystem::path(config && *config ? config : homeFolder + "/.config") / "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // Accepts only lines that start with the key and end in a quote. A matching line is not
        // empty, which is what makes back() valid here.
        if (line.rfind(kKey, 0) != 0 || line.back() != '"') {
            continue;
        }
        // Cuts out the text between the quotes: a line of 31 characters with the 18-character key
        // leaves 31 - 18 - 1 = 12, such as $HOME/Images. The five characters of $HOME are then
        // replaced by the home folder.
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.rfind("$HOME", 0) == 0) {
            value = homeFolder + value.substr(5);
        }
        // An entry that is the home folder itself is how user-dirs marks a folder as not set up,
        // so the search goes on and may end at Pictures.
        if (!value.empty() && value != homeFolder && value != homeFolder + "/") {
            return value;
        }
    }
    return std::filesystem::path(homeFolder) / "Pictures";
}

// Gives the path written, or nothing when the screen could not be read or the file not saved.
std::optional<std::filesystem::path> SdlPlatform::SaveScreenshot(Renderer& renderer) {
    if (!renderer.ReadScreen(sdl_->screenshot)) {
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path folder = PicturesFolder();
    std::filesystem::path file = folder / (std::string("dragrace-") + stamp + ".png");
    std::error_code error;
    // The stamp is only exact to the second, so further shots within it get -2, -3 and so on
    // instead of overwriting the first. If the check itself fails, exists returns false and the
    // loop ends.
    for (int n = 2; std::filesystem::exists(file, error); ++n) {
        file = folder / (std::string("dragrace-") + stamp + "-" + std::to_string(n) + ".png");
    }
    if (!SavePng(sdl_->screenshot, file)) {
        return std::nullopt;
    }
    log::Info("Screenshot saved: " + file.string());
    return file;
}

// Blocks until answered and returns the index of the chosen action. The last action doubles as the
// answer when nobody can choose: offscreen, on a failure, or when the box is closed without a
// button.
int SdlPlatform::ShowDialog(const NativePlatform::Dialog& dialog) {
    const int last = dialog.actions.empty() ? 0 : static_cast<int>(dialog.actions.size()) - 1;
    if (videoDriver_ == "offscreen") {
        log::Info("ShowDialog: no screen to ask on; answered with its last button");
        return last;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < dialog.actions.size(); ++i) {
        Uint32 flags = 0;
        // Enter picks the first action and Escape the last; a single action gets both flags.
        if (i == 0) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (static_cast<int>(i) == last) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        buttons.push_back({flags, static_cast<int>(i), dialog.actions[i].c_str()});
    }
    // A dialog without buttons still needs one to be closed with.
    if (buttons.empty()) {
        buttons.push_back(
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"});
    }
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION,
                                  sdl_->window,
                                  dialog.title.c_str(),
                                  dialog.message.c_str(),
                                  static_cast<int>(buttons.size()),
                                  buttons.data(),
                                  nullptr};
    // SDL leaves -1 here when the box is closed without a button. With three actions last is 2, so
    // -1 becomes 2 while 0, 1 and 2 are returned as they are.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        log::Error(std::string("ShowDialog: the message box could not be shown (") + SDL_GetError() +
                   "); answered with its last button");
        return last;
    }
    return pressed < 0 || pressed > last ? last : pressed;
}

}  // namespace engine
