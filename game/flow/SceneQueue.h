#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/Message.h"
#include "game/flow/QueueActions.h"

namespace engine {
class Engine;
}

namespace game {

class LoadingScreenBase;

using ScenesCallback = std::function<void(const std::vector<engine::SceneHandle>&)>;

// The one way the game loads and unloads scenes. Requests run strictly one after another: the next
// starts only once the scene manager has reported the previous one done. An action may ask for the
// loading screen; the queue then shows it first, runs the action once it is fully shown, and hides
// it when the queue has run dry (unless m_manualHideLoadingScreen holds it up).
//
// Load requests name a scene by "Assets/<name>.orvane" path, or by bare name, which is rewritten to
// that path; unload requests must give the path form. Callbacks may be empty. A load's callback runs
// while its action is still the running one, so requests it makes queue up behind it.
//
// Bound once in the project container (SceneQueueInstaller); main thread only.
class SceneQueue {
public:
    // Resolves the engine and its scene manager.
    explicit SceneQueue(engine::di::Container& container);
    SceneQueue(engine::Engine& engine, engine::SceneManager& sceneManager);
    SceneQueue(const SceneQueue&) = delete;
    SceneQueue& operator=(const SceneQueue&) = delete;

    // Keeps the loading screen up after the last action until ManualHideLoadingScreen.
    bool m_manualHideLoadingScreen = false;
    // While an action runs, refuses every new request; the first request that finds the queue idle
    // clears it.
    bool m_disableLoadUnloadOnce = false;
    // Said right before each action starts.
    Message<> m_onBeforeExecute;
    // Said at the end of ClearQueue.
    Message<> m_onClear;

    void LoadScene(const std::string& sceneName, engine::LoadSceneMode mode, SceneCallback onLoaded = {},
                   CancelCallback onCanceled = {}, ExtraBindings extraBindings = {},
                   bool needShowLoadingScreen = true);
    void LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode mode, SceneCallback onLoaded = {},
                        CancelCallback onCanceled = {}, ExtraBindings extraBindings = {},
                        bool needShowLoadingScreen = true);
    // The first scene in `mode`, the others additively; onLoaded gets every scene once all have loaded,
    // in the order they completed; onCanceled is called once, at the first cancellation.
    void LoadMultipleScenes(const std::vector<std::string>& sceneNames, engine::LoadSceneMode mode,
                            ScenesCallback onLoaded = {}, CancelCallback onCanceled = {},
                            ExtraBindings extraBindings = {}, bool needShowLoadingScreen = true);
    void LoadMultipleScenesAsync(const std::vector<std::string>& sceneNames, engine::LoadSceneMode mode,
                                 ScenesCallback onLoaded = {}, ExtraBindings extraBindings = {},
                                 bool needShowLoadingScreen = true, CancelCallback onCanceled = {});
    void UnloadSceneAsync(const std::string& scenePath, SceneCallback onUnloaded = {},
                          bool needShowLoadingScreen = true, CancelCallback onCanceled = {});
    void UnloadSceneAsync(const engine::SceneHandle& scene, SceneCallback onUnloaded = {},
                          CancelCallback onCanceled = {}, bool needShowLoadingScreen = true);

    // Cancels the running action and then every waiting one, in order; the loading screen stays as it is.
    void ClearQueue();
    void ManualHideLoadingScreen();
    // No loading screen from now on.
    void DisableLoadAnimations() { _animationsDisabled = true; }

    bool IsDisabledLoadOrUnload();
    // Whether the scene will still be open after the waiting actions have run (the running one aside).
    bool IsUnloadable(std::string_view scenePath) const;
    bool IsSceneLoadedOrLoading(std::string_view scenePath) const;
    bool IsLoadingSingleMode() const;
    bool m_queueIsEmpty() const { return _loadQueue.empty() && _current == nullptr; }
    bool m_isLoadingScreenAcive() const;

    // The scene that scene loads leave alone.
    static engine::SceneHandle GetPersistentScene(const engine::SceneManager& sceneManager);

    void LogScenesInQueue() const;

    engine::SceneManager& sceneManager() const { return _sceneManager; }

private:
    friend class LoadAction;
    friend class UnloadAction;

    // The refusal test every request starts with; true when the request is refused.
    bool Refuse(const std::optional<std::string>& cancelText, const CancelCallback& onCanceled);
    void Enqueue(std::shared_ptr<IQueueAction> action);
    void CheckNext();
    void ExecuteCurrent();
    void OnLoadingScreenShowed();
    // Sets up _loadingScreen, or disables the animations for good when there is none to be had.
    void GetLoadingScreen();
    // Called by the running action once it is done (it may be destroyed by this call).
    void CompleteCurrent();

    engine::Engine& _engine;
    engine::SceneManager& _sceneManager;
    std::deque<std::shared_ptr<IQueueAction>> _loadQueue;
    std::shared_ptr<IQueueAction> _current;
    engine::Ref<LoadingScreenBase> _loadingScreen;
    // Waits for the loading screen to be shown before the current action runs.
    Subscription _onShowComplete;
    bool _clearing = false;
    bool _animationsDisabled = false;
    static inline std::optional<engine::SceneHandle> _PersistentScene;
};

// Binds the SceneQueue, created when first needed.
class SceneQueueInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game
