/*
 * Tries a canvas on a given screen and collects what goes wrong there. CheckLayout switches the UI
 * to that screen, walks the canvas's graphics once for screen edges and overflowing texts while
 * gathering buttons, then compares the buttons in pairs. The UI is shared state, so the earlier
 * screen and density are put back and laid out again before returning. Issues hold their own
 * strings and rects and do not depend on that later layout.
 */
#include "engine/ui/LayoutCheck.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Half a pixel: rounding in the scaling must not count as leaving the screen.
constexpr float kTolerance = 0.5f;

// Builds the path from the element upwards, putting each parent's name in front, and stops once
// the canvas's own name has been added. Objects above the canvas therefore stay out of the report.
std::string PathOf(const SceneObject& object, const Canvas& canvas) {
    std::string path = object.name();
    for (const Transform* node = object.transform().parent(); node != nullptr; node = node->parent()) {
        path = node->name() + "/" + path;
        if (&node->gameObject() == &canvas.gameObject()) {
            break;
        }
    }
    return path;
}

Rect Scaled(const Rect& r, float k) {
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

std::string Format(const Rect& r) {
    return fmt::format("x {:.1f} to {:.1f}, y {:.1f} to {:.1f}", r.xMin(), r.xMax(), r.yMin(), r.yMax());
}

}  // namespace

std::string LayoutIssue::Describe() const {
    switch (kind) {
        case LayoutIssueKind::OutsideScreen:
            return fmt::format("{}: outside the screen ({}): {}", element, Format(rect), detail);
        case LayoutIssueKind::OverlappingButtons:
            // The element's rect is not printed here because the detail already lists both
            // buttons' rects.
            return fmt::format("{}: overlaps the button {} ({})", element, other, detail);
        case LayoutIssueKind::TextOverflow:
            return fmt::format("{}: text does not fit its box ({}): {}", element, Format(rect), detail);
    }
    return element;
}

std::vector<LayoutIssue> CheckLayout(UiSystem& ui, const Canvas& canvas, Vector2 screenPixels, float dpi) {
    // Read before SetScreen overwrites them; they are needed for the restore at the end.
    const Vector2 oldScreen = ui.screenSize();
    const float oldDpi = ui.dpi();
    ui.SetScreen(screenPixels, dpi);
    std::vector<LayoutIssue> issues;
    ui.ForEachLaidOutCanvas([&](const UiSystem::LaidOutCanvas& laidOut) {
        if (laidOut.canvas != &canvas) {
            return;
        }
        const bool screen = canvas.renderMode() == CanvasRenderMode::ScreenSpace;
        // Screen canvases are converted to pixels: at a scale factor of 1.5, x 100 and width 40
        // become 150 and 60. World canvases keep their own units.
        const float k = screen ? canvas.scaleFactor() : 1.0f;
        std::vector<std::pair<const Button*, Rect>> buttons;
        for (Graphic* graphic : laidOut.graphics) {
            const RectTransform* rect = graphic->rectTransform();
            if (rect == nullptr || !graphic->isActiveAndEnabled()) {
                continue;
            }
            const Rect pixels = Scaled(rect->canvasRect(), k);
            const SceneObject& object = graphic->gameObject();
            const bool drawn = graphic->drawColor().a > 0.0f;
            // On a screen 1920 wide, a right edge at 1920.4 passes and one at 1920.6 is reported.
            // Fully transparent graphics are exempt from this test only; their texts and buttons
            // are still checked.
            if (screen && drawn &&
                (pixels.xMin() < -kTolerance || pixels.yMin() < -kTolerance ||
                 pixels.xMax() > screenPixels.x + kTolerance ||
                 pixels.yMax() > screenPixels.y + kTolerance)) {
                issues.push_back({LayoutIssueKind::OutsideScreen,
                                  PathOf(object, canvas),
                                  {},
                                  pixels,
                                  fmt::format("the screen is {}x{}", screenPixels.x, screenPixels.y)});
            }
            if (const auto* text = dynamic_cast<const Text*>(graphic);
                text != nullptr && text->overflowing()) {
                const Vector2 content = text->layout().contentSize;
                // The message compares against the unscaled local box, while the issue's rect is
                // the scaled one.
                const Vector2 box = rect->localRect().size();
                issues.push_back(
                    {LayoutIssueKind::TextOverflow,
                     PathOf(object, canvas),
                     {},
                     pixels,
                     fmt::format("\"{}\" at size {} needs {:.1f} x {:.1f}, the box is {:.1f} x {:.1f}",
                                 text->text(), text->usedFontSize(), content.x, content.y, box.x, box.y)});
            }
            if (const auto* button = object.GetComponent<Button>();
                button != nullptr && button->isActiveAndEnabled()) {
                // An object can carry several graphics beside one button. Listing the button twice
                // would make it overlap itself.
                const bool seen = std::any_of(buttons.begin(), buttons.end(),
                                              [&](const auto& entry) { return entry.first == button; });
                if (!seen) {
                    buttons.emplace_back(button, pixels);
                }
            }
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Starting after i reports each pair once and never pairs a button with itself; three
            // buttons that all overlap give three issues.
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                if (buttons[i].second.Overlaps(buttons[j].second)) {
                    issues.push_back(
                        {LayoutIssueKind::OverlappingButtons, PathOf(buttons[i].first->gameObject(), canvas),
                         PathOf(buttons[j].first->gameObject(), canvas), buttons[i].second,
                         fmt::format("{} and {}", Format(buttons[i].second), Format(buttons[j].second))});
                }
            }
        }
    });
    ui.SetScreen(oldScreen, oldDpi);
    // Setting the screen back is followed by a layout so that the elements' rects and text results
    // match the old screen again, not the one just tested.
    ui.Layout();
    return issues;
}

}  // namespace engine
