/*
 * Computes where the active elements of the canvases lie and which graphics are drawn, in what
 * order. Run drops dead canvas references, sorts the outer active canvases and starts Visit at
 * each one's transform; Visit goes down depth first and hands rect, map, scale, group alpha and
 * blocking to the children. Results go into the components themselves and into the UiSystem's
 * lists, where each canvas entry marks its index range [begin, end) of the shared graphics list.
 * Those lists hold plain pointers and are rebuilt from empty on each pass.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// A canvas below another canvas's object belongs to the outer one.
bool IsNested(const Canvas& canvas) {
    // The walk starts at the parent, so a canvas does not count as its own outer canvas. An outer
    // Canvas component counts even when it is disabled or not registered.
    for (const Transform* node = canvas.transform().parent(); node != nullptr; node = node->parent()) {
        if (node->gameObject().GetComponent<Canvas>() != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

// What stays the same for all elements of one canvas during a pass; what changes from parent to
// child is in UiLayoutFrame.
struct UiLayoutWalk {
    UiSystem& ui;
    Canvas& canvas;
    float rasterScale;
    std::uint64_t pass;
};

// What a parent hands to its children. It is passed by value, so a node can change its copy
// without affecting its siblings.
struct UiLayoutFrame {
    Rect parentRect;
    RectMap parentMap;
    Vector2 scale = Vector2::one();
    float alpha = 1.0f;
    bool blocks = true;
};

// rootRect is set only for the canvas's own node, whose rect is then the whole canvas and whose
// local scale is not applied here; the children get nullptr.
void UiLayout::Visit(const UiLayoutWalk& walk, Transform& node, UiLayoutFrame frame, const Rect* rootRect) {
    SceneObject& object = node.gameObject();
    if (!object.activeInHierarchy()) {
        // The whole subtree is skipped: its rects keep their earlier values and an older
        // layoutPass_.
        return;
    }
    RectTransform* rect = nullptr;
    const CanvasGroup* group = nullptr;
    float grayscale = 0.0f;
    // Collected before any graphic is handled, because a group or effect may stand after the
    // graphic in the component list. The first RectTransform and the first CanvasGroup count; of
    // several grayscale effects the strongest does, so 0.3 and 0.8 give 0.8.
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (auto* r = dynamic_cast<RectTransform*>(c)) {
            rect = rect ? rect : r;
        } else if (auto* g = dynamic_cast<const CanvasGroup*>(c)) {
            group = group ? group : g;
        } else if (auto* e = dynamic_cast<const GraphicEffect*>(c)) {
            if (e->enabled() && e->effectMode() == EffectMode::Grayscale) {
                grayscale = std::max(grayscale, std::clamp(e->effectFactor(), 0.0f, 1.0f));
            }
        }
    }
    Rect local = frame.parentRect;
    RectMap map = frame.parentMap;
    Vector2 scale = frame.scale;
    if (rect != nullptr) {
        if (rootRect != nullptr) {
            local = *rootRect;
        } else {
            local = rect->ComputeLocalRect(frame.parentRect);
            const Vector2 pivotAt = local.position() + Scale(local.size(), rect->pivot());
            const Vector3 s3 = node.localScale();
            const Vector2 own(s3.x, s3.y);
            // The offset keeps the pivot in place while the element scales. With the pivot at x =
            // 100 and a scale of 2 it is 100 - 200 = -100, so 100 stays at 100 and 110 moves to
            // 120.
            map = frame.parentMap.Then(RectMap{own, pivotAt - Scale(pivotAt, own)});
            scale = Scale(scale, own);
        }
        rect->localRect_ = local;
        rect->canvasRect_ = map.Apply(local);
        rect->localToCanvas_ = map;
        rect->parentToCanvas_ = frame.parentMap;
        rect->parentRect_ = frame.parentRect;
        rect->canvas_ = &walk.canvas;
        rect->layoutPass_ = walk.pass;
    }
    // Nested groups multiply, so 0.5 inside 0.5 gives 0.25, and once a group stops blocking
    // raycasts nothing below it can turn that on again. This comes before the loop so that it
    // covers the object's own graphics too.
    if (group != nullptr && group->enabled()) {
        frame.alpha *= group->alpha();
        frame.blocks = frame.blocks && group->blocksRaycasts();
    }
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (!c->enabled()) {
            continue;
        }
        if (auto* graphic = dynamic_cast<Graphic*>(c); graphic != nullptr && rect != nullptr) {
            graphic->groupAlpha_ = frame.alpha;
            graphic->blockedByGroup_ = !frame.blocks;
            graphic->grayscale_ = grayscale;
            if (auto* text = dynamic_cast<Text*>(graphic)) {
                const Vector2 box(std::abs(local.width), std::abs(local.height));
                text->Rebuild(walk.ui.measurer(), box, walk.rasterScale);
            }
            // Recorded before the children are visited, so a parent is drawn beneath them.
            walk.ui.graphics_.push_back({graphic, rect, scale});
        } else if (auto* selectable = dynamic_cast<Selectable*>(c)) {
            selectable->ApplyTint();
        }
    }
    frame.parentRect = local;
    frame.parentMap = map;
    frame.scale = scale;
    for (int i = 0; i < node.childCount(); ++i) {
        Visit(walk, node.GetChild(i), frame, nullptr);
    }
}

void UiLayout::Run(UiSystem& ui) {
    ++ui.pass_;
    // This must come first: the loop below uses each reference without a null check.
    std::erase_if(ui.registered_, [](const Ref<Canvas>& canvas) { return !canvas; });
    ui.order_.clear();
    for (const Ref<Canvas>& ref : ui.registered_) {
        Canvas* canvas = ref.get();
        if (canvas->isActiveAndEnabled() && !IsNested(*canvas)) {
            ui.order_.push_back(canvas);
        }
    }
    // Insertion sort: stable (registration order breaks ties) and without a buffer.
    for (std::size_t i = 1; i < ui.order_.size(); ++i) {
        Canvas* moving = ui.order_[i];
        std::size_t j = i;
        for (; j > 0 && ui.order_[j - 1]->sortingOrder() > moving->sortingOrder(); --j) {
            ui.order_[j] = ui.order_[j - 1];
        }
        ui.order_[j] = moving;
    }
    ui.laidOut_.clear();
    ui.graphics_.clear();
    for (Canvas* canvas : ui.order_) {
        UiSystem::CanvasEntry entry;
        entry.canvas = canvas;
        RectTransform* own = canvas->GetComponent<RectTransform>();
        Vector2 size;
        if (canvas->renderMode() == CanvasRenderMode::ScreenSpace) {
            const float factor = ScaleFactor(canvas->scaler(), ui.screen_, ui.dpi_);
            // At a factor of 2 a screen 1920 pixels wide is 960 units wide; unitsToDraw later
            // turns units back into pixels.
            size = ui.screen_ / factor;
            canvas->scaleFactor_ = factor;
            entry.unitsToDraw = factor;
            entry.rasterScale = factor;
        } else {
            size = own != nullptr ? own->sizeDelta() : Vector2::zero();
            const Vector2 pivot = own != nullptr ? own->pivot() : Vector2(0.5f, 0.5f);
            canvas->scaleFactor_ = 1.0f;
            entry.unitsToDraw = 1.0f;
            entry.rasterScale = canvas->worldPixelsPerUnit() > 0.0f ? canvas->worldPixelsPerUnit() : 1.0f;
            // Layout counts from the rect's corner, the transform from its pivot. A 200 by 100
            // canvas with a centered pivot has its corner at (-100, -50).
            const Vector2 corner = -Scale(pivot, size);
            entry.drawToWorld =
                canvas->transform().localToWorldMatrix() * Matrix4x4::Translate({corner.x, corner.y, 0.0f});
        }
        canvas->size_ = size;
        entry.raycaster = canvas->GetComponent<UiRaycaster>();
        entry.begin = ui.graphics_.size();
        const Rect root(0.0f, 0.0f, size.x, size.y);
        UiLayoutFrame frame;
        frame.parentRect = root;
        Visit(UiLayoutWalk{ui, *canvas, entry.rasterScale, ui.pass_}, canvas->transform(), frame, &root);
        entry.end = ui.graphics_.size();
        ui.laidOut_.push_back(entry);
    }
    // Kept index for index like graphics_, so an entry's begin and end fit both lists.
    ui.graphicList_.clear();
    for (const auto& entry : ui.graphics_) {
        ui.graphicList_.push_back(entry.graphic);
    }
}

}  // namespace engine
