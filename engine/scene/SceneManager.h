#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/util/ObjectMemory.h"
#include "engine/util/ScratchVectors.h"

namespace engine {

class Component;
class Engine;
class Scene;
class SceneObject;
namespace di {
class Container;
class Installer;
}  // namespace di

// Single: the loaded scene replaces every open scene (the persistent one stays). Additive: it joins them.
enum class LoadSceneMode { Single, Additive };

namespace detail {
struct SceneRecord;
struct SceneOperation;

// Listeners called in the order added. One removed during a call is not called any more; one added
// during a call waits for the next one. An exception from a listener is logged and the others go on.
template <class... Args>
class ListenerList {
public:
    using Id = std::uint64_t;
    Id Add(std::function<void(Args...)> listener) {
        // Shared, so a call holds its listener without copying it (a copy may allocate); in the object
        // memory, as the scene loads that add and remove them.
        using Call = std::function<void(Args...)>;
        std::shared_ptr<const Call> held;
        if (listener) {
            held = std::allocate_shared<const Call>(std::pmr::polymorphic_allocator<Call>(&ObjectMemory()),
                                                    std::move(listener));
        }
        items_.push_back({++lastId_, std::move(held)});
        return lastId_;
    }
    void Remove(Id id);
    void Call(const Args&... args);

private:
    struct Item {
        Id id;
        std::shared_ptr<const std::function<void(Args...)>> call;  // empty once removed
    };
    std::vector<Item> items_;
    Id lastId_ = 0;
    int calling_ = 0;
};
}  // namespace detail

// The manager's reference to one scene. It stays readable after the scene is gone: name and path
// keep their values, IsValid() and isLoaded() turn false. Two handles are equal when they refer to
// the same load of a scene.
class SceneHandle {
public:
    SceneHandle() = default;

    // Empty for a handle that refers to nothing.
    const std::string& name() const;
    const std::string& path() const;
    // Open or opening, and not unloaded yet.
    bool IsValid() const;
    // Built, and no unload has begun.
    bool isLoaded() const;
    bool isPersistent() const;
    // The engine's scene while it is built and not unloaded, else nullptr.
    Scene* scene() const;

    friend bool operator==(const SceneHandle& a, const SceneHandle& b) { return a.record_ == b.record_; }

private:
    friend class SceneManager;
    friend class AsyncOperation;
    explicit SceneHandle(std::shared_ptr<const detail::SceneRecord> record) : record_(std::move(record)) {}
    std::shared_ptr<const detail::SceneRecord> record_;
};

// A load or unload running over frames.
class AsyncOperation {
public:
    bool isDone() const;
    // 0 when requested, rising with each frame, 1 when done.
    float progress() const;
    // The scene loaded or unloaded.
    SceneHandle scene() const;
    // A load whose scene failed to build: done, and the scene is not loaded.
    bool failed() const;
    // What went wrong, naming the scene's path; empty unless failed.
    const std::string& error() const;
    // Called once when the operation is done, after the scene-loaded or scene-unloaded listeners;
    // at once when it is done already.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class SceneManager;
    explicit AsyncOperation(std::shared_ptr<detail::SceneOperation> operation)
        : operation_(std::move(operation)) {}
    std::shared_ptr<detail::SceneOperation> operation_;
};

// Builds a scene's objects and components; registered by content code under the scene's path.
using SceneBuilder = std::function<void(Scene&)>;

// Loads and unloads the registered scenes over frames, on the engine's main thread.
//
// Requests complete in the order made, a load on the next frame (a background load a few frames
// later), a background unload two frames later. A single load first unloads every other open
// scene; when there were any, it completes one frame later, once their objects have ended.
// Completing a load: the scene is created and gets a scene container under the project container,
// holding the extra bindings set with Container::SetNextSceneExtraBindings, then the bindings of
// every scene component that is a di::Installer; the container starts, every component of the
// scene is injected, and only then do the components get Awake and OnEnable. The scene-loaded
// listeners follow, then the operation's completion callbacks.
// A builder (or an installer, or an injection) that throws leaves no half-built scene behind: what was
// built is unloaded before any of it wakes, the error is logged with the scene's path, the scene is
// never marked loaded, and instead of the scene-loaded listeners the load-failed listeners are
// called (the operation completes as failed).
// Unloading: the scene leaves the scene list and the unloaded listeners are called; the engine
// ends its objects (OnDisable, OnDestroy) at the end of the frame, and its container is disposed
// on the next frame, so the objects can use their services to the last.
//
// Scenes must be loaded and unloaded through the manager, not the engine directly. Objects marked
// persistent keep whatever they were injected with from their first scene's container; give them
// project services only.
class SceneManager {
public:
    using ListenerId = std::uint64_t;
    // Frames after the request at which each kind of operation completes (a single load that
    // replaces open scenes takes one more).
    static constexpr int kLoadFrames = 1;
    static constexpr int kBackgroundLoadFrames = 3;
    static constexpr int kBackgroundUnloadFrames = 2;

    // The engine and the project container must outlive the manager, which advances from one of the
    // engine's frame hooks.
    SceneManager(Engine& engine, di::Container& projectContainer);
    // Unloads the scenes it loaded and disposes their containers.
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // "Assets/" + name + ".orvane".
    static std::string ScenePath(std::string_view name);
    // The name of the scene at a path: the file name without its extension.
    static std::string SceneName(std::string_view path);

    // Throws std::invalid_argument unless the path has the form "Assets/<name>.orvane", and
    // std::logic_error when a scene is registered under it already.
    void RegisterScene(std::string path, SceneBuilder builder);
    bool IsRegistered(std::string_view path) const;

    // An unregistered path logs an error and loads nothing (LoadSceneAsync then returns nullptr).
    void LoadScene(std::string_view path, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view path,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // A scene that is not built, already unloading, or the persistent scene logs an error and
    // returns nullptr. By path: the first open scene with that path.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const SceneHandle& scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view path);

    ListenerId AddSceneLoadedListener(std::function<void(SceneHandle, LoadSceneMode)> listener);
    void RemoveSceneLoadedListener(ListenerId id);
    ListenerId AddSceneUnloadedListener(std::function<void(SceneHandle)> listener);
    void RemoveSceneUnloadedListener(ListenerId id);
    // The scene (no longer valid) and the error text.
    ListenerId AddSceneLoadFailedListener(std::function<void(SceneHandle, std::string)> listener);
    void RemoveSceneLoadFailedListener(ListenerId id);

    // The scenes open or opening, in the order their loads were requested; without the persistent one.
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // Throws std::out_of_range.
    SceneHandle GetSceneAt(int index) const;
    // The first open or opening scene with that path, else an invalid handle.
    SceneHandle GetSceneByPath(std::string_view path) const;
    // The scene a single load made, or the first scene loaded; invalid when none is loaded.
    SceneHandle GetActiveScene() const;
    // False (and nothing changes) unless the scene is loaded.
    bool SetActiveScene(const SceneHandle& scene);
    // The handle of an engine scene the manager built, or of the persistent scene; else invalid.
    SceneHandle HandleOf(const Scene& scene) const;
    SceneHandle persistentScene() const;
    // Moves the object's root with its tree into the persistent scene, which scene loads leave alone.
    void MarkPersistent(SceneObject& object);
    // The scene's container while the scene is loaded, else nullptr.
    di::Container* GetSceneContainer(const SceneHandle& scene) const;
    di::Container& projectContainer() const { return project_; }

private:
    // Completes the operations whose frame has come; once per frame.
    void Advance();

    std::shared_ptr<detail::SceneOperation> RequestLoad(std::string_view path, LoadSceneMode mode,
                                                        int frames);
    std::shared_ptr<detail::SceneOperation> RequestUnload(const std::shared_ptr<detail::SceneRecord>& record);
    bool UnloadOthers(const std::shared_ptr<detail::SceneRecord>& keep);
    // False, with the error in the operation, when the build failed and the scene is gone again.
    bool BuildScene(detail::SceneOperation& operation, bool makeActive);
    void UnloadNow(const std::shared_ptr<detail::SceneRecord>& record);
    void Finish(const std::shared_ptr<detail::SceneOperation>& operation);
    std::shared_ptr<detail::SceneRecord> FindRecord(const SceneHandle& handle) const;

    Engine& engine_;
    di::Container& project_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::shared_ptr<detail::SceneRecord>> scenes_;
    std::shared_ptr<detail::SceneRecord> persistent_;
    std::shared_ptr<detail::SceneRecord> active_;
    std::deque<std::shared_ptr<detail::SceneOperation>> pending_;
    // Containers of scenes unloaded this frame, disposed on the next one, after the engine has ended
    // the scenes' objects at the end of this one.
    std::vector<std::unique_ptr<di::Container>> retired_;
    detail::ListenerList<SceneHandle, LoadSceneMode> loaded_;
    detail::ListenerList<SceneHandle> unloaded_;
    detail::ListenerList<SceneHandle, std::string> failed_;
    ScratchVectors<di::Installer*> installers_;  // a building scene's, kept for the next load
    int frame_ = 0;                              // Advance calls so far
    std::uint64_t frameHook_ = 0;                // the engine's frame hook that advances it
};

}  // namespace engine
