/*
 * Keeps the canvas registrations and answers hit tests and draw requests from the lists that the
 * layout pass fills. Raycasts, canvas visits and the draw list run Layout first; Hits and
 * HitObject read the lists as they stand, so their callers must have laid out before. Drawing
 * walks the lists forwards and hit testing walks them backwards, so what is drawn last is hit
 * first. A registration lives on both sides, as a Ref here and as system_ in the canvas, and the
 * two must change together.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

UiSystem::UiSystem(TextMeasurer& measurer) : measurer_(measurer) {}

// Canvases may outlive the system, so their pointers back to it are cleared.
UiSystem::~UiSystem() {
    for (const Ref<Canvas>& ref : registered_) {
        if (Canvas* canvas = ref.get()) {
            canvas->system_ = nullptr;
        }
    }
}

void UiSystem::SetScreen(Vector2 pixels, float dpi) {
    screen_ = pixels;
    dpi_ = dpi;
}

void UiSystem::Register(Canvas& canvas) {
    if (canvas.system_ == this) {
        return;
    }
    // A canvas belongs to one system at a time; registering it here takes it from the other one.
    if (canvas.system_ != nullptr) {
        canvas.system_->Unregister(canvas);
    }
    canvas.system_ = this;
    registered_.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    if (canvas.system_ != this) {
        return;
    }
    canvas.system_ = nullptr;
    std::erase_if(registered_, [&](const Ref<Canvas>& ref) { return ref.get() == &canvas || !ref; });
    // The lists of the last pass may point into the canvas: forget them until the next pass.
    laidOut_.clear();
    graphics_.clear();
    graphicList_.clear();
}

void UiSystem::Layout() {
    UiLayout::Run(*this);
}

void UiSystem::Hits(Vector2 screenPoint, std::vector<RaycastResult>& results, bool all) const {
    results.clear();
    for (auto entry = laidOut_.rbegin(); entry != laidOut_.rend(); ++entry) {
        // World canvases are not hit: pointing into the scene needs the camera, which the UI does
        // not know.
        if (entry->raycaster == nullptr || !entry->raycaster->isActiveAndEnabled() ||
            entry->canvas->renderMode() != CanvasRenderMode::ScreenSpace) {
            continue;
        }
        // Canvas rects are in canvas units: at a factor of 2 the pixel (960, 540) is the point
        // (480, 270).
        const Vector2 point = screenPoint / entry->unitsToDraw;
        // The unsigned index stays one above the element, so the loop can end at a begin of 0
        // without wrapping.
        for (std::size_t i = entry->end; i > entry->begin; --i) {
            const GraphicEntry& candidate = graphics_[i - 1];
            Graphic* graphic = candidate.graphic;
            // A graphic that fails a test lets the point through to what lies beneath. The active
            // state is asked again because handlers may have changed it since the layout.
            if (!graphic->raycastTarget() || graphic->blockedByGroup() || !graphic->isActiveAndEnabled() ||
                !candidate.rect->canvasRect().Contains(point)) {
                continue;
            }
            results.push_back({graphic, entry->canvas});
            if (!all) {
                return;
            }
        }
    }
}

// Does not lay out, unlike Raycast, so that several pointers can share one layout.
SceneObject* UiSystem::HitObject(Vector2 screenPoint) const {
    Hits(screenPoint, hitScratch_, false);
    return hitScratch_.empty() ? nullptr : &hitScratch_.front().graphic->gameObject();
}

Graphic* UiSystem::Raycast(Vector2 screenPoint) {
    Layout();
    Hits(screenPoint, hitScratch_, false);
    return hitScratch_.empty() ? nullptr : hitScratch_.front().graphic;
}

void UiSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    Layout();
    Hits(screenPoint, results, true);
}

const DrawList& UiSystem::BuildDrawList() {
    Layout();
    drawList_.Clear();
    for (const CanvasEntry& entry : laidOut_) {
        const bool screen = entry.canvas->renderMode() == CanvasRenderMode::ScreenSpace;
        CanvasDrawList header;
        header.canvas = entry.canvas;
        header.mode = entry.canvas->renderMode();
        header.sortingOrder = entry.canvas->sortingOrder();
        // Pixels for a screen canvas, canvas units for a world canvas.
        header.size = screen ? screen_ : entry.canvas->size();
        header.drawToWorld = entry.drawToWorld;
        drawList_.BeginCanvas(header);
        // Brings rects into the draw list's units: a rect 100 units wide becomes 200 pixels at a
        // factor of 2, while on a world canvas the factor is 1 and nothing changes.
        const float k = entry.unitsToDraw;
        const Vector2 canvasSize = entry.canvas->size() * k;
        GraphicDrawContext context;
        context.unitsToDraw = k;
        context.rasterScale = entry.rasterScale;
        context.canvasRect = Rect(0.0f, 0.0f, canvasSize.x, canvasSize.y);
        for (std::size_t i = entry.begin; i < entry.end; ++i) {
            const GraphicEntry& element = graphics_[i];
            const Graphic& graphic = *element.graphic;
            if (!graphic.isActiveAndEnabled()) {
                continue;
            }
            context.color = graphic.drawColor();
            // A fully transparent graphic adds nothing to the draw list, though it can still be
            // hit.
            if (context.color.a <= 0.0f) {
                continue;
            }
            const Rect& r = element.rect->canvasRect();
            context.rect = Rect(r.x * k, r.y * k, r.width * k, r.height * k);
            context.elementScale = element.scale;
            context.grayscale = graphic.grayscale();
            graphic.Populate(drawList_, context);
        }
    }
    drawList_.End();
    return drawList_;
}

void UiSystem::ForEachLaidOutCanvas(const std::function<void(const LaidOutCanvas&)>& visit) {
    Layout();
    for (const CanvasEntry& entry : laidOut_) {
        visit({entry.canvas,
               std::span<Graphic* const>(graphicList_).subspan(entry.begin, entry.end - entry.begin)});
    }
}

}  // namespace engine
