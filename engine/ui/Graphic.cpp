/*
 * Looks up the neighbouring RectTransform once and keeps it, searching again whenever the kept
 * reference yields nullptr, and combines a graphic's colour factors on demand.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    RectTransform* found = rectTransform_.get();
    if (found == nullptr) {
        found = GetComponent<RectTransform>();
        rectTransform_ = found;
    }
    return found;
}

Color Graphic::drawColor() const {
    const Color c = color_ * stateTint_;
    return c.WithAlpha(c.a * groupAlpha_);
}

}  // namespace engine
