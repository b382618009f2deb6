#pragma once

namespace engine {

class UiSystem;
class Transform;
struct Rect;
struct UiLayoutWalk;
struct UiLayoutFrame;

// The layout pass of a UiSystem: places every element of the registered canvases for the current
// screen, lays out changed texts, refreshes the selectables' tints and records the graphics in
// drawing order. Internal to engine/ui.
class UiLayout {
public:
    static void Run(UiSystem& ui);

private:
    static void Visit(const UiLayoutWalk& walk, Transform& node, UiLayoutFrame frame, const Rect* rootRect);
};

}  // namespace engine
