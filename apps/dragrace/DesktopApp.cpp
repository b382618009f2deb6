/*
 * Runs the game in a desktop window, from the saved window state to the last flush of preferences.
 * The constructor builds platform, renderer, fonts, interface, host and session in that order and
 * hooks input and drawing into the engine. Run then repeats Tick, which polls events, steps the
 * engine one frame, takes due screenshots and presents the picture. The destructor takes the hooks
 * and objects down again before their helpers go. Session time, which starts once a race scene is
 * ready, governs both the screenshots and the timed exit.
 */
#include "apps/dragrace/DesktopApp.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <random>
#include <thread>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/input/TouchPointers.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/random/Random.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "game/progress/GameSettings.h"
#include "host/GameHost.h"
#include "host/play/PlaySession.h"

namespace dragrace {

namespace {

// Used on the offscreen driver in place of measured time, so frames there have the same length
// however long they take to compute.
constexpr float kFixedFrame = 1.0f / 60.0f;
// While paused the loop only waits for the window to come back.
constexpr auto kPausedWait = std::chrono::milliseconds(20);

// Where the sound goes and how late it is heard, as the device reports it.
void LogSoundOutput(host::GameHost& host) {
    // Both the host's audio and its device may be absent, and then nothing is logged.
    const engine::AudioDevice* device = host.audio() ? host.audio()->system().device() : nullptr;
    if (device == nullptr) {
        return;
    }
    const engine::AudioDeviceTiming timing = device->timing();
    engine::log::Info(fmt::format("Sound on {} at {} Hz, mixed {} frames at a time{}", device->name(),
                                  timing.sampleRate, timing.updateFrames,
                                  timing.latencySeconds > 0.0
                                      ? fmt::format(", heard {:.1f} ms late", timing.latencySeconds * 1000.0)
                                      : std::string()));
}

}  // namespace

// A missing file is thrown as the same error type that a failed load is caught as, so both end in
// the one handler below. The app starts with a placeholder rather than failing over an icon.
engine::Bitmap LoadWindowIcon(std::string_view resourcePath) {
    constexpr std::array<std::string_view, 0> kAsGiven{};
    try {
        const auto file = engine::Resources::Find(resourcePath, kAsGiven);
        if (!file) {
            throw engine::AssetError((engine::Resources::DataFolder() / resourcePath).string(), "",
                                     "file not found");
        }
        return engine::LoadPng(*file);
    } catch (const engine::AssetError& error) {
        engine::log::Error(std::string(error.what()) + "; the window shows a placeholder icon");
        return engine::PlaceholderBitmap();
    }
}

DesktopApp::DesktopApp(const AppOptions& options) : options_(options) {
    // The path must be set before the first use of DevicePreferences, which comes on the next
    // statement to load the window state.
    engine::SetDevicePreferencesPath(options_.store.empty() ? engine::PreferenceStore::DefaultPath("dragrace")
                                                            : options_.store);
    window_ = LoadWindowState(engine::DevicePreferences(), WindowState{});
    // A size on the command line replaces the saved one. The fullscreen option can just switch the
    // mode on: without it, a window last closed in fullscreen opens that way again.
    if (options_.size) {
        window_.size = *options_.size;
    }
    window_.fullscreen = window_.fullscreen || options_.fullscreen;

    engine::WindowOptions windowOptions;
    windowOptions.width = window_.size.width;
    windowOptions.height = window_.size.height;
    windowOptions.fullscreen = window_.fullscreen;
    platform_ = std::make_unique<engine::SdlPlatform>(windowOptions);
    fixedFrames_ = platform_->videoDriver() == "offscreen";
    platform_->SetIcon(LoadWindowIcon("Icons/dragrace.png"));
    renderer_ = std::make_unique<engine::GlesRenderer>();
    renderer_->screenSize(platform_->drawableSize());
    engine::log::Info("Drawing with " + renderer_->contextDescription() + " on SDL's " +
                      platform_->videoDriver() + " driver");

    // Each of these is built from the one before it, and the renderer is given the interface and
    // its fonts last, so the order can't be changed.
    fonts_ = std::make_unique<engine::FontLibrary>(std::make_unique<engine::SdlFontLoader>(),
                                                   engine::FontLibrary::DefaultFontFile());
    uiFonts_ = std::make_unique<engine::UiFonts>(*fonts_);
    ui_ = std::make_unique<engine::UiSystem>(*uiFonts_);
    ui_->SetScreen(platform_->drawableSize());
    renderer_->SetUi(*ui_, *uiFonts_, engine::LoadPng);

    if (!options_.input.empty()) {
        script_ = host::sim::InputScript::Load(options_.input);
    }
    engine::Device().ads.settings().failLoads = options_.offline;
    // The game's questions (quit? clear the profile?) are asked in the desktop's message box.
    engine::Device().native.SetDialogResponder(
        [this](const engine::NativePlatform::Dialog& dialog) { return platform_->ShowDialog(dialog); });
    // A given seed of 0 is used as it stands, since the test is for presence; without one the run
    // starts from a random value.
    engine::Random::Seed(options_.seed ? *options_.seed : std::random_device{}());
    // The store's path was chosen above; the settings of an earlier app in this process are reread.
    game::GameSettings::m_Instance().LoadSettings();
    host::GameHostOptions hostOptions;
    hostOptions.renderer = renderer_.get();
    hostOptions.input = &input_;
    hostOptions.ui = ui_.get();
    hostOptions.audio = host::GameAudioOptions::ForGame(options_.noSound, options_.audioOut);
    if (options_.noSound && options_.audioOut.empty()) {
        engine::log::Info("Sound is off (--no-sound): the game runs silent");
    }
    host_ = std::make_unique<host::GameHost>(hostOptions);
    LogSoundOutput(*host_);
    session_ = std::make_unique<host::PlaySession>(*host_, input_, script_ ? &*script_ : nullptr);
    // The session goes first so that input it supplies is already in input_ when the pointers are
    // read for the interface. The screen size is set again each frame because the window may have
    // been resized.
    host_->engine().SetInputHook([this] {
        session_->BeforeFrame();
        ui_->SetScreen(platform_->drawableSize());
        ui_->ProcessPointers(engine::ReadPointers(input_, pointers_));
    });
    host_->engine().SetRenderHook([this] { renderer_->RenderFrame(host_->engine()); });

    // Sorted by time so that looking at the front is enough to know whether one is due. The sort
    // is stable: 5:a.png, 2:b.png, 5:c.png become b, a, c.
    screenshots_ = options_.screenshots;
    std::stable_sort(
        screenshots_.begin(), screenshots_.end(),
        [](const TimedScreenshot& a, const TimedScreenshot& b) { return a.seconds < b.seconds; });
    // Taken last, so the time spent building all this is not counted into the first frame.
    lastFrame_ = Clock::now();
}

// The hooks and the dialog responder capture this object, so they are removed before the things
// they use. The session refers to the host and therefore goes first. The flush comes last to
// include the window state saved at the top and anything written during the teardown.
DesktopApp::~DesktopApp() {
    SaveWindow();
    engine::Device().native.SetDialogResponder({});
    if (host_) {
        host_->engine().SetInputHook({});
        host_->engine().SetRenderHook({});
    }
    session_.reset();
    host_.reset();
    if (renderer_) {
        renderer_->ClearUi();
    }
    engine::DevicePreferences().Flush();
}

engine::Engine& DesktopApp::engine() {
    return host_->engine();
}

void DesktopApp::SaveWindow() {
    if (!platform_) {
        return;
    }
    window_.fullscreen = platform_->fullscreen();
    // In fullscreen the platform's size is not the one to come back to, so the last windowed size,
    // which Tick keeps up to date, is saved instead.
    if (!window_.fullscreen) {
        const engine::Vector2 size = platform_->windowSize();
        window_.size = {static_cast<int>(size.x), static_cast<int>(size.y)};
    }
    SaveWindowState(engine::DevicePreferences(), window_);
}

float DesktopApp::NextFrameDuration() {
    if (fixedFrames_) {
        return kFixedFrame;
    }
    // Hold the frame rate the device asks for; the frame's duration is the time since the last one.
    if (const auto interval = engine::Device().framePacing.FrameInterval(0.0)) {
        std::this_thread::sleep_until(lastFrame_ + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(*interval)));
    }
    const Clock::time_point now = Clock::now();
    const float duration = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    return duration;
}

// Returns false when the loop should end: on a quit request, before another frame is stepped, or
// after the frame at which the exit time is reached. A paused call returns true without stepping.
bool DesktopApp::Tick() {
    // A frame's input begins once per stepped frame: while paused the events gather, so the frame
    // after the return sees the keys and touches that losing the focus let go of.
    if (!inputBegun_) {
        input_.BeginFrame();
        inputBegun_ = true;
    }
    platform_->PollEvents(input_);
    if (platform_->quitRequested() || engine().quitRequested()) {
        return false;
    }
    if (platform_->paused()) {
        // Sound is paused on the change alone, not on each pass of the waiting loop.
        if (!wasPaused_) {
            PauseSound(true);
        }
        wasPaused_ = true;
        if (!fixedFrames_) {
            std::this_thread::sleep_for(kPausedWait);
        }
        return true;
    }
    if (wasPaused_) {
        // The time away is no frame: the game goes on where it stopped.
        wasPaused_ = false;
        PauseSound(false);
        lastFrame_ = Clock::now();
    }
    // Remembered on each stepped frame, so the windowed size is still known after a switch to
    // fullscreen.
    if (!platform_->fullscreen()) {
        const engine::Vector2 size = platform_->windowSize();
        window_.size = {static_cast<int>(size.x), static_cast<int>(size.y)};
    }
    engine().Step(NextFrameDuration());
    inputBegun_ = false;
    ++framesStepped_;
    // Comes after Step has drawn and before Present, so the picture is of this very frame. It also
    // precedes the exit test: with a screenshot and an exit both at 5 seconds, the picture is
    // taken first.
    TakeDueScreenshots();
    platform_->Present(*renderer_);
    // There is no time until the session's clock has started, so the wait for the first race scene
    // does not use up the exit time.
    const std::optional<double> time = session_->sessionTime();
    return !(options_.exitAfter && time && *time >= *options_.exitAfter);
}

void DesktopApp::TakeScreenshot(std::filesystem::path file) {
    // Due at once: the list keeps its due ones first.
    screenshots_.insert(screenshots_.begin(), TimedScreenshot{0.0, std::move(file)});
}

void DesktopApp::PauseSound(bool paused) {
    if (host::GameAudio* audio = host_->audio()) {
        audio->system().Pause(paused);
    }
}

void DesktopApp::TakeDueScreenshots() {
    const std::optional<double> time = session_->sessionTime();
    if (!time || screenshots_.empty() || screenshots_.front().seconds > *time) {
        return;
    }
    engine::Bitmap screen;
    // A failed read leaves the list alone, so the same screenshots are tried again on the next
    // frame.
    if (!renderer_->ReadScreen(screen)) {
        return;
    }
    // One reading serves all that are due: at 2.51 s, entries for 2.0 and 2.5 get the same picture
    // and one for 4.0 stays.
    while (!screenshots_.empty() && screenshots_.front().seconds <= *time) {
        if (engine::SavePng(screen, screenshots_.front().file)) {
            engine::log::Info("Screenshot saved: " + screenshots_.front().file.string());
        }
        // Removed even if saving failed, so a file that cannot be written is not tried again on
        // later frames.
        screenshots_.erase(screenshots_.begin());
    }
}

int DesktopApp::Run() {
    while (Tick()) {
    }
    return 0;
}

}  // namespace dragrace
