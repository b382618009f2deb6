#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/SceneManager.h"

namespace engine::di {
class Container;
}

namespace game {

class SceneQueue;

using SceneCallback = std::function<void(const engine::SceneHandle&)>;
using CancelCallback = std::function<void()>;
using ExtraBindings = std::function<void(engine::di::Container&)>;

// One request waiting in (or run by) the scene queue. An action completes on a later frame, when the
// scene manager reports its scene loaded or unloaded, and then hands the queue on to the next one.
class IQueueAction {
public:
    virtual ~IQueueAction() = default;
    virtual void Execute(SceneQueue& queue) = 0;
    // Stops waiting for the scene manager (an operation already started goes on) and calls the
    // action's cancel callback.
    virtual void Cancel(SceneQueue& queue) = 0;
    virtual bool NeedsShowingLoadingScreen() const = 0;
    // What the action will do to the number of open scenes with that path: a load adds one, an unload
    // takes one away.
    virtual void ApplyToSceneLoadCount(std::string_view path, int& count) const = 0;
    virtual bool IsLoading(std::string_view path) const = 0;
    // For the log: "+ <path>" or "- <path>".
    virtual std::string ToString() const = 0;
};

// Loads one scene by path. The manager's listener holds the action weakly, so a queue that goes away
// with an action running leaves nothing behind that could call into it.
class LoadAction final : public IQueueAction, public std::enable_shared_from_this<LoadAction> {
public:
    LoadAction(std::string sceneName, engine::LoadSceneMode mode, bool isAsync, SceneCallback onLoaded,
               CancelCallback onCanceled, ExtraBindings extraBindings, bool needShowLoadingScreen);

    engine::LoadSceneMode m_mode() const { return _mode; }

    void Execute(SceneQueue& queue) override;
    void Cancel(SceneQueue& queue) override;
    bool NeedsShowingLoadingScreen() const override { return _needShowLoadingScreen; }
    void ApplyToSceneLoadCount(std::string_view path, int& count) const override;
    bool IsLoading(std::string_view path) const override { return path == _sceneName; }
    std::string ToString() const override { return "+ " + _sceneName; }

private:
    void OnSceneLoaded(const engine::SceneHandle& scene, engine::LoadSceneMode mode);
    // A scene that failed to build ends the action through its cancel path.
    void OnSceneLoadFailed(const engine::SceneHandle& scene, const std::string& error);
    void StopListening();

    std::string _sceneName;
    engine::LoadSceneMode _mode;
    bool _isAsync;
    SceneCallback _onLoaded;
    CancelCallback _onCanceled;
    ExtraBindings _extraBindings;
    bool _needShowLoadingScreen;
    SceneQueue* _queue = nullptr;
    bool _isLoading = false;
    std::optional<engine::SceneManager::ListenerId> listener_;
    std::optional<engine::SceneManager::ListenerId> failListener_;
};

// Unloads one scene in the background, named by path or by handle.
class UnloadAction final : public IQueueAction, public std::enable_shared_from_this<UnloadAction> {
public:
    UnloadAction(std::string scenePath, SceneCallback onUnloaded, CancelCallback onCanceled,
                 bool needShowLoadingScreen);
    UnloadAction(engine::SceneHandle scene, SceneCallback onUnloaded, CancelCallback onCanceled,
                 bool needShowLoadingScreen);

    void Execute(SceneQueue& queue) override;
    void Cancel(SceneQueue& queue) override;
    bool NeedsShowingLoadingScreen() const override { return _needShowLoadingScreen; }
    void ApplyToSceneLoadCount(std::string_view path, int& count) const override;
    bool IsLoading(std::string_view) const override { return false; }
    std::string ToString() const override { return "- " + _sceneName.value_or(""); }

private:
    // The manager's unload of the scene, or the failure text when it cannot be unloaded.
    std::optional<std::string> StartUnload(engine::SceneManager& manager);
    void OnSceneUnloaded(const engine::SceneHandle& scene);
    void Complete(const engine::SceneHandle& scene);
    void StopListening();

    std::optional<std::string> _sceneName;
    // The scene being unloaded: the given handle, or the one found by path once the action runs.
    engine::SceneHandle _scene;
    SceneCallback _onUnloaded;
    CancelCallback _onCanceled;
    bool _needShowLoadingScreen;
    SceneQueue* _queue = nullptr;
    bool _isUnloading = false;
    std::optional<engine::SceneManager::ListenerId> listener_;
};

}  // namespace game
