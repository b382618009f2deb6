#pragma once

#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
class UiSystem;

enum class LayoutIssueKind {
    OutsideScreen,       // a drawn element reaches past the screen's edge
    OverlappingButtons,  // two buttons share some area (touching edges do not count)
    TextOverflow,        // a text is wider or taller than its box at the size it was set in
};

struct LayoutIssue {
    LayoutIssueKind kind = LayoutIssueKind::OutsideScreen;
    std::string element;  // its path of names from the canvas ("Hud/Pause/Label")
    std::string other;    // the second button of an overlap
    Rect rect;            // the element's rect in screen pixels (canvas units on a world canvas)
    std::string detail;

    // One line for a report: "Hud/Pause: outside the 1920x1080 screen (...)".
    std::string Describe() const;
};

// Lays out the UI for a screen of the given size and density and reports what a player would see
// wrong on one canvas: drawn elements outside the screen (screen canvases), overlapping buttons,
// and texts that do not fit their boxes (measured by the UI's text-measuring service). Active,
// enabled elements only. The UI's screen is set back to what it was before.
std::vector<LayoutIssue> CheckLayout(UiSystem& ui, const Canvas& canvas, Vector2 screenPixels,
                                     float dpi = 0.0f);

}  // namespace engine
