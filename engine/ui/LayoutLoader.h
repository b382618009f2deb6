#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/AssetError.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Canvas;
class Scene;
class UiSystem;

// The texts behind localization keys, as the game's localization gives them.
class TextKeyLookup {
public:
    virtual ~TextKeyLookup() = default;
    // The key's text in the current language, or nullopt when the key is unknown. The text stays
    // valid while the texts do not change (a screen is built with it at once).
    virtual std::optional<std::string_view> Lookup(std::string_view key) const = 0;
};

// A screen built from its layout file: a canvas object (named after the canvas, or the file)
// with one child object per element, named as in the file, and the errors met on the way.
struct LoadedLayout {
    Ref<SceneObject> root;
    Canvas* canvas = nullptr;
    // The file's path, shared with its template (a screen is built again with every scene load).
    std::shared_ptr<const std::string> filePath;
    // Every problem, each naming the file, the field and the element; each was also logged.
    std::vector<AssetError> errors;

    // The file's path; empty for a layout that was never built.
    const std::string& file() const;

    // The first element of that name below the root (depth first, inactive ones too), or the one
    // at a path of names from the root ("Settings/Label") for names used more than once; nullptr
    // when there is none.
    SceneObject* Find(std::string_view name) const;
    // A component of the element of that name, or nullptr.
    template <class T>
    T* Find(std::string_view name) const {
        SceneObject* element = Find(name);
        return element != nullptr ? element->GetComponent<T>() : nullptr;
    }
};

// Reads a layout file of the data folder ("UI/Hud" for assets/UI/Hud.json) and builds it in the
// scene, under parent when given; the canvas is registered with the UiSystem and its sprites go to
// the UiSystem's table. Nothing in a broken file stops the rest from loading:
//  - a missing or malformed file: an empty canvas;
//  - an unknown element type: a placeholder image (Image::kPlaceholderColor) in the element's rect,
//    its children still built;
//  - a sprite not found: the image becomes a placeholder;
//  - a localization key the lookup does not know: the text shows the key in brackets;
//  - a field of the wrong type or an unknown field: the field keeps its default.
// Each is an AssetError in the result and an error in the log.
//
// The format (every field optional unless marked; vectors are [x, y] arrays, colours "#RRGGBB",
// "#RRGGBBAA" or [r, g, b(, a)] with channels 0..1):
//   {"canvas": {"name", "renderMode": "screen"|"world", "scaleMode": "scaleWithScreenSize"|
//               "constantPixelSize"|"constantPhysicalSize", "referenceResolution", "match",
//               "scaleFactor", "referenceDpi", "sortingOrder", "raycast": bool, "size" (world),
//               "pixelsPerUnit" (world)},
//    "elements": [element, ...]}
//   element: "name" (required), "type" (required): "rect"|"image"|"text"|"button"|"slider";
//     placement: "anchorMin", "anchorMax", "anchor" (both at once), "pivot", "position", "size"
//     (the size beyond the anchor box: [0, 0] unless given, so a stretched element fills its anchor
//     box and a pinned one needs a size), "offsetMin", "offsetMax", "scale"; "active";
//     "children": [element, ...];
//     "group": {"alpha", "interactable", "blocksRaycasts"};
//     "effect": {"mode": "grayscale"|"none", "factor", "enabled"};
//     image, button, slider: "color", "raycastTarget", "sprite": "UI/Name" or {"path" (required),
//       "rect": [x, y, w, h] (pixels from the top-left), "border": [left, top, right, bottom]},
//       "imageType": "simple"|"sliced"|"filled", "fillMethod": "horizontal"|"vertical",
//       "fillOrigin": "start"|"end", "fillAmount";
//     text: "text", "key", "font": {"file", "size"}, "fontSize", "color", "alignment" ("upperLeft"
//       ... "lowerRight"), "wrap", "clip", "bestFit": [min, max], "lineSpacing", "raycastTarget";
//     button, slider: "interactable", "colors": {"normal", "highlighted", "pressed", "disabled",
//       "multiplier"}; slider: "value", "direction": "leftToRight"|"rightToLeft"|"bottomToTop"|
//       "topToBottom", "fill" (the name of a descendant element, its fill rect).
// A slider or button draws an image only when it has a colour or a sprite (a button always has one).
LoadedLayout LoadLayout(Scene& scene, std::string_view resourcePath, UiSystem& ui,
                        const TextKeyLookup* keys = nullptr, Transform* parent = nullptr);
// The same from JSON text; `file` names it in errors.
LoadedLayout ParseLayout(Scene& scene, std::string_view json, std::string file, UiSystem& ui,
                         const TextKeyLookup* keys = nullptr, Transform* parent = nullptr);

}  // namespace engine
