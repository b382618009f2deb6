/*
 * Keeps the components that take one frame call sorted by execution order, then instance id.
 * Between walks, Insert and Remove edit the sorted items directly. During a walk they only flip
 * the component's scheduled flag and note the change, and Settle applies it once the outermost
 * ForEach ends.
 */
#include "engine/scene/UpdateList.h"

#include <algorithm>

namespace engine::detail {

namespace {
bool RunsBefore(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) {
        return a->executionOrder() < b->executionOrder();
    }
    return a->instanceId() < b->instanceId();
}
}  // namespace

void UpdateList::Insert(Component& component) {
    bool& scheduled = component.scheduled_[call_];
    if (scheduled) {
        return;
    }
    scheduled = true;
    const auto at = std::lower_bound(items_.begin(), items_.end(), &component, RunsBefore);
    if (at != items_.end() && *at == &component) {
        return;  // removed earlier in this walk and still in place
    }
    // Growing items_ during a walk would shift entries under ForEach's index, so that a component
    // could be called twice.
    if (walking_ > 0) {
        added_.push_back(&component);
    } else {
        items_.insert(at, &component);
    }
}

void UpdateList::Remove(Component& component) {
    bool& scheduled = component.scheduled_[call_];
    if (!scheduled) {
        return;
    }
    scheduled = false;
    if (walking_ > 0) {
        holes_ = true;
        // An addition cancelled within the same walk must leave the queue too, or Settle would
        // insert an unscheduled component.
        std::erase(added_, &component);
        return;
    }
    const auto at = std::lower_bound(items_.begin(), items_.end(), &component, RunsBefore);
    if (at != items_.end() && *at == &component) {
        items_.erase(at);
    }
}

void UpdateList::Settle() {
    if (holes_) {
        // The flag decides, so a component removed and inserted again during the walk keeps its
        // place.
        std::erase_if(items_, [this](const Component* c) { return !c->scheduled_[call_]; });
        holes_ = false;
    }
    for (Component* component : added_) {
        items_.insert(std::lower_bound(items_.begin(), items_.end(), component, RunsBefore), component);
    }
    added_.clear();
}

void UpdateLists::Insert(Component& component) {
    if (component.wantsFixedUpdate_) {
        fixedUpdate.Insert(component);
    }
    if (component.wantsUpdate_) {
        update.Insert(component);
    }
    if (component.wantsLateUpdate_) {
        lateUpdate.Insert(component);
    }
}

// Tries every list whatever the wants flags now say; a list that does not hold the component
// returns at once.
void UpdateLists::Remove(Component& component) {
    fixedUpdate.Remove(component);
    update.Remove(component);
    lateUpdate.Remove(component);
}

}  // namespace engine::detail
