#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

namespace di {
class Container;
}

class Engine;
class Scene;
class SceneObject;
class Time;
class Transform;
namespace detail {
class UpdateList;
struct UpdateLists;
// The frame calls, each with its own list of the components that take it.
enum class UpdateCall : std::uint8_t { FixedUpdate, Update, LateUpdate };
}  // namespace detail

// A behaviour attached to a scene object. Derive from it, override the calls you need and add it
// with SceneObject::AddComponent<T>(constructor arguments...). The constructor runs before the
// component is attached: reach the object, other components and services from Awake on.
//
// Lifecycle of one component, in order:
//  1. Awake      once, when it is added to an object that is active in the hierarchy, else when the
//                object first becomes active. Inside an Engine::AwakeBatch (template instantiation,
//                scene building) it waits until the batch closes, so values set right after
//                AddComponent and injected services are in place.
//  2. OnEnable   right after Awake when enabled, and each time it becomes active and enabled again.
//  3. Start      once, before its first FixedUpdate or Update: at the beginning of the next
//                Engine::Step, or right before the Update pass for components enabled during the
//                fixed steps. A component that is disabled first gets Start when next enabled.
//  4. FixedUpdate  every fixed step, Update every frame, LateUpdate every frame after all Updates
//                and the routines waiting for the frame; only while active, enabled and started.
//  5. OnDisable  when it stops being active and enabled: enabled(false), its object or an ancestor
//                deactivated, or its destruction. Its routines are stopped just before.
//  6. OnDestroy  when it or its object is destroyed (at the end of the frame), if Awake ran.
//
// Activation and deactivation cascade through the children: the objects of the subtree in
// pre-order (parent first, children in sibling order), the components of each object in the order
// they were added; on activation each component gets Awake (the first time) and then OnEnable
// before the next one. Destruction first disables the whole subtree that way, then calls OnDestroy
// in the same order.
//
// FixedUpdate, Update and LateUpdate of all components run sorted by execution order, then by
// creation. A type sets its order with a public `static constexpr int kExecutionOrder = N;`
// (default 0; lower runs first). Components that do not override one of these calls are not called
// for it (so do not call Component::Update() from an override).
//
// An exception escaping a lifecycle call is logged as an error with the object and the frame goes
// on.
class Component : public Object {
public:
    Component() = default;
    virtual ~Component();

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    Engine& engine() const;
    const Time& time() const { return *time_; }

    bool enabled() const { return enabled_; }
    // Calls OnEnable / OnDisable when that changes whether the component is active and enabled.
    void enabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    int executionOrder() const { return executionOrder_; }

    // Starts a routine owned by this component and runs it to its first wait. The routine stops
    // when this component is disabled, its object deactivated, or either destroyed. On an inactive
    // or disabled component it logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stops the routine (of any component) and empties the handle.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Receives services from the dependency-injection container: called when a scene is built, a
    // template instantiated or a component added through the container.
    virtual void Inject(di::Container& /*container*/) {}

    // Shortcuts to the same lookups on gameObject().
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class detail::UpdateList;
    friend struct detail::UpdateLists;

    // Once attached: leaves out of their lists the frame calls its type is known not to take.
    void TakeKnownCalls();

    SceneObject* object_ = nullptr;
    const Time* time_ = nullptr;  // the engine's, read by most updates
    int executionOrder_ = 0;
    int runningRoutines_ = 0;
    bool enabled_ = true;
    bool awakePending_ = false;  // waiting for its awake batch
    bool awakened_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not since
    bool started_ = false;
    bool startQueued_ = false;
    bool scheduled_[3] = {};  // in the engine's list of each frame call (detail::UpdateCall)
    bool dying_ = false;      // its destruction has begun: never enabled again
    bool destroyCalled_ = false;
    bool wantsFixedUpdate_ = true;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
};

// Destroys the object (with its children and components) or the component at the end of the
// frame, or at the end of the first frame whose game time is delaySeconds later. Handles read null
// from then on. Called outside Engine::Step, it takes effect at the end of the next Step.
void Destroy(SceneObject& object, float delaySeconds = 0.0f);
void Destroy(Component& component, float delaySeconds = 0.0f);

}  // namespace engine

// The lookup shortcuts above are defined with SceneObject.
#include "engine/scene/SceneObject.h"
