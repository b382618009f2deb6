#pragma once

#include <memory>
#include <string>

#include "content/scenes/RaceScene.h"
#include "engine/di/Container.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/core/SceneSingletons.h"
#include "host/GameAudio.h"

namespace content {
class CarPresentationKit;
struct RaceLooks;
class WorldModels;
}  // namespace content

namespace engine {
class AnimationLibrary;
class FxLibrary;
class Input;
class Renderer;
class UiSystem;
}  // namespace engine

namespace game {
class SceneQueue;
}

namespace host {

struct GameHostOptions {
    // Where the run's sound goes; by default none is built (a headless run).
    GameAudioOptions audio;
    // A front end that draws gives its renderer (which must outlive the host): the project container
    // binds it, so the race manager draws the finish picture, and the race scene is built with its
    // presentation, whose models are read once per run. Without one the race runs headless.
    engine::Renderer* renderer = nullptr;
    // A front end with a player gives its input and its UI (both must outlive the host): bound in the
    // project container, the screens read the keys and the UI takes the pointers the front end feeds
    // it. Without them the race scene's screens make a UI of their own that no pointer reaches.
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    // Builds the race scene's presentation (models, car views, effects, cameras) without a renderer
    // too: for tests of the presentation's rules, which measure no pixels.
    bool presentation = false;
};

// How every front end starts the game, the same way: an engine with its scene manager, the project
// container with the services of the whole run (the process-wide GameSettings and Localizator, boot
// service, scene queue, player, upgrade levels, shift model, AI settings, roster and race set-up,
// remote config), the game's scenes and the
// loading-screen template. Constructing it starts the container, which boots the game, and asks for
// the boot scene, whose opener hands the race scene to the scene queue; then the caller steps.
//
// The device store must be open (OpenDeviceStore in host/DeviceStore.h) before construction, as the
// boot reads the stored settings. One host at a time per process: it owns the "LoadingScreen" template
// path while it lives.
//
// A scene whose load failed (a builder that threw on a broken asset) is kept as sceneLoadError(): the
// front end stops with it rather than play on without the scene. A save of the store that fails is
// logged as a warning once per failure and said through GameSettings::m_onSaveFailed, for the screens
// to show; the store keeps the values and retries at the next save.
class GameHost {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit GameHost(GameHostOptions options = {});
    // Unloads the scenes, then ends the container's services, then the engine.
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    engine::Engine& engine() { return engine_; }
    const engine::Engine& engine() const { return engine_; }
    engine::di::Container& project() { return *project_; }
    engine::SceneManager& sceneManager() { return *sceneManager_; }
    // Null in a headless run.
    engine::Renderer* renderer() const { return options_.renderer; }
    const content::WorldModels* models() const { return models_.get(); }
    game::SceneQueue& sceneQueue();
    // The run's sound, or null when it has none.
    GameAudio* audio() const { return audio_.get(); }

    void Frames(int count);
    // Steps until the race scene is open, the scene queue idle and the loading screen gone, as when
    // the player first sees the main menu. Throws std::runtime_error with the error as soon as a scene
    // load fails, when that takes more than maxFrames, or when the scene was built without its race
    // manager, HUD or result screen.
    content::RaceScene WaitForRaceScene(int maxFrames = 600);

    // The first scene load that failed, naming the scene and the cause; empty while none has.
    const std::string& sceneLoadError() const { return sceneLoadError_; }
    // Saves of the device store that failed while this host ran (the store's count).
    int failedSaveCount() const;

    // The result screen's continue, once the reward is paid: the race scene is reloaded through the
    // queue, replacing every open scene, without the loading screen.
    void RestartRace(const content::RaceScene& race);

private:
    // Keeps a template registered at a resource path while it lives.
    class TemplateRegistration {
    public:
        TemplateRegistration(std::string resourcePath, engine::Template original);
        ~TemplateRegistration();
        TemplateRegistration(const TemplateRegistration&) = delete;
        TemplateRegistration& operator=(const TemplateRegistration&) = delete;

    private:
        std::string resourcePath_;
    };

    void ReportFailedSaves();

    std::string sceneLoadError_;
    int reportedFailedSaves_ = 0;
    // Ended in reverse order: the scenes before the services they use, the services before the engine.
    GameHostOptions options_;
    engine::Engine engine_;
    game::SceneSingletons::EngineScope singletons_{engine_};
    // The presentation's models, animations and effects outlive the car templates and scenes that draw
    // them.
    std::unique_ptr<content::WorldModels> models_;
    std::unique_ptr<engine::AnimationLibrary> animations_;
    std::unique_ptr<engine::FxLibrary> effects_;
    std::unique_ptr<content::CarPresentationKit> presentation_;
    std::unique_ptr<content::RaceServices> raceServices_;
    std::unique_ptr<content::RaceLooks> looks_;
    // Outlives the container and the scenes, whose sources play through it.
    std::unique_ptr<GameAudio> audio_;
    std::unique_ptr<engine::di::Container> project_;
    std::unique_ptr<engine::SceneManager> sceneManager_;
    TemplateRegistration loadingScreen_;
};

}  // namespace host
