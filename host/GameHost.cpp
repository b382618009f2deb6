/*
 * Builds a whole run of the game in one constructor: the presentation and audio first, then the
 * container with its bindings, then the scene registrations and frame hooks, and last the
 * container's start and the request for the boot scene. After that nothing advances until the
 * caller steps the engine, through Frames or WaitForRaceScene. A failed scene load reaches the
 * caller through sceneLoadError_, which the scene manager's listener fills. Failed saves are found
 * by a hook that compares the store's count with the last one reported.
 */
#include "host/GameHost.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "content/cars/CarPresentation.h"
#include "content/flow/LoadingScreen.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/RaceWorld.h"
#include "content/world/WorldModels.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/fx/FxLibrary.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/render/Renderer.h"
#include "engine/resources/TemplateLibrary.h"
#include "engine/scene/MainLoop.h"
#include "engine/services/Device.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/BootLoader.h"
#include "game/flow/SceneQueue.h"
#include "game/localization/Localizator.h"
#include "game/progress/GameSettings.h"
#include "game/ui/GameOverView.h"

namespace host {

namespace {
constexpr const char* kLoadingScreenResource = "LoadingScreen";
}

// The path is kept as a member because the destructor needs the same key to unregister the
// template.
GameHost::TemplateRegistration::TemplateRegistration(std::string resourcePath, engine::Template original)
    : resourcePath_(std::move(resourcePath)) {
    engine::TemplateLibrary::Register(resourcePath_, std::move(original));
}

GameHost::TemplateRegistration::~TemplateRegistration() {
    engine::TemplateLibrary::Unregister(resourcePath_);
}

// The initializers run in the header's member order, and later ones use earlier ones. models_ is
// the switch for the whole presentation: it is made for a renderer or for options.presentation,
// and animations_, effects_, presentation_ and looks_ follow it, so they are either all set or all
// null. A headless run hands null models and a null presentation to RaceServices.
GameHost::GameHost(GameHostOptions options)
    : options_(options),
      models_(options.renderer != nullptr || options.presentation ? std::make_unique<content::WorldModels>()
                                                                  : nullptr),
      animations_(models_ ? std::make_unique<engine::AnimationLibrary>() : nullptr),
      effects_(models_ ? std::make_unique<engine::FxLibrary>() : nullptr),
      presentation_(models_ ? std::make_unique<content::CarPresentationKit>(*animations_, *effects_)
                            : nullptr),
      raceServices_(std::make_unique<content::RaceServices>(models_.get(), presentation_.get())),
      looks_(models_ ? std::make_unique<content::RaceLooks>(content::RaceLooks{*models_, presentation_.get()})
                     : nullptr),
      audio_(options.audio.output != GameAudioOptions::Output::None
                 ? std::make_unique<GameAudio>(engine_, options.audio)
                 : nullptr),
      project_(std::make_unique<engine::di::Container>()),
      sceneManager_(std::make_unique<engine::SceneManager>(engine_, *project_)),
      loadingScreen_(kLoadingScreenResource, content::MakeLoadingScreenTemplate()) {
    engine::di::Container& project = *project_;
    project.Bind<engine::Engine>().FromInstance(engine_);
    project.Bind<engine::SceneManager>().FromInstance(*sceneManager_);
    // The process-wide singletons, so that injection and m_Instance() reach the same object, also
    // after the localization is refreshed.
    project.Bind<game::GameSettings>().FromGetter(
        []() -> game::GameSettings& { return game::GameSettings::m_Instance(); });
    project.Bind<game::Localizator>().FromGetter(
        []() -> game::Localizator& { return game::Localizator::m_Instance(); });
    game::BootLoaderInstaller boot;
    project.Install(boot);
    game::SceneQueueInstaller sceneQueue;
    project.Install(sceneQueue);
    raceServices_->Install(project);
    // Renderer, input and UI are bound only when given, so code that resolves them has to cope
    // with a missing binding in a headless run.
    if (options_.renderer != nullptr) {
        project.Bind<engine::Renderer>().FromInstance(*options_.renderer);
    }
    if (options_.input != nullptr) {
        project.Bind<engine::Input>().FromInstance(*options_.input);
    }
    if (options_.ui != nullptr) {
        project.Bind<engine::UiSystem>().FromInstance(*options_.ui);
    }
    if (audio_) {
        audio_->Install(project);
        // Sound and presentation are chosen independently, so the mixer is passed on only when
        // both exist.
        if (presentation_) {
            presentation_->UseMixer(audio_->mixer());
        }
    }

    sceneManager_->RegisterScene(content::kBootScenePath, &content::BuildBootScene);
    // looks_ is null in a headless run, which makes the builder leave out the presentation. The
    // lambda reads it through this at each load, so a reload gets the same looks.
    sceneManager_->RegisterScene(content::kRaceScenePath, [this](engine::Scene& scene) {
        content::BuildRaceScene(scene, looks_.get());
    });

    // Only the first failure is kept. An empty string means none, and WaitForRaceScene's loop
    // condition relies on that.
    sceneManager_->AddSceneLoadFailedListener([this](engine::SceneHandle, std::string error) {
        if (sceneLoadError_.empty()) {
            sceneLoadError_ = std::move(error);
        }
    });

    // The advertising stand-in runs on real time, frame by frame, like the device's SDK.
    engine_.AddFrameHook([this] { engine::Device().ads.Update(engine_.time().unscaledDeltaTime()); });
    // Failures counted before this host existed become the baseline, so they aren't reported as
    // its own.
    reportedFailedSaves_ = failedSaveCount();
    engine_.AddFrameHook([this] { ReportFailedSaves(); });

    // Starting comes after every binding, registration and hook above, because it boots the game
    // and the boot scene requested next must already be registered.
    project.Start();
    // The first scene is the engine's to load; every later one goes through the scene queue.
    sceneManager_->LoadScene(content::kBootScenePath, engine::LoadSceneMode::Single);
}

// Members end in reverse order of declaration: the loading-screen template, the scene manager, the
// container, then audio and presentation, and the engine after them.
GameHost::~GameHost() = default;

int GameHost::failedSaveCount() const {
    return engine::DevicePreferences().failedFlushCount();
}

// Runs once a frame and reports a rise in the count, not each failure: from a baseline of 2, a
// count of 3 gives one warning, and a jump to 5 within one frame also gives one, naming 5.
void GameHost::ReportFailedSaves() {
    const int failed = failedSaveCount();
    if (failed <= reportedFailedSaves_) {
        return;
    }
    reportedFailedSaves_ = failed;
    engine::log::Warning(
        fmt::format("GameHost: the progress could not be saved to '{}' ({} failed saves so "
                    "far); it is kept and saved again with the next change",
                    engine::DevicePreferences().path().string(), failed));
    game::GameSettings::m_Instance().m_onSaveFailed.Say(failed);
}

game::SceneQueue& GameHost::sceneQueue() {
    return project_->Resolve<game::SceneQueue>();
}

// Steps with a fixed kFrame whatever the real time taken, so 60 frames are one second of game
// time.
void GameHost::Frames(int count) {
    engine::RunHeadless(engine_, count, kFrame);
}

content::RaceScene GameHost::WaitForRaceScene(int maxFrames) {
    game::SceneQueue& queue = sceneQueue();
    // A loaded race scene is not enough: the queue may still have work or the loading screen may
    // still cover it, so all three conditions must hold in the same frame.
    const auto ready = [&] {
        const engine::SceneHandle race = sceneManager_->GetSceneByPath(content::kRaceScenePath);
        return race.isLoaded() && queue.m_queueIsEmpty() && !queue.m_isLoadingScreenAcive();
    };
    // The callback says whether to go on, so stepping ends at the first of three: the scene is
    // ready, a load failed, or maxFrames ran out. The default of 600 is ten seconds of game time.
    engine::RunHeadless(engine_, maxFrames, kFrame, [&] { return !ready() && sceneLoadError_.empty(); });
    // The load error is tested before readiness, so the caller gets the cause and not a message
    // about frames running out.
    if (!sceneLoadError_.empty()) {
        throw std::runtime_error(sceneLoadError_);
    }
    if (!ready()) {
        throw std::runtime_error("the race scene did not open within " + std::to_string(maxFrames) +
                                 " frames");
    }
    content::RaceScene race = content::FindRaceScene(sceneManager_->GetSceneByPath(content::kRaceScenePath));
    if (race.manager == nullptr || race.hud == nullptr || race.gameOver == nullptr) {
        // The scene manager has logged why the build failed (a broken asset names its file and field).
        throw std::runtime_error("the race scene opened without its race manager, HUD or result screen");
    }
    return race;
}

// Needs a race whose gameOver is set, as WaitForRaceScene guarantees for the one it returns. The
// path is read from the scene that object lives in. The reload replaces that scene, so pointers
// held in race must not be used afterwards; fetch a new RaceScene.
void GameHost::RestartRace(const content::RaceScene& race) {
    sceneQueue().LoadScene(race.gameOver->gameObject().scene().path(), engine::LoadSceneMode::Single, {}, {},
                           {}, false);
}

}  // namespace host
