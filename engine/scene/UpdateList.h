#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine::detail {

// The started, active and enabled components sorted by (execution order, creation), walked by the
// update passes. Changes made during a walk apply after it: a removed component is skipped at
// once, an added one is called from the next walk on.
class UpdateList {
public:
    void Insert(Component& component);
    void Remove(Component& component);
    int size() const { return static_cast<int>(items_.size()); }

    template <class F>
    void ForEach(F&& call) {
        ++walking_;
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component& component = *items_[i];
            if (component.scheduled_) {
                call(component);
            }
        }
        if (--walking_ == 0) {
            Settle();
        }
    }

private:
    void Settle();

    std::vector<Component*> items_;
    std::vector<Component*> added_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace engine::detail
