/*
 * Runs scene loads and unloads as queued operations that a per-frame engine hook completes. A
 * request creates or marks a SceneRecord and queues a SceneOperation; Advance takes operations
 * from the front once their frame has come, builds or unloads the scene, calls the listeners and
 * then finishes the operation. Handles and AsyncOperation objects share the records and
 * operations, so they stay readable after the manager has dropped them. Ending a scene is spread
 * over frames: its container waits in a retired list until the next Advance, because the objects
 * may still use its services.
 */
#include "engine/scene/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory_resource>
#include <stdexcept>
#include <utility>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace detail {

// The state normally goes Opening, Loaded, Unloading, Unloaded. A failed build goes from Opening
// straight to Unloaded, and a single load takes other scenes from Loaded to Unloaded without a
// request of their own. The engine scene pointer is set from the start of the build until the
// unload.
struct SceneRecord {
    enum class State { Opening, Loaded, Unloading, Unloaded };
    std::string name;
    std::string path;
    State state = State::Opening;
    Scene* scene = nullptr;
    std::unique_ptr<di::Container> container;
    bool persistent = false;
};

// Shared by the queue and by the AsyncOperation given to the caller. requestedAt and readyAt count
// Advance calls, not time. The builder is a copy, so the operation doesn't depend on the registry
// entry.
struct SceneOperation {
    bool isLoad = true;
    std::shared_ptr<SceneRecord> record;
    LoadSceneMode mode = LoadSceneMode::Single;
    SceneBuilder builder;
    int requestedAt = 0;
    int readyAt = 0;
    float progress = 0.0f;
    bool othersUnloaded = false;  // a single load has ended the other scenes
    bool done = false;
    std::string error;  // a load whose build failed
    std::vector<std::function<void(AsyncOperation&)>> completed;
};

template <class... Args>
void ListenerList<Args...>::Remove(Id id) {
    for (Item& item : items_) {
        if (item.id == id) {
            // During a call the item is only emptied, since erasing it would shift the indices
            // that Call is walking. The outermost Call erases it at its end.
            item.call = nullptr;
        }
    }
    if (calling_ == 0) {
        std::erase_if(items_, [](const Item& item) { return !item.call; });
    }
}

template <class... Args>
void ListenerList<Args...>::Call(const Args&... args) {
    ++calling_;
    // The count is taken once, so listeners added during this call lie beyond it and wait for the
    // next one. Nested calls raise calling_ further, and no item is erased until it is back to 0.
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!items_[i].call) {
            continue;
        }
        // Held: the listener may add listeners, which can move the list, or remove itself.
        const std::shared_ptr<const std::function<void(Args...)>> call = items_[i].call;
        try {
            (*call)(args...);
        } catch (const std::exception& e) {
            log::Error(fmt::format("A scene listener failed: {}", e.what()));
        }
    }
    if (--calling_ == 0) {
        std::erase_if(items_, [](const Item& item) { return !item.call; });
    }
}

// The bodies of Remove and Call are in this source file, so each argument list in use needs an
// explicit instantiation here, or other files fail to link.
template class ListenerList<SceneHandle, LoadSceneMode>;
template class ListenerList<SceneHandle>;
template class ListenerList<SceneHandle, std::string>;

}  // namespace detail

using State = detail::SceneRecord::State;

namespace {
// name() and path() return references, so a handle that refers to nothing needs a string with
// static lifetime to return.
const std::string kEmpty;
constexpr std::string_view kPathPrefix = "Assets/";
constexpr std::string_view kPathSuffix = ".orvane";
constexpr float kProgressBeforeDone = 0.9f;

bool IsScenePath(std::string_view path) {
    // The size must exceed both parts together, 7 + 7 characters, so "Assets/.orvane" is refused
    // for having no name. Subfolders pass: "Assets/Levels/Intro.orvane" is a scene path.
    return path.size() > kPathPrefix.size() + kPathSuffix.size() && path.starts_with(kPathPrefix) &&
           path.ends_with(kPathSuffix);
}
}  // namespace

// --- SceneHandle ---

const std::string& SceneHandle::name() const {
    return record_ ? record_->name : kEmpty;
}
const std::string& SceneHandle::path() const {
    return record_ ? record_->path : kEmpty;
}
bool SceneHandle::IsValid() const {
    return record_ && record_->state != State::Unloaded;
}
bool SceneHandle::isLoaded() const {
    return record_ && record_->state == State::Loaded;
}
bool SceneHandle::isPersistent() const {
    return record_ && record_->persistent;
}
Scene* SceneHandle::scene() const {
    // An unloaded scene gives nullptr through IsValid; one still waiting to be built gives nullptr
    // because its record has no scene yet.
    return IsValid() ? record_->scene : nullptr;
}

// --- AsyncOperation ---

bool AsyncOperation::isDone() const {
    return operation_->done;
}
float AsyncOperation::progress() const {
    return operation_->progress;
}
SceneHandle AsyncOperation::scene() const {
    return SceneHandle(operation_->record);
}
bool AsyncOperation::failed() const {
    return !operation_->error.empty();
}
const std::string& AsyncOperation::error() const {
    return operation_->error;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (operation_->done) {
        // Runs inside the caller here, so an exception from the callback reaches the caller; one
        // thrown from Finish is logged instead.
        callback(*this);
    } else {
        operation_->completed.push_back(std::move(callback));
    }
}

// --- SceneManager ---

SceneManager::SceneManager(Engine& engine, di::Container& projectContainer)
    : engine_(engine), project_(projectContainer), persistent_(std::make_shared<detail::SceneRecord>()) {
    // The persistent scene gets a record of its own that is never put in scenes_. That keeps it
    // out of sceneCount and GetSceneAt, and out of reach of UnloadOthers.
    persistent_->name = engine.persistentScene().name();
    persistent_->path = engine.persistentScene().path();
    persistent_->state = State::Loaded;
    persistent_->scene = &engine.persistentScene();
    persistent_->persistent = true;
    frameHook_ = engine.AddFrameHook([this] { Advance(); });
}

SceneManager::~SceneManager() {
    // The hook captures this, so it is removed before anything is torn down.
    engine_.RemoveFrameHook(frameHook_);
    const std::vector<Scene*> open = engine_.scenes();
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        detail::SceneRecord& record = **it;
        // The engine's list is checked first, so that UnloadScene is called only for scenes the
        // engine still has. Scenes go in the reverse of the order in which they were requested.
        if (record.scene != nullptr && std::find(open.begin(), open.end(), record.scene) != open.end()) {
            engine_.UnloadScene(*record.scene);
        }
        record.scene = nullptr;
        // Handles can outlive the manager through their shared records; the cleared pointer and
        // the Unloaded state make them report an invalid scene.
        record.state = State::Unloaded;
        record.container.reset();
    }
    persistent_->scene = nullptr;
    persistent_->state = State::Unloaded;
}

std::string SceneManager::ScenePath(std::string_view name) {
    return fmt::format("{}{}{}", kPathPrefix, name, kPathSuffix);
}

std::string SceneManager::SceneName(std::string_view path) {
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos) {
        // "Assets/Levels/Intro.orvane" becomes "Intro.orvane" here and "Intro" below. Without a
        // dot, rfind gives npos and the whole file name is kept.
        path.remove_prefix(slash + 1);
    }
    return std::string(path.substr(0, path.rfind('.')));
}

void SceneManager::RegisterScene(std::string path, SceneBuilder builder) {
    if (!IsScenePath(path)) {
        throw std::invalid_argument(fmt::format(
            "RegisterScene: '{}' is not a scene path of the form \"Assets/<name>.orvane\"", path));
    }
    if (builders_.contains(path)) {
        throw std::logic_error(fmt::format("RegisterScene: a scene is registered under '{}' already", path));
    }
    builders_.emplace(std::move(path), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view path) const {
    return builders_.find(path) != builders_.end();
}

void SceneManager::LoadScene(std::string_view path, LoadSceneMode mode) {
    RequestLoad(path, mode, kLoadFrames);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view path, LoadSceneMode mode) {
    auto operation = RequestLoad(path, mode, kBackgroundLoadFrames);
    return operation ? std::shared_ptr<AsyncOperation>(new AsyncOperation(operation)) : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const SceneHandle& scene) {
    // The lookup gives the manager's own modifiable record; a handle that is empty, unloaded or
    // from another manager gives null and ends in the error below.
    std::shared_ptr<detail::SceneRecord> record = FindRecord(scene);
    if (!record || record->state != State::Loaded || record->persistent) {
        log::Error(
            fmt::format("Scene '{}' ({}) cannot be unloaded: {}", scene.name(), scene.path(),
                        record && record->persistent ? "it is the persistent scene" : "it is not loaded"));
        return nullptr;
    }
    return std::shared_ptr<AsyncOperation>(new AsyncOperation(RequestUnload(record)));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view path) {
    for (const auto& record : scenes_) {
        // Records that are opening or already unloading are passed over, so with two loads of one
        // path a second call unloads the second scene.
        if (record->path == path && record->state == State::Loaded) {
            return std::shared_ptr<AsyncOperation>(new AsyncOperation(RequestUnload(record)));
        }
    }
    log::Error(fmt::format("Scene '{}' cannot be unloaded: no loaded scene has that path", path));
    return nullptr;
}

std::shared_ptr<detail::SceneOperation> SceneManager::RequestLoad(std::string_view path, LoadSceneMode mode,
                                                                  int frames) {
    const auto builder = builders_.find(path);
    if (builder == builders_.end()) {
        log::Error(fmt::format("Scene '{}' cannot be loaded: no scene is registered under that path", path));
        return nullptr;
    }
    // Records and operations come and go with every load, as the scenes' objects: in the object memory.
    auto record = std::allocate_shared<detail::SceneRecord>(
        std::pmr::polymorphic_allocator<detail::SceneRecord>(&ObjectMemory()));
    record->name = SceneName(path);
    record->path = std::string(path);
    // Listed at once in the Opening state, so sceneCount and GetSceneByPath see the scene before
    // it is built, and scenes_ keeps the order of requests.
    scenes_.push_back(record);

    auto operation = std::allocate_shared<detail::SceneOperation>(
        std::pmr::polymorphic_allocator<detail::SceneOperation>(&ObjectMemory()));
    operation->record = std::move(record);
    operation->mode = mode;
    operation->builder = builder->second;
    operation->requestedAt = frame_;
    // The earliest frame, not a promise: the queue completes in order. A background load requested
    // at frame 10 is ready at 13, and a plain load requested right after it, ready at 11, still
    // waits until 13.
    operation->readyAt = frame_ + frames;
    pending_.push_back(operation);
    return operation;
}

std::shared_ptr<detail::SceneOperation> SceneManager::RequestUnload(
    const std::shared_ptr<detail::SceneRecord>& record) {
    // Set at request time, so a second unload request for the same scene is refused while this one
    // waits.
    record->state = State::Unloading;
    auto operation = std::allocate_shared<detail::SceneOperation>(
        std::pmr::polymorphic_allocator<detail::SceneOperation>(&ObjectMemory()));
    operation->isLoad = false;
    operation->record = record;
    operation->requestedAt = frame_;
    operation->readyAt = frame_ + kBackgroundUnloadFrames;
    pending_.push_back(operation);
    return operation;
}

void SceneManager::Advance() {
    ++frame_;
    // The scenes unloaded last frame lost their objects at its end; now their services may go.
    retired_.clear();
    for (const auto& operation : pending_) {
        const float elapsed = static_cast<float>(frame_ - operation->requestedAt);
        const float frames = static_cast<float>(operation->readyAt - operation->requestedAt);
        // A background load shows 1/3, then 2/3, and is held at 0.9 from its ready frame until
        // Finish sets 1. The divisor is never 0, as each kind of request waits at least one frame.
        operation->progress = std::min(elapsed / frames, kProgressBeforeDone);
    }
    // Requests made while completing wait for a later frame, as their readyAt lies ahead.
    while (!pending_.empty() && pending_.front()->readyAt <= frame_) {
        // A copy of the pointer, as popping the queue drops its reference while the operation is
        // still in use below.
        const std::shared_ptr<detail::SceneOperation> operation = pending_.front();
        if (operation->isLoad && operation->mode == LoadSceneMode::Single && !operation->othersUnloaded) {
            // Set before returning, since the operation stays at the front of the queue: the next
            // Advance meets it again and must go on to build instead of unloading once more.
            operation->othersUnloaded = true;
            // The old objects end at the end of this frame; the new scene wakes on the next one.
            if (UnloadOthers(operation->record)) {
                return;
            }
        }
        pending_.pop_front();
        if (operation->isLoad) {
            // An additive load becomes the active scene only when there is none.
            if (BuildScene(*operation, operation->mode == LoadSceneMode::Single || !active_)) {
                loaded_.Call(SceneHandle(operation->record), operation->mode);
            } else {
                failed_.Call(SceneHandle(operation->record), operation->error);
            }
        } else if (operation->record->state == State::Unloading) {
            // A single load queued earlier may have unloaded this scene already. Its state is then
            // Unloaded, this step is skipped and the operation still finishes.
            UnloadNow(operation->record);
        }
        Finish(operation);
    }
}

bool SceneManager::UnloadOthers(const std::shared_ptr<detail::SceneRecord>& keep) {
    bool any = false;
    // A copy: unloading edits the list.
    const std::pmr::vector<std::shared_ptr<detail::SceneRecord>> all(scenes_.begin(), scenes_.end(),
                                                                     &ObjectMemory());
    for (const auto& other : all) {
        // Scenes still Opening are left alone: they have nothing built yet, and their own loads
        // are still in the queue.
        if (other != keep && (other->state == State::Loaded || other->state == State::Unloading)) {
            UnloadNow(other);
            any = true;
        }
    }
    return any;
}

bool SceneManager::BuildScene(detail::SceneOperation& operation, bool makeActive) {
    const std::shared_ptr<detail::SceneRecord>& record = operation.record;
    Scene& scene = engine_.CreateScene(record->name, record->path);
    // Set before the builder runs, so HandleOf already recognises the scene while it is being
    // built.
    record->scene = &scene;
    // Awake and OnEnable wait for the end of this block, after every component has been injected.
    Engine::AwakeBatch awakeAfterInjection(engine_);
    try {
        // Made first, so that the extra bindings of this load are never left for another scene.
        record->container = project_.CreateSceneContainer();
        operation.builder(scene);
        const auto installers = installers_.Borrow();
        // Inactive objects are included, so an installer's bindings count even when its object is
        // switched off. All installers run before the container starts, and injection comes last,
        // when the bindings are complete.
        scene.FindObjectsOfType<di::Installer>(true, *installers);
        for (di::Installer* installer : *installers) {
            record->container->Install(*installer);
        }
        record->container->Start();
        record->container->InjectScene(scene);
    } catch (const std::exception& e) {
        // This text is also what makes AsyncOperation::failed() true.
        operation.error = fmt::format("Scene '{}' failed to build: {}", record->path, e.what());
        log::Error(operation.error);
        // Nothing of a half-built scene may wake: its objects are switched off before the awake
        // batch ends, then go with the scene at the end of the frame, and its container after.
        for (SceneObject* root : scene.GetRootObjects()) {
            root->SetActive(false);
        }
        record->scene = nullptr;
        record->state = State::Unloaded;
        // Here record refers to the operation's pointer, not to an element of scenes_, so it stays
        // valid through the erase.
        std::erase(scenes_, record);
        engine_.UnloadScene(scene);
        if (record->container) {
            retired_.push_back(std::move(record->container));
        }
        return false;
    }
    record->state = State::Loaded;
    if (makeActive) {
        active_ = record;
    }
    return true;
}

void SceneManager::UnloadNow(const std::shared_ptr<detail::SceneRecord>& record) {
    // The record is cleared and unlisted before the engine or the listeners are called, so code
    // they run already sees the scene as gone. The caller must pass a pointer held outside
    // scenes_, because the erase below would otherwise change the one referred to.
    Scene* scene = std::exchange(record->scene, nullptr);
    record->state = State::Unloaded;
    std::erase(scenes_, record);
    if (active_ == record) {
        const auto next = std::find_if(scenes_.begin(), scenes_.end(),
                                       [](const auto& open) { return open->state == State::Loaded; });
        // The earliest requested scene that is loaded takes over, or none. When a single load
        // replaces A (active) and B, active_ moves to B as A goes, then to null as B goes, until
        // the new scene is built.
        active_ = next != scenes_.end() ? *next : nullptr;
    }
    // Inside a frame the engine ends the objects (OnDisable, OnDestroy) at its end; their container
    // is disposed on the next frame, so they can still use their services until then.
    engine_.UnloadScene(*scene);
    if (record->container) {
        retired_.push_back(std::move(record->container));
    }
    unloaded_.Call(SceneHandle(record));
}

void SceneManager::Finish(const std::shared_ptr<detail::SceneOperation>& operation) {
    // Done is set before the callbacks run, so a callback that calls OnCompleted again has the new
    // one run at once. The list is moved out first, so each callback is called once.
    operation->done = true;
    operation->progress = 1.0f;
    AsyncOperation handle(operation);
    for (const auto& callback : std::exchange(operation->completed, {})) {
        try {
            callback(handle);
        } catch (const std::exception& e) {
            log::Error(fmt::format("A scene operation callback failed: {}", e.what()));
        }
    }
}

SceneManager::ListenerId SceneManager::AddSceneLoadedListener(
    std::function<void(SceneHandle, LoadSceneMode)> listener) {
    return loaded_.Add(std::move(listener));
}
void SceneManager::RemoveSceneLoadedListener(ListenerId id) {
    loaded_.Remove(id);
}
SceneManager::ListenerId SceneManager::AddSceneUnloadedListener(std::function<void(SceneHandle)> listener) {
    return unloaded_.Add(std::move(listener));
}
void SceneManager::RemoveSceneUnloadedListener(ListenerId id) {
    unloaded_.Remove(id);
}
SceneManager::ListenerId SceneManager::AddSceneLoadFailedListener(
    std::function<void(SceneHandle, std::string)> listener) {
    return failed_.Add(std::move(listener));
}
void SceneManager::RemoveSceneLoadFailedListener(ListenerId id) {
    failed_.Remove(id);
}

SceneHandle SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) {
        throw std::out_of_range(
            fmt::format("GetSceneAt: index {} outside 0 ... {}", index, sceneCount() - 1));
    }
    return SceneHandle(scenes_[static_cast<std::size_t>(index)]);
}

SceneHandle SceneManager::GetSceneByPath(std::string_view path) const {
    for (const auto& record : scenes_) {
        if (record->path == path) {
            return SceneHandle(record);
        }
    }
    return {};
}

SceneHandle SceneManager::GetActiveScene() const {
    return active_ ? SceneHandle(active_) : SceneHandle();
}

bool SceneManager::SetActiveScene(const SceneHandle& scene) {
    std::shared_ptr<detail::SceneRecord> record = FindRecord(scene);
    // Opening and unloading scenes are refused along with the persistent one, so active_ is only
    // ever given a loaded scene.
    if (!record || record->persistent || record->state != State::Loaded) {
        return false;
    }
    active_ = std::move(record);
    return true;
}

SceneHandle SceneManager::HandleOf(const Scene& scene) const {
    if (&scene == persistent_->scene) {
        return SceneHandle(persistent_);
    }
    for (const auto& record : scenes_) {
        if (record->scene == &scene) {
            return SceneHandle(record);
        }
    }
    return {};
}

SceneHandle SceneManager::persistentScene() const {
    return SceneHandle(persistent_);
}

void SceneManager::MarkPersistent(SceneObject& object) {
    engine_.MarkPersistent(object);
}

di::Container* SceneManager::GetSceneContainer(const SceneHandle& scene) const {
    const std::shared_ptr<detail::SceneRecord> record = FindRecord(scene);
    // The persistent scene's record never gets a container, so it gives nullptr as well.
    return record ? record->container.get() : nullptr;
}

std::shared_ptr<detail::SceneRecord> SceneManager::FindRecord(const SceneHandle& handle) const {
    if (!handle.IsValid()) {
        return nullptr;
    }
    if (handle.record_ == persistent_) {
        return persistent_;
    }
    // Handles hold pointers to const records; finding the same record in scenes_ gives the manager
    // one it may change, and proves that the scene is its own.
    const auto found = std::find(scenes_.begin(), scenes_.end(), handle.record_);
    return found != scenes_.end() ? *found : nullptr;
}

}  // namespace engine
