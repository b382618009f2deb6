/*
 * Carries out single scene loads and unloads by waiting for the scene manager's reports. Execute
 * registers listeners and starts the operation; the matching report clears the busy flag, drops
 * the listeners, calls the requester's callback and, last of all, hands control back through
 * CompleteCurrent. Cancel ends the wait without calling CompleteCurrent, since the queue drops a
 * cancelled action itself. The listeners come from weak_from_this, so an action that no shared_ptr
 * owns would never hear a report.
 */
#include "game/flow/QueueActions.h"

#include <fmt/format.h>

#include <utility>

#include "engine/di/Container.h"
#include "game/core/Log.h"
#include "game/flow/SceneQueue.h"

namespace game {

namespace {
const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

// --- LoadAction ---

LoadAction::LoadAction(std::string sceneName, engine::LoadSceneMode mode, bool isAsync,
                       SceneCallback onLoaded, CancelCallback onCanceled, ExtraBindings extraBindings,
                       bool needShowLoadingScreen)
    : _sceneName(std::move(sceneName)),
      _mode(mode),
      _isAsync(isAsync),
      _onLoaded(std::move(onLoaded)),
      _onCanceled(std::move(onCanceled)),
      _extraBindings(std::move(extraBindings)),
      _needShowLoadingScreen(needShowLoadingScreen) {
    Log::AssertIfTrue(_sceneName.empty(), "Invalid sceneName: " + _sceneName);
}

void LoadAction::Execute(SceneQueue& queue) {
    // Set before any listener exists, because StopListening and both completion paths go through
    // this pointer.
    _queue = &queue;
    Log::AssertIfTrue(_isLoading, "_isLoading is true");
    _isLoading = true;
    engine::SceneManager& manager = queue.sceneManager();
    // An unregistered scene would never report back and would hold the queue for good.
    if (!manager.IsRegistered(_sceneName)) {
        Log::Error("Scene to load is not registered: '" + _sceneName + "'");
        _isLoading = false;
        // The failure is told through the cancel callback, still inside Execute, and the queue may
        // already have started the next action when CompleteCurrent returns.
        if (_onCanceled) {
            _onCanceled();
        }
        queue.CompleteCurrent();  // may end this action
        return;
    }
    // Both listeners are registered before the load is requested, so a report made during the
    // request itself would still be heard.
    listener_ = manager.AddSceneLoadedListener(
        [weak = weak_from_this()](const engine::SceneHandle& scene, engine::LoadSceneMode mode) {
            if (const auto self = weak.lock()) {
                self->OnSceneLoaded(scene, mode);
            }
        });
    failListener_ = manager.AddSceneLoadFailedListener(
        [weak = weak_from_this()](const engine::SceneHandle& scene, const std::string& error) {
            if (const auto self = weak.lock()) {
                self->OnSceneLoadFailed(scene, error);
            }
        });
    manager.projectContainer().SetNextSceneExtraBindings(_extraBindings);
    if (_isAsync) {
        manager.LoadSceneAsync(_sceneName, _mode);
    } else {
        manager.LoadScene(_sceneName, _mode);
    }
}

void LoadAction::OnSceneLoaded(const engine::SceneHandle& scene, engine::LoadSceneMode mode) {
    Log::FormatInfo("OnSceneLoaded...: {}", scene.name());
    // The listener can hear of other loads, so path and mode must both match. An action waiting
    // for an Additive load of a path ignores a Single load of the same path and goes on waiting.
    if (scene.path() != _sceneName || mode != _mode) {
        Log::FormatInfo("OnSceneLoaded: invalid: {}", scene.name());
        return;
    }
    // The action stops listening before the callback runs, so a load reported from then on cannot
    // be taken for this one.
    _isLoading = false;
    StopListening();
    // This is only logged; the scene stays loaded and the action completes as usual.
    if (_extraBindings && _queue->sceneManager().GetSceneContainer(scene) == nullptr) {
        Log::Error("Extra bindings were passed into the scene '" + scene.path() +
                   "', which has no scene container");
    }
    // The action is still the queue's current one here, so a request made from the callback waits
    // until CompleteCurrent.
    if (_onLoaded) {
        _onLoaded(scene);
    }
    _queue->CompleteCurrent();  // may end this action
}

void LoadAction::OnSceneLoadFailed(const engine::SceneHandle& scene, const std::string& error) {
    // A failure report carries no mode, so the path and the busy flag decide.
    if (scene.path() != _sceneName || !_isLoading) {
        return;
    }
    // The scene manager has logged the error itself.
    Log::FormatInfo("LoadScene canceled: {}", error);
    _isLoading = false;
    StopListening();
    if (_onCanceled) {
        _onCanceled();
    }
    _queue->CompleteCurrent();  // may end this action
}

// For an action still waiting in the queue only the callback runs: it was never executed, so it
// has no listeners to remove and its _queue is still null.
void LoadAction::Cancel(SceneQueue&) {
    if (_isLoading) {
        _isLoading = false;
        StopListening();
    }
    if (_onCanceled) {
        _onCanceled();
    }
}

void LoadAction::ApplyToSceneLoadCount(std::string_view path, int& count) const {
    if (path == _sceneName) {
        ++count;
    }
}

// The ids double as the record of what is registered. They are reset after removal, so a second
// call does nothing, and before Execute both are empty, so the null _queue is not read.
void LoadAction::StopListening() {
    if (listener_) {
        _queue->sceneManager().RemoveSceneLoadedListener(*listener_);
        listener_.reset();
    }
    if (failListener_) {
        _queue->sceneManager().RemoveSceneLoadFailedListener(*failListener_);
        failListener_.reset();
    }
}

// --- UnloadAction ---

UnloadAction::UnloadAction(std::string scenePath, SceneCallback onUnloaded, CancelCallback onCanceled,
                           bool needShowLoadingScreen)
    : _sceneName(std::move(scenePath)),
      _onUnloaded(std::move(onUnloaded)),
      _onCanceled(std::move(onCanceled)),
      _needShowLoadingScreen(needShowLoadingScreen) {
    Log::AssertIfTrue(_sceneName->empty(), "Invalid sceneName: " + *_sceneName);
}

UnloadAction::UnloadAction(engine::SceneHandle scene, SceneCallback onUnloaded, CancelCallback onCanceled,
                           bool needShowLoadingScreen)
    : _scene(std::move(scene)),
      _onUnloaded(std::move(onUnloaded)),
      _onCanceled(std::move(onCanceled)),
      _needShowLoadingScreen(needShowLoadingScreen) {
    // Checks _scene and not the parameter, which has been moved from. An invalid handle is only
    // logged here; Execute meets it again in StartUnload.
    if (!_scene.IsValid() || _scene.name().empty() || _scene.path().empty()) {
        Log::Error("Scene is not valid: name=" + _scene.name() + "; path=" + _scene.path());
    }
}

void UnloadAction::Execute(SceneQueue& queue) {
    _queue = &queue;
    Log::AssertIfTrue(_isUnloading, "_isUnloading is true");
    _isUnloading = true;
    engine::SceneManager& manager = queue.sceneManager();
    // Registered before the unload starts; if the start fails, Complete removes it again.
    listener_ = manager.AddSceneUnloadedListener([weak = weak_from_this()](const engine::SceneHandle& scene) {
        if (const auto self = weak.lock()) {
            self->OnSceneUnloaded(scene);
        }
    });
    const std::optional<std::string> failure = StartUnload(manager);
    if (!failure) {
        return;
    }
    // A scene that cannot be unloaded ends through _onUnloaded and not through the cancel
    // callback, and the queue moves on.
    Log::Error(*failure);
    Complete(_scene);  // with the invalid handle
}

std::optional<std::string> UnloadAction::StartUnload(engine::SceneManager& manager) {
    if (_sceneName) {
        Log::FormatInfo("StartUnloadingScene: {}", *_sceneName);
        // The path is resolved only when the action runs, so a scene loaded by an earlier action
        // in the queue is found. With a load and an unload of the same path queued together, the
        // handle does not exist until the load is done.
        _scene = manager.GetSceneByPath(*_sceneName);
        // The manager refuses a scene that is still opening or already unloading.
        if (_scene.IsValid() && manager.UnloadSceneAsync(_scene) != nullptr) {
            return std::nullopt;
        }
        return "Scene to unload is invalid; path: '" + *_sceneName + "'";
    }
    Log::FormatInfo("StartUnloadingScene: {}", _scene.name());
    if (_scene.IsValid() && manager.UnloadSceneAsync(_scene) != nullptr) {
        return std::nullopt;
    }
    return "Scene to unload is invalid; name: '" + _scene.name() + "'; path: '" + _scene.path() + "'; " +
           fmt::format("isLoaded: {0}; ", TrueFalse(_scene.isLoaded())) +
           fmt::format("unloadSceneName:'{0}'", _scene.name());
}

void UnloadAction::OnSceneUnloaded(const engine::SceneHandle& scene) {
    Log::FormatInfo("OnSceneUnloaded: scene.name: {}", scene.name());
    // The handle names the very load being ended, also when several open scenes share a path.
    if (!(scene == _scene)) {
        if (_sceneName) {
            Log::FormatInfo("other scene: _Current.m_sceneName: {}", *_sceneName);
        } else {
            Log::FormatInfo("other scene: _Current.m_scene.name: {}", _scene.name());
        }
        return;
    }
    Complete(scene);
}

// The common end of a reported unload and of a failed start. The listener goes before the callback
// runs, so later unloads no longer reach this action.
void UnloadAction::Complete(const engine::SceneHandle& scene) {
    _isUnloading = false;
    StopListening();
    if (_onUnloaded) {
        _onUnloaded(scene);
    }
    _queue->CompleteCurrent();  // may end this action
}

void UnloadAction::Cancel(SceneQueue&) {
    if (_isUnloading) {
        _isUnloading = false;
        StopListening();
    }
    if (_onCanceled) {
        _onCanceled();
    }
}

void UnloadAction::ApplyToSceneLoadCount(std::string_view path, int& count) const {
    // An action made from a handle has no _sceneName, so the handle's own path is compared.
    const std::string& own = _sceneName ? *_sceneName : _scene.path();
    if (path == own) {
        --count;
    }
}

void UnloadAction::StopListening() {
    if (listener_) {
        _queue->sceneManager().RemoveSceneUnloadedListener(*listener_);
        listener_.reset();
    }
}

}  // namespace game
