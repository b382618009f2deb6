/*
 * Runs the frame and carries components through their lifecycle, from Awake to OnDestroy.
 * Activation, enabling and destruction all end in RefreshComponent, which compares the state a
 * component should have with the state it has and makes the calls in between. Work that cannot
 * happen at once waits in queues for starts, awakes, destructions and unloads, drained by Step, by
 * the outermost AwakeBatch or by UnloadScene. Callbacks can re-enter these methods, so state flags
 * are set before the call they stand for, and lists are moved aside or walked by index.
 */
#include "engine/scene/Engine.h"

#include "engine/debug/DebugLines.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace engine {

namespace {

// The creation number breaks ties because std::sort does not keep equal elements in order. With
// orders 0, 0 and -1 on components 7, 9 and 12, the result is 12, 7, 9.
bool RunsBefore(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) {
        return a->executionOrder() < b->executionOrder();
    }
    return a->instanceId() < b->instanceId();
}

// The subtree of root in pre-order.
void Collect(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    Transform& node = root.transform();
    for (int i = 0; i < node.childCount(); ++i) {
        Collect(node.GetChild(i).gameObject(), out);
    }
}

}  // namespace

// While the call runs, the raised depth makes busy() true, so an UnloadScene from inside it is
// deferred. Catching the exception here also lets the depth come down again after a failed call.
template <class Call>
void Engine::Guarded(Component& component, const char* what, Call&& call) {
    ++callbackDepth_;
    try {
        call();
    } catch (...) {
        ReportFailure(component, what);
    }
    --callbackDepth_;
}

// Must be called from inside a catch block: the bare throw re-raises the exception in flight to
// find its type, and with none in flight it would end the program.
void Engine::ReportFailure(const Component& component, const char* what) {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error(fmt::format("{} of a component on \"{}\" failed: {}", what, component.name(), e.what()),
                   &component.gameObject());
    } catch (...) {
        log::Error(fmt::format("{} of a component on \"{}\" failed", what, component.name()),
                   &component.gameObject());
    }
}

// routines_ is built from time_, so time_ has to stay declared before it in the class.
Engine::Engine() : routines_(time_), persistent_(new Scene(*this, "Persistent", {}, true)) {}

Engine::~Engine() {
    // Teardown callbacks may load or unload scenes; go on until nothing is left.
    while (!scenes_.empty() || !unloading_.empty() || persistent_->rootCount() > 0) {
        // The last loaded scene goes first. It leaves scenes_ before its objects are destroyed, so
        // lookups made in OnDisable or OnDestroy no longer find it.
        while (!scenes_.empty()) {
            std::unique_ptr<Scene> scene = std::move(scenes_.back());
            scenes_.pop_back();
            scene->loaded_ = false;
            DestroyScene(*scene);
        }
        FinishDeferredUnloads();
        // The deferred unloads just finished may have loaded a scene again; the persistent one
        // then waits for another round, so that it goes last.
        if (scenes_.empty()) {
            DestroyScene(*persistent_);
        }
    }
    pendingDestroy_.clear();
}

// --- the frame ---

void Engine::Step(float realDelta) {
    if (stepping_) {
        throw std::logic_error("Engine::Step was called from inside a frame");
    }
    stepping_ = true;
    // The hooks are not guarded, so an exception can leave Step. The destructor clears the flag
    // even then; otherwise each later Step would throw as nested.
    struct EndOfStep {
        bool& stepping;
        ~EndOfStep() { stepping = false; }
    } endOfStep{stepping_};

    const int fixedSteps = time_.BeginFrame(realDelta);
    if (inputHook_) {
        inputHook_();
    }
    RunFrameHooks();
    // Comes after the hooks, so components they created get Start before their first FixedUpdate
    // or Update.
    RunPendingStarts();
    for (int i = 0; i < fixedSteps; ++i) {
        time_.BeginFixedStep();
        updates_.fixedUpdate.ForEach([this](Component& c) {
            Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); });
            return c.wantsFixedUpdate_;
        });
        time_.EndFixedStep();
        // A component enabled in one fixed step gets Start before the next step, or before Update
        // after the last one. One enabled in Update or later waits for the next frame.
        RunPendingStarts();
    }
    updates_.update.ForEach([this](Component& c) {
        Guarded(c, "Update", [&] { c.Update(); });
        return c.wantsUpdate_;
    });
    routines_.ResumeAfterUpdate();
    updates_.lateUpdate.ForEach([this](Component& c) {
        Guarded(c, "LateUpdate", [&] { c.LateUpdate(); });
        return c.wantsLateUpdate_;
    });
    routines_.ResumeAtEndOfFrame();
    // Runs ahead of the render hook, so what was destroyed in this frame is no longer there to be
    // drawn.
    DestroyDue();
    if (renderHook_) {
        renderHook_();
    }
    // Debug lines stay for their duration of game time, and at least the frame they were drawn in.
    DebugLines::Expire(time_.deltaTime());
}

Engine::FrameHookId Engine::AddFrameHook(std::function<void()> hook) {
    const FrameHookId id = nextFrameHookId_++;
    frameHookRemoved_ = frameHookRemoved_ || !hook;
    frameHooks_.push_back({id, std::move(hook)});
    return id;
}

// Only empties the entry, since erasing it would shift the indexes that RunFrameHooks may be
// walking. An unknown id changes nothing.
void Engine::RemoveFrameHook(FrameHookId id) {
    for (FrameHook& entry : frameHooks_) {
        if (entry.id == id) {
            entry.hook = nullptr;
            frameHookRemoved_ = true;
        }
    }
}

void Engine::RunFrameHooks() {
    // The count is fixed up front: if the first of three hooks adds a fourth, the loop still ends
    // after three.
    const std::size_t count = frameHooks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (frameHooks_[i].hook) {
            // A hook may add others (the vector may move), so call through a fresh index each time.
            auto& hook = frameHooks_[i].hook;
            hook();
        }
    }
    if (frameHookRemoved_) {
        frameHookRemoved_ = false;
        std::erase_if(frameHooks_, [](const FrameHook& entry) { return !entry.hook; });
    }
}

// --- component states ---

void Engine::ComponentAdded(Component& component) {
    // The pending flag makes RefreshComponent return at once, so activating the object inside the
    // batch cannot wake the component early. The queue holds weak handles because the component
    // may be gone before the batch ends.
    if (awakeBatchDepth_ > 0) {
        component.awakePending_ = true;
        awakeQueue_.emplace_back(component);
        return;
    }
    RefreshComponent(component);
}

// Can be called at any time and does nothing when the state already fits. Awake needs only an
// active object, so a disabled component gets it too; OnEnable also needs enabled_.
void Engine::RefreshComponent(Component& c) {
    if (c.awakePending_ || c.destroyCalled_) {
        return;
    }
    const auto objectActive = [&c] { return c.object_->activeInHierarchy_ && !c.object_->destroying_; };
    if (!c.awakened_) {
        if (!objectActive() || c.dying_) {
            return;
        }
        c.awakened_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
    }
    // Worked out only after Awake, which may have disabled the component or deactivated its
    // object. If Awake already led to a nested refresh, live_ matches here and OnEnable is not
    // called twice.
    const bool live = objectActive() && c.enabled_ && !c.dying_ && !c.destroyCalled_;
    if (live == c.live_) {
        return;
    }
    c.live_ = live;
    if (live) {
        // A component enters the update lists only once Start has run. startQueued_ prevents a
        // second queue entry when it is disabled and enabled again before that.
        if (c.started_) {
            updates_.Insert(c);
        } else if (!c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(&c);
        }
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    } else {
        updates_.Remove(c);
        routines_.StopAll(c);
        Guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void Engine::RunPendingStartsNow() {
    while (!pendingStart_.empty()) {
        // Start may enable further components, which land in the emptied pendingStart_ and form
        // the next round. Sorting therefore holds within a round: a late arrival with a lower
        // order still runs after this one.
        startingNow_.swap(pendingStart_);
        std::sort(startingNow_.begin(), startingNow_.end(), RunsBefore);
        for (Component* c : startingNow_) {
            // Cleared before the check, so a component skipped because it was disabled is queued
            // again when it is next enabled.
            c->startQueued_ = false;
            if (!c->live_ || c->started_) {
                continue;
            }
            c->started_ = true;
            Guarded(*c, "Start", [&] { c->Start(); });
            // Start may have disabled its own component, which then must stay out of the update
            // lists.
            if (c->live_) {
                updates_.Insert(*c);
            }
        }
        startingNow_.clear();
    }
}

Engine::AwakeBatch::AwakeBatch(Engine& engine) : engine_(engine) {
    ++engine_.awakeBatchDepth_;
}

Engine::AwakeBatch::~AwakeBatch() {
    // The depth is already 0 during the flush, so a component added by one of its callbacks
    // outside a new batch is refreshed immediately.
    if (--engine_.awakeBatchDepth_ == 0) {
        engine_.FlushAwakeBatch();
    }
}

void Engine::FlushAwakeBatch() {
    // Batches begun by the calls below (a template instantiated in an Awake) queue in fresh
    // storage, taken from the object memory like the components it holds.
    std::pmr::vector<Ref<Component>> queue{&ObjectMemory()};
    // Both vectors are built on ObjectMemory(), and the swap relies on that: swapping pmr vectors
    // with unequal memory resources is undefined.
    queue.swap(awakeQueue_);
    // The queue's storage goes back for the next batch, unless the calls below began another.
    struct GiveBack {
        std::pmr::vector<Ref<Component>>& queue;
        std::pmr::vector<Ref<Component>>& awakeQueue;
        ~GiveBack() {
            queue.clear();
            if (awakeQueue.empty()) {
                awakeQueue.swap(queue);
            }
        }
    } giveBack{queue, awakeQueue_};
    // All flags are cleared before the first Awake. In a single pass, an Awake that activates a
    // later component would find it still pending and have no effect on it.
    for (const Ref<Component>& ref : queue) {
        if (Component* c = ref.get()) {
            c->awakePending_ = false;
        }
    }
    // The handle is read again because an earlier callback may have destroyed the component.
    for (const Ref<Component>& ref : queue) {
        if (Component* c = ref.get()) {
            RefreshComponent(*c);
        }
    }
}

void Engine::PropagateActivation(SceneObject& root) {
    const auto lease = subtrees_.Borrow();
    std::vector<SceneObject*>& subtree = *lease;
    Collect(root, subtree);
    // Callbacks may move objects of the list; each object's state comes from its current parent,
    // which comes earlier in pre-order.
    for (SceneObject* object : subtree) {
        const Transform* parent = object->transform_.parent_;
        const bool active = object->activeSelf_ && !object->destroying_ &&
                            (parent == nullptr || parent->gameObject().activeInHierarchy_);
        // Skips only this object's components. Its children have their own entries in the list and
        // are still checked.
        if (active == object->activeInHierarchy_) {
            continue;
        }
        object->activeInHierarchy_ = active;
        // Walks by index because a callback may add components to this object, and growth would
        // invalidate iterators.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            RefreshComponent(*object->components_[i]);
        }
    }
}

// --- scenes ---

Scene& Engine::CreateScene(std::string name, std::string path) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(*this, std::move(name), std::move(path), false)));
    return *scenes_.back();
}

void Engine::UnloadScene(Scene& scene) {
    if (scene.persistent_) {
        throw std::logic_error("the persistent scene cannot be unloaded");
    }
    const auto at =
        std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (at == scenes_.end()) {
        throw std::logic_error(fmt::format("scene \"{}\" is not loaded", scene.name()));
    }
    // Ownership moves to unloading_, which keeps the scene alive until its objects are destroyed,
    // either just below or in DestroyDue at the end of the frame.
    std::unique_ptr<Scene> owned = std::move(*at);
    scenes_.erase(at);
    owned->loaded_ = false;
    unloading_.push_back(std::move(owned));
    if (!busy()) {
        FinishDeferredUnloads();
    }
}

void Engine::FinishDeferredUnloads() {
    while (!unloading_.empty()) {
        // Taken off the list before it is destroyed, since a callback may unload another scene and
        // append to unloading_.
        std::unique_ptr<Scene> scene = std::move(unloading_.front());
        unloading_.erase(unloading_.begin());
        DestroyScene(*scene);
    }
}

void Engine::DestroyScene(Scene& scene) {
    // Reads the front anew each time: DestroyObjectNow takes the root out of the list, and
    // callbacks may add new roots.
    while (!scene.roots_.empty()) {
        DestroyObjectNow(scene.roots_.front()->gameObject());
    }
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> loaded;
    loaded.reserve(scenes_.size());
    for (const auto& scene : scenes_) {
        loaded.push_back(scene.get());
    }
    return loaded;
}

// With duplicate names the scene loaded first wins. The persistent scene is not searched.
Scene* Engine::FindSceneByName(std::string_view name) const {
    const auto at =
        std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->name() == name; });
    return at == scenes_.end() ? nullptr : at->get();
}

Scene* Engine::FindSceneByPath(std::string_view path) const {
    const auto at =
        std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->path() == path; });
    return at == scenes_.end() ? nullptr : at->get();
}

void Engine::MoveToScene(SceneObject& root, Scene& to) {
    const auto lease = subtrees_.Borrow();
    std::vector<SceneObject*>& subtree = *lease;
    Collect(root, subtree);
    for (SceneObject* object : subtree) {
        to.Adopt(object->scene_->Release(*object));
    }
}

void Engine::MarkPersistent(SceneObject& object) {
    Transform& root = object.transform().root();
    Scene& from = root.gameObject().scene();
    if (&from == persistent_.get()) {
        return;
    }
    // MoveToScene changes only who owns the objects, so the root's entry in the root lists is
    // moved by hand around it.
    std::erase(from.roots_, &root);
    MoveToScene(root.gameObject(), *persistent_);
    persistent_->roots_.push_back(&root);
}

// --- lookups ---

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    SceneObject* found = nullptr;
    ForEachScene([&](const Scene& scene) {
        found = scene.Find(nameOrPath);
        return found != nullptr;
    });
    return found;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    ForEachScene([&](const Scene& scene) {
        found = scene.FindWithTag(tag);
        return found != nullptr;
    });
    return found;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    ForEachScene([&](const Scene& scene) {
        for (SceneObject* object : scene.FindObjectsWithTag(tag)) {
            found.push_back(object);
        }
        return false;
    });
    return found;
}

// --- destruction ---

void Engine::ScheduleDestroy(PendingDestroy entry) {
    for (PendingDestroy& pending : pendingDestroy_) {
        if (pending.object == entry.object && pending.component == entry.component) {
            pending.due = std::min(pending.due, entry.due);
            return;
        }
    }
    pendingDestroy_.push_back(std::move(entry));
}

void Engine::DestroyDue() {
    if (pendingDestroy_.empty() && unloading_.empty()) {
        return;  // most frames
    }
    const double now = time_.timeAsDouble();
    bool destroyed = true;
    // Destruction callbacks may destroy more; those due go in the same frame.
    while (destroyed) {
        destroyed = false;
        destroyingNow_.clear();
        // Due entries move to destroyingNow_ first, so callbacks can schedule more in
        // pendingDestroy_ without disturbing a walk. At time 10.0 an entry due at 10.0 goes and
        // one due at 10.5 stays.
        std::erase_if(pendingDestroy_, [&](PendingDestroy& entry) {
            if (!entry.object && !entry.component) {
                return true;  // already gone with its object
            }
            if (entry.due > now) {
                return false;
            }
            destroyingNow_.push_back(std::move(entry));
            return true;
        });
        for (PendingDestroy& entry : destroyingNow_) {
            // Read again through the handle: when a parent and its child are both due, destroying
            // the parent leaves the child's entry null.
            if (SceneObject* object = entry.object.get()) {
                DestroyObjectNow(*object);
                destroyed = true;
            } else if (Component* component = entry.component.get()) {
                DestroyComponentNow(*component);
                destroyed = true;
            }
        }
        if (!unloading_.empty()) {
            FinishDeferredUnloads();
            destroyed = true;
        }
    }
    destroyingNow_.clear();
}

void Engine::DestroyObjectNow(SceneObject& object) {
    if (object.destroying_) {
        return;
    }
    const auto lease = subtrees_.Borrow();
    std::vector<SceneObject*>& subtree = *lease;
    Collect(object, subtree);
    // Marks the whole subtree before any callback, so a nested destroy of one of these objects
    // returns at once and none of them can count as active again.
    for (SceneObject* node : subtree) {
        node->destroying_ = true;
    }
    PropagateActivation(object);  // OnDisable throughout
    // Collected afresh because OnDisable may have moved objects into or out of the subtree.
    subtree.clear();
    Collect(object, subtree);
    for (SceneObject* node : subtree) {
        for (std::size_t i = 0; i < node->components_.size(); ++i) {
            TearDown(*node->components_[i]);
        }
    }
    std::erase(object.transform_.siblings(), &object.transform_);
    Free(object);
}

void Engine::DestroyComponentNow(Component& component) {
    if (component.dying_) {
        return;
    }
    component.dying_ = true;
    TearDown(component);
    Free(component);
    // Erasing the owner deletes the component, so this comes last, after Free has dropped the raw
    // pointers to it.
    auto& list = component.object_->components_;
    std::erase_if(list, [&](const auto& owned) { return owned.get() == &component; });
}

void Engine::TearDown(Component& c) {
    c.dying_ = true;
    RefreshComponent(c);  // OnDisable when it was live
    // A component that never had Awake gets no OnDestroy. The flag makes a repeated teardown
    // harmless, which Free relies on when it tears down components a second time.
    if (c.awakened_ && !c.destroyCalled_) {
        c.destroyCalled_ = true;
        Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
}

void Engine::Free(Component& c) {
    // A component disabled before its Start is still queued, and the raw pointer would outlive it.
    if (c.startQueued_) {
        std::erase(pendingStart_, &c);
        c.startQueued_ = false;
    }
    updates_.Remove(c);
    routines_.StopAll(c);
    c.MarkDestroyed();
}

// Frees the subtree, children first. The caller has detached object from its parent.
void Engine::Free(SceneObject& object) {
    object.MarkDestroyed();
    for (Transform* child : object.transform_.children_) {
        child->parent_ = nullptr;
        Free(child->gameObject());
    }
    // Cleared only after the loop; the nested Free calls leave this list alone, so the iteration
    // stays valid.
    object.transform_.children_.clear();
    for (const auto& component : object.components_) {
        TearDown(*component);  // components added during the teardown
        Free(*component);
    }
    object.components_.clear();
    // The object is deleted when this local goes out of scope, so the caller's reference is dead
    // after the return.
    std::unique_ptr<SceneObject> owned = object.scene_->Release(object);
}

}  // namespace engine
