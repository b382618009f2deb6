/*
 * Collects the items of all canvases in one array and cuts it into spans only at End, because
 * growth of the array would invalidate earlier ones.
 */
#include "engine/ui/DrawList.h"

namespace engine {

void DrawList::BeginCanvas(const CanvasDrawList& header) {
    // Clear leaves starts_ alone, so a frame's first canvas drops the old offsets.
    if (canvases_.empty()) {
        starts_.clear();
    }
    canvases_.push_back(header);
    starts_.push_back(items_.size());
}

void DrawList::End() {
    const std::span<const DrawItem> all = items_;
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        // With starts 0 and 3 and 5 items, the canvases get 3 and 2.
        const std::size_t end = i + 1 < canvases_.size() ? starts_[i + 1] : items_.size();
        canvases_[i].items = all.subspan(starts_[i], end - starts_[i]);
    }
}

}  // namespace engine
