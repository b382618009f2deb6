#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::detail {

// The started, active and enabled components that take one of the frame calls (FixedUpdate,
// Update or LateUpdate), sorted by (execution order, creation), walked by that call's pass. Changes
// made during a walk apply after it: a removed component is skipped at once, an added one is
// called from the next walk on.
class UpdateList {
public:
    explicit UpdateList(UpdateCall call) : call_(static_cast<std::uint8_t>(call)) {}
    void Insert(Component& component);
    void Remove(Component& component);
    int size() const { return static_cast<int>(items_.size()); }

    // call(component) runs the call and tells whether the component still takes it; one that does
    // not (its type does not override the call) leaves the list.
    template <class F>
    void ForEach(F&& call) {
        ++walking_;
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component& component = *items_[i];
            if (component.scheduled_[call_] && !call(component)) {
                Remove(component);
            }
        }
        if (--walking_ == 0 && (holes_ || !added_.empty())) {
            Settle();
        }
    }

private:
    void Settle();

    std::vector<Component*> items_;
    std::vector<Component*> added_;
    int walking_ = 0;
    bool holes_ = false;
    std::uint8_t call_;
};

// One list per frame call, so a pass walks only the components that take its call.
struct UpdateLists {
    UpdateList fixedUpdate{UpdateCall::FixedUpdate};
    UpdateList update{UpdateCall::Update};
    UpdateList lateUpdate{UpdateCall::LateUpdate};

    // Into the list of each call the component's type may override (all three until the first
    // call of each tells).
    void Insert(Component& component);
    void Remove(Component& component);
};

}  // namespace engine::detail
