#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class SceneObject;
class TextMeasurer;

// One raycast target under a point, topmost first in RaycastAll's results.
struct RaycastResult {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// The UI of a run: the registered canvases, their layout for the current screen, the pointers'
// events and the frame's draw list. Headless runs use it as the game does; only the draw list
// needs a renderer to be seen.
//
// A frame, as the front end drives it:
//   SetScreen(size, dpi)          when the window's drawable size or density changes;
//   ProcessPointers(pointers)     from the engine's input hook: lays out, then delivers the
//                                 pointer events (handlers run before the components' Update);
//   BuildDrawList()               from the render hook: lays out again (objects may have changed
//                                 during the frame), then returns the canvases' items.
// Layout is cheap when nothing changed: texts are measured again only when their text, settings
// or box change. Once the lists have grown to a frame's needs a steady frame allocates nothing.
//
// The results (rects, raycasts, the draw list) point at components; they hold until the next
// layout pass, which every call here makes first, so they never outlive a destroyed object.
class UiSystem {
public:
    // Pixels a pointer must move from its press before a drag begins.
    static constexpr float kDefaultDragThreshold = 10.0f;

    explicit UiSystem(TextMeasurer& measurer);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The screen in pixels and its density in dots per inch (0: unknown).
    void SetScreen(Vector2 pixels, float dpi = 0.0f);
    Vector2 screenSize() const { return screen_; }
    float dpi() const { return dpi_; }
    float dragThreshold() const { return dragThreshold_; }
    void dragThreshold(float pixels) { dragThreshold_ = pixels; }

    TextMeasurer& measurer() const { return measurer_; }
    SpriteTable& sprites() { return sprites_; }
    const SpriteTable& sprites() const { return sprites_; }

    // A canvas is laid out, hit and drawn while it is registered, active and enabled. Registering
    // twice changes nothing; a destroyed canvas unregisters itself.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // Lays out every registered canvas: rects, texts, tints.
    void Layout();
    // Lays out, then delivers the frame's events for these pointers (see Pointer and
    // PointerEvents.h). Pointers tracked before and missing now are canceled.
    void ProcessPointers(std::span<const Pointer> pointers);
    // Lays out, then fills the draw list.
    const DrawList& BuildDrawList();
    const DrawList& drawList() const { return drawList_; }

    // Lays out, then finds the topmost raycast target under a screen point on a screen canvas
    // whose UiRaycaster is on, or nullptr. A raycast target hides every element beneath it.
    Graphic* Raycast(Vector2 screenPoint);
    // Every raycast target under the point, topmost first (the vector is cleared first).
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results);
    bool IsPointerOverUi(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }

    // The element a pointer is over, as its last event left it (nullptr: none or unknown id).
    SceneObject* hovered(int pointerId) const;
    // The number of pointers being tracked (pressed, or hovering).
    int trackedPointers() const { return static_cast<int>(pointers_.size()); }

    // Graphics of one laid-out canvas in drawing order, for checks and tools.
    struct LaidOutCanvas {
        Canvas* canvas = nullptr;
        std::span<Graphic* const> graphics;
    };
    // Lays out, then visits every canvas in drawing order.
    void ForEachLaidOutCanvas(const std::function<void(const LaidOutCanvas&)>& visit);

private:
    friend class UiLayout;

    struct CanvasEntry {
        Canvas* canvas = nullptr;
        std::size_t begin = 0;  // into graphics_
        std::size_t end = 0;
        float unitsToDraw = 1.0f;
        float rasterScale = 1.0f;
        Matrix4x4 drawToWorld = Matrix4x4::identity();
        const class UiRaycaster* raycaster = nullptr;
    };
    struct GraphicEntry {
        Graphic* graphic = nullptr;
        RectTransform* rect = nullptr;
        Vector2 scale = Vector2::one();
    };
    struct PointerState {
        int id = 0;
        Vector2 position;
        Vector2 pressPosition;
        Ref<SceneObject> hovered;   // what enter was last delivered to (the deepest element)
        Ref<SceneObject> pressed;   // what took the press
        Ref<SceneObject> pressHit;  // the element hit at the press
        Ref<SceneObject> drag;      // what receives the drag
        bool down = false;
        bool dragging = false;
        bool clickable = false;
        bool seen = false;  // in this frame's list
    };

    void Deliver(const Pointer& pointer);
    void Hover(PointerState& state, SceneObject* hit, const Pointer& pointer);
    void Press(PointerState& state, SceneObject* hit, const Pointer& pointer);
    void Move(PointerState& state, const Pointer& pointer, Vector2 delta);
    void Release(PointerState& state, SceneObject* hit, const Pointer& pointer, bool canClick);
    PointerState& StateFor(int id);
    // Raycasts on the current layout; results in drawing order, topmost first. Stops at the first
    // when all is false.
    void Hits(Vector2 screenPoint, std::vector<RaycastResult>& results, bool all) const;
    SceneObject* HitObject(Vector2 screenPoint) const;
    mutable std::vector<RaycastResult> hitScratch_;

    TextMeasurer& measurer_;
    SpriteTable sprites_;
    Vector2 screen_ = {1920.0f, 1080.0f};
    float dpi_ = 0.0f;
    float dragThreshold_ = kDefaultDragThreshold;
    std::vector<Ref<Canvas>> registered_;
    std::vector<Canvas*> order_;
    std::vector<CanvasEntry> laidOut_;
    std::vector<GraphicEntry> graphics_;
    std::vector<Graphic*> graphicList_;  // graphics_ as plain pointers, for LaidOutCanvas
    std::vector<PointerState> pointers_;
    DrawList drawList_;
    std::uint64_t pass_ = 0;
};

}  // namespace engine
