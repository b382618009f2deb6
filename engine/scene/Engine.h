#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/UpdateList.h"
#include "engine/time/Time.h"
#include "engine/util/ScratchVectors.h"

namespace engine {

// Owns the clocks, the loaded scenes, the persistent scene and the routines, and runs the frame.
//
// One Step(realDelta):
//   1. the clocks advance (Time::BeginFrame), the input hook runs;
//   2. Start of components waiting for it;
//   3. as many fixed steps as the accumulated game time holds (bounded), each calling FixedUpdate;
//   4. Start of components enabled meanwhile, then Update;
//   5. routines waiting for the next frame, for seconds, for a condition or for another routine;
//   6. LateUpdate;
//   7. routines waiting for the end of the frame;
//   8. destruction of the objects and components whose Destroy (and delay) has come, and of
//      scenes unloaded during the frame;
//   9. the render hook.
// Everything runs on the calling thread.
class Engine {
public:
    Engine();
    // Unloads every scene (OnDisable and OnDestroy are called) and the persistent scene last.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }

    // Runs one frame of the given real duration in seconds.
    void Step(float realDelta);
    bool isStepping() const { return stepping_; }
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    // Services that advance once per frame (scene loading, the ad stand-in) hook in here. The hooks
    // run right after the input hook, in the order added; one added during a frame runs from the next.
    using FrameHookId = std::uint64_t;
    FrameHookId AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(FrameHookId id);

    // Asks the main loop to end after the current frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- scenes ---
    Scene& CreateScene(std::string name, std::string path = {});
    // Removes the scene from the loaded scenes at once and destroys its objects (OnDisable,
    // OnDestroy), then the Scene itself: at once when called between frames, at the end of the
    // frame when called during a Step, a lifecycle call or a routine. Throws std::logic_error for
    // the persistent scene or a scene that is not loaded.
    void UnloadScene(Scene& scene);
    // The loaded scenes in load order, without the persistent scene.
    std::vector<Scene*> scenes() const;
    // The same without copying, for code that runs every frame (the renderer); valid until a scene
    // is loaded or unloaded.
    std::span<const std::unique_ptr<Scene>> loadedScenes() const { return scenes_; }
    Scene* FindSceneByName(std::string_view name) const;
    Scene* FindSceneByPath(std::string_view path) const;
    Scene& persistentScene() { return *persistent_; }
    // Moves the object's root (with its whole tree) to the persistent scene.
    void MarkPersistent(SceneObject& object);

    // --- lookups over every loaded scene, then the persistent one ---
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // While one lives (they nest), components added get Awake and OnEnable only when the
    // outermost batch ends, in the order they were added. Templates and scene building use it, and
    // so can injection: add components inside a batch, inject them, let the batch end.
    class AwakeBatch {
    public:
        explicit AwakeBatch(Engine& engine);
        ~AwakeBatch();
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

    private:
        Engine& engine_;
    };

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;
    friend class Transform;
    friend void Destroy(SceneObject&, float);
    friend void Destroy(Component&, float);

    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due = 0.0;
    };

    // Component state changes, reached from SceneObject and Component.
    void ComponentAdded(Component& component);
    void RefreshComponent(Component& component);
    // Runs one lifecycle call; an exception is logged with the object and does not escape.
    template <class Call>
    void Guarded(Component& component, const char* what, Call&& call);
    void ReportFailure(const Component& component, const char* what);
    // Start of the components waiting for it; inline, as most calls find none.
    void RunPendingStarts() {
        if (!pendingStart_.empty()) {
            RunPendingStartsNow();
        }
    }
    void RunPendingStartsNow();
    void FlushAwakeBatch();
    void RunFrameHooks();

    // Recomputes activeInHierarchy below object and tells the components what changed.
    void PropagateActivation(SceneObject& object);

    // Moves the objects of root's subtree into the scene's ownership; the caller places root.
    void MoveToScene(SceneObject& root, Scene& to);
    // Whether an unload or destruction must wait for the end of the frame: something is running.
    bool busy() const { return stepping_ || callbackDepth_ > 0 || routines_.resuming(); }
    void FinishDeferredUnloads();

    void ScheduleDestroy(PendingDestroy entry);
    void DestroyDue();
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void TearDown(Component& component);
    void Free(SceneObject& object);
    void Free(Component& component);
    void DestroyScene(Scene& scene);

    template <class F>
    bool ForEachScene(F&& visit) const;

    Time time_;
    RoutineScheduler routines_;
    detail::UpdateLists updates_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startingNow_;
    std::pmr::vector<Ref<Component>> awakeQueue_{&ObjectMemory()};
    int awakeBatchDepth_ = 0;
    int callbackDepth_ = 0;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<PendingDestroy> destroyingNow_;
    // The subtrees that activation, destruction and moves walk.
    ScratchVectors<SceneObject*> subtrees_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> unloading_;
    std::unique_ptr<Scene> persistent_;
    std::function<void()> inputHook_;
    std::function<void()> renderHook_;
    struct FrameHook {
        FrameHookId id;
        std::function<void()> hook;  // empty once removed, until the list is compacted
    };
    std::vector<FrameHook> frameHooks_;
    FrameHookId nextFrameHookId_ = 1;
    bool frameHookRemoved_ = false;  // a cleared entry waits to be erased after the hooks ran
    bool stepping_ = false;
    bool quitRequested_ = false;
};

template <class F>
bool Engine::ForEachScene(F&& visit) const {
    for (const auto& scene : scenes_) {
        if (visit(*scene)) {
            return true;
        }
    }
    return visit(*persistent_);
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachScene([&](const Scene& scene) {
        found = scene.FindObjectOfType<T>(includeInactive);
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    ForEachScene([&](const Scene& scene) {
        for (T* match : scene.FindObjectsOfType<T>(includeInactive)) {
            found.push_back(match);
        }
        return false;
    });
    return found;
}

}  // namespace engine
