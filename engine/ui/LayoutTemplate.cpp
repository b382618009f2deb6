/*
 * Turns a JSON layout file into a tree of UI objects in two phases. Parsing reads the text once
 * into a recipe of plain values and collects the problems instead of stopping at them;
 * instantiating walks that recipe, without changing it, and creates the canvas, the elements and
 * their components in a scene. Problems that need the scene, such as a sprite that won't load,
 * appear only in the second phase, so every element recipe stores positions in its error list that
 * let the builder weave them in at the right places. The finished layout carries the combined
 * list, which is also logged. A bad field costs its own value, and the rest of the file is still
 * read and built.
 */
#include "engine/ui/LayoutTemplate.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/AssetRead.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/GraphicEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/SharedString.h"

namespace engine {

namespace {

using nlohmann::json;

// One row of a table that ties the word used in a file to its enum value. ReadChoice searches
// these tables for a match, and Choices lists them in messages, so a new row serves both.
template <class E>
struct Named {
    std::string_view name;
    E value;
};

// The counts in these tables must equal the rows written. A count that is too large still
// compiles, but fills the rest with rows whose name is empty, and a file's "" would then match one
// of them.
constexpr std::array<Named<TextAlignment>, 9> kAlignments = {{
    {"upperLeft", TextAlignment::UpperLeft},
    {"upperCenter", TextAlignment::UpperCenter},
    {"upperRight", TextAlignment::UpperRight},
    {"middleLeft", TextAlignment::MiddleLeft},
    {"middleCenter", TextAlignment::MiddleCenter},
    {"middleRight", TextAlignment::MiddleRight},
    {"lowerLeft", TextAlignment::LowerLeft},
    {"lowerCenter", TextAlignment::LowerCenter},
    {"lowerRight", TextAlignment::LowerRight},
}};
constexpr std::array<Named<ImageType>, 3> kImageTypes = {{
    {"simple", ImageType::Simple},
    {"sliced", ImageType::Sliced},
    {"filled", ImageType::Filled},
}};
constexpr std::array<Named<FillMethod>, 2> kFillMethods = {{
    {"horizontal", FillMethod::Horizontal},
    {"vertical", FillMethod::Vertical},
}};
constexpr std::array<Named<FillOrigin>, 2> kFillOrigins = {{
    {"start", FillOrigin::Start},
    {"end", FillOrigin::End},
}};
constexpr std::array<Named<SliderDirection>, 4> kDirections = {{
    {"leftToRight", SliderDirection::LeftToRight},
    {"rightToLeft", SliderDirection::RightToLeft},
    {"bottomToTop", SliderDirection::BottomToTop},
    {"topToBottom", SliderDirection::TopToBottom},
}};
constexpr std::array<Named<CanvasRenderMode>, 2> kRenderModes = {{
    {"screen", CanvasRenderMode::ScreenSpace},
    {"world", CanvasRenderMode::WorldSpace},
}};
constexpr std::array<Named<CanvasScaleMode>, 3> kScaleModes = {{
    {"scaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize},
    {"constantPixelSize", CanvasScaleMode::ConstantPixelSize},
    {"constantPhysicalSize", CanvasScaleMode::ConstantPhysicalSize},
}};
constexpr std::array<Named<EffectMode>, 2> kEffectModes = {{
    {"none", EffectMode::None},
    {"grayscale", EffectMode::Grayscale},
}};

enum class ElementType { Rect, Image, Text, Button, Slider };
// ReadElement searches this table itself rather than through ReadChoice, because an unknown type
// is not just reported: it leaves the recipe without a type and so turns the element into a
// placeholder.
constexpr std::array<Named<ElementType>, 5> kTypes = {{
    {"rect", ElementType::Rect},
    {"image", ElementType::Image},
    {"text", ElementType::Text},
    {"button", ElementType::Button},
    {"slider", ElementType::Slider},
}};

// Accepted on every element type. "color" and "raycastTarget" are here because images and texts
// share them, so a rect may carry them too, although nothing reads them there.
constexpr std::array<std::string_view, 17> kCommonFields = {
    "name",     "type",  "anchorMin", "anchorMax", "anchor",        "pivot",
    "position", "size",  "offsetMin", "offsetMax", "scale",         "active",
    "children", "group", "effect",    "color",     "raycastTarget",
};
// These lists serve only CheckFields and don't drive the reading. A field newly read below must be
// added here as well, or files that use it get an "unknown field" problem even though the value is
// applied.
constexpr std::array<std::string_view, 6> kImageFields = {"sprite",     "imageType",  "fillMethod",
                                                          "fillOrigin", "fillAmount", "preserveAspect"};
constexpr std::array<std::string_view, 9> kTextFields = {"text", "key",  "font",    "fontSize",   "alignment",
                                                         "wrap", "clip", "bestFit", "lineSpacing"};
constexpr std::array<std::string_view, 2> kSelectableFields = {"interactable", "colors"};
constexpr std::array<std::string_view, 3> kSliderFields = {"value", "direction", "fill"};
constexpr std::array<std::string_view, 11> kCanvasFields = {
    "name",         "renderMode", "scaleMode", "referenceResolution", "match", "scaleFactor", "referenceDpi",
    "sortingOrder", "raycast",    "size",      "pixelsPerUnit",
};

// Joins the names as they would be written in a file: kFillOrigins gives "start", "end" with the
// quotes included. The separator goes in only once the text has content, so there is none at the
// front.
template <class E, std::size_t N>
std::string Choices(const std::array<Named<E>, N>& table) {
    std::string text;
    for (const auto& entry : table) {
        text += text.empty() ? "" : ", ";
        text += fmt::format("\"{}\"", entry.name);
    }
    return text;
}

// Accepts a hex string or an array of three or four numbers, and without an alpha gives 1. On
// failure the result is empty and problem holds the message, without a field path, which the
// caller adds.
std::optional<Color> ParseColor(const json& node, std::string& problem) {
    if (node.is_string()) {
        const std::string& text = node.get_ref<const std::string&>();
        if ((text.size() == 7 || text.size() == 9) && text.front() == '#') {
            std::array<float, 4> channels = {0.0f, 0.0f, 0.0f, 1.0f};
            bool ok = true;
            // Each step reads two hex digits after the '#'. "#FF8000" has size 7, so i runs over
            // 0, 2 and 4 and gives 1.0, 128/255 (about 0.502) and 0.0, while alpha keeps its 1.0.
            // With size 9, i also reaches 6 and fills the alpha.
            for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
                unsigned value = 0;
                const char* begin = text.data() + 1 + i;
                const auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
                // Checking end as well as the error matters: from_chars stops quietly at the first
                // character that isn't a digit, so "1G" would otherwise pass as 1.
                ok = ok && error == std::errc() && end == begin + 2;
                channels[i / 2] = static_cast<float>(value) / 255.0f;
            }
            if (ok) {
                return Color(channels[0], channels[1], channels[2], channels[3]);
            }
        }
        problem = fmt::format("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"{}\"", text);
        return std::nullopt;
    }
    // Array components are taken as they are, with no scaling from 0-255 and no clamping to 0-1:
    // [1, 0.5, 0] is orange, and a value above 1 goes through unchanged.
    if (node.is_array() && (node.size() == 3 || node.size() == 4) &&
        std::all_of(node.begin(), node.end(), [](const json& v) { return v.is_number(); })) {
        return Color(node[0].get<float>(), node[1].get<float>(), node[2].get<float>(),
                     node.size() == 4 ? node[3].get<float>() : 1.0f);
    }
    // The found value is cut to 40 characters, since it can be any JSON, even a large object.
    problem = fmt::format("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], found {}",
                          node.dump().substr(0, 40));
    return std::nullopt;
}

}  // namespace

// --- the resolved layout ---

namespace {

// What a file says about a sprite, kept until a build because the image is loaded only then and
// the rect can be checked only against its real size.
struct SpriteRecipe {
    std::string at;    // the field's path, for the problems found when the sprite is looked up
    // Left empty by a missing or unreadable path too. Those are already reported while reading, so
    // the build shows the placeholder without a second message.
    std::string path;  // empty: a placeholder
    std::optional<std::array<float, 4>> rect;
    std::optional<std::array<float, 4>> border;
    // Problems reading "rect" and "border": reported only when the image is found, as they are met
    // after it.
    std::vector<AssetError> rectErrors;
    std::vector<AssetError> borderErrors;
};

// All that is needed to build one element and its subtree without the JSON. Placement, text and
// tint values that are optional and empty leave the component's own default in place; plain
// members such as imageType or interactable are always applied to their component, so their
// initial values here are the defaults of the file format.
struct ElementRecipe {
    std::string name;
    std::string path;                 // of names from the canvas, for problems found at a build
    std::string at;                   // the element's place in the file
    std::optional<ElementType> type;  // none: a placeholder

    // Placement, applied in the order the fields are read.
    std::optional<Vector2> anchor, anchorMin, anchorMax, pivot, position, size, offsetMin, offsetMax, scale;
    // Set by the mere presence of an offset field, even one whose value can't be read, and makes
    // Place drop position and size.
    bool byOffsets = false;

    // Image (images, buttons, sliders with a colour or a sprite).
    bool image = false;
    std::optional<Color> imageColor;
    bool imageRaycastTarget = true;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1.0f;
    std::optional<SpriteRecipe> sprite;

    // Text.
    std::string text;
    std::optional<SharedString> key;  // shared with the texts built from it
    std::optional<Font> font;
    std::optional<int> fontSize;
    std::optional<Color> textColor;
    std::optional<TextAlignment> alignment;
    std::optional<bool> wrap, clip;
    bool textRaycastTarget = false;
    std::optional<std::array<int, 2>> bestFit;
    std::optional<float> lineSpacing;

    // Selectable (buttons, sliders).
    bool interactable = true;
    bool colors = false;
    std::optional<Color> normal, highlighted, pressed, disabled;
    std::optional<float> colorMultiplier;

    // Doubles as the sign that there is a group: "group": {} still stores 1.0 here, so that the
    // component is added.
    std::optional<float> groupAlpha;  // set when the element has a group
    std::optional<bool> groupInteractable, groupBlocksRaycasts;
    std::optional<EffectMode> effectMode;  // set when the element has an effect
    float effectFactor = 1.0f;
    bool effectEnabled = true;

    // The struct contains a vector of its own type, which std::vector permits while the element
    // type is still incomplete; std::array or std::optional would not work here.
    std::vector<ElementRecipe> children;

    SliderDirection direction = SliderDirection::LeftToRight;
    std::optional<std::string> fill;
    float value = 0.0f;

    bool active = true;

    // The file's problems with this element in the order they are met. Those found at a build come
    // in at lookupAt (the sprite or the key) and at fillAt (the slider's fill); the children's
    // come in at childrenAt.
    std::vector<AssetError> errors;
    // Marks into errors that split it into four consecutive ranges. They must satisfy lookupAt <=
    // childrenAt <= fillAt <= errors.size(), which holds because the list only grows while
    // ReadElement sets them in that order.
    std::size_t lookupAt = 0;
    std::size_t childrenAt = 0;
    std::size_t fillAt = 0;
};

struct CanvasRecipe {
    std::string name;
    // When false, the canvas keeps its component's own settings rather than the defaults below.
    // Name and raycast are used either way.
    bool settings = false;  // the file has a canvas object: its values are applied
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    CanvasScaler scaler;
    int sortingOrder = 0;
    bool raycast = true;
    std::optional<Vector2> size;
    std::optional<float> pixelsPerUnit;
};

}  // namespace

// The parsed file, owned by the template and only read by Instantiate, so that one template can be
// built many times. It stands between two unnamed namespaces because it is a member of
// LayoutTemplate but is made of the types in the first one.
struct LayoutTemplate::Recipe {
    std::shared_ptr<const std::string> file;
    CanvasRecipe canvas;
    std::vector<ElementRecipe> elements;
    // The file's problems before its first element and with the canvas.
    std::vector<AssetError> errors;
};

// --- reading a file into a recipe ---

namespace {

// Reads JSON nodes into recipes. It keeps no state except the file name, so each method receives
// the list its problems go to, the path of the node in the file (at) and the element's path of
// names (element), both of which end up in the messages.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    // With element "Menu/Play" the message becomes "element 'Menu/Play': ...". The root and the
    // canvas pass an empty element and get the bare problem.
    void Error(std::vector<AssetError>& out, const std::string& field, const std::string& element,
               const std::string& problem) const {
        out.emplace_back(file_, field,
                         element.empty() ? problem : fmt::format("element '{}': {}", element, problem));
    }

    // A field read with asset::ReadOptional; a wrong value is reported and leaves out as it was.
    template <class T>
    bool Read(std::vector<AssetError>& errors, const json& node, std::string_view name, T& out,
              const std::string& at, const std::string& element) const {
        try {
            return asset::ReadOptional(node, name, out);
        } catch (const asset::FieldError& error) {
            // The error's path is relative to node, so the node's own place in the file is put in
            // front of it.
            Error(errors, asset::JoinPath(at, error.path()), element, error.problem());
            return false;
        }
    }

    // Reads into a local first so that out stays empty unless a value was really read. That keeps
    // "not given" apart from a given value that happens to equal T's default, such as false for
    // "wrap".
    template <class T>
    void ReadInto(std::vector<AssetError>& errors, const json& node, std::string_view name,
                  std::optional<T>& out, const std::string& at, const std::string& element) const {
        T value{};
        if (Read(errors, node, name, value, at, element)) {
            out = value;
        }
    }

    // True only when out has been set, which is what lets ReadCanvas dereference its result.
    bool ReadVector(std::vector<AssetError>& errors, const json& node, std::string_view name,
                    std::optional<Vector2>& out, const std::string& at, const std::string& element) const {
        std::array<float, 2> value{};
        if (!Read(errors, node, name, value, at, element)) {
            return false;
        }
        out = Vector2{value[0], value[1]};
        return true;
    }

    void ReadColor(std::vector<AssetError>& errors, const json& node, std::string_view name,
                   std::optional<Color>& out, const std::string& at, const std::string& element) const {
        // An explicit null counts as absent here, and so it does for sprite, font, colors, group
        // and effect.
        const auto it = node.find(name);
        if (it == node.end() || it->is_null()) {
            return;
        }
        std::string problem;
        if (auto color = ParseColor(*it, problem)) {
            out = *color;
            return;
        }
        Error(errors, asset::JoinPath(at, name), element, problem);
    }

    // Matches the text against the table exactly, including case: "Sliced" is reported while
    // "sliced" is found. On any failure out keeps the caller's default.
    template <class E, std::size_t N>
    bool ReadChoice(std::vector<AssetError>& errors, const json& node, std::string_view name,
                    const std::array<Named<E>, N>& table, E& out, const std::string& at,
                    const std::string& element) const {
        std::string text;
        if (!Read(errors, node, name, text, at, element)) {
            return false;
        }
        for (const auto& entry : table) {
            if (entry.name == text) {
                out = entry.value;
                return true;
            }
        }
        Error(errors, asset::JoinPath(at, name), element,
              fmt::format("expected one of {}, found \"{}\"", Choices(table), text));
        return false;
    }

    // Only reports; the unknown fields are otherwise ignored. The node must be an object, because
    // key() throws on the iterator of an array or a plain value, so callers test is_object first.
    // The spans may refer to temporary arrays in the call, as none of them is kept after it
    // returns.
    void CheckFields(std::vector<AssetError>& errors, const json& node,
                     std::initializer_list<std::span<const std::string_view>> allowed, const std::string& at,
                     const std::string& element) const {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const bool known =
                std::any_of(allowed.begin(), allowed.end(), [&](std::span<const std::string_view> set) {
                    return std::find(set.begin(), set.end(), it.key()) != set.end();
                });
            if (!known) {
                Error(errors, asset::JoinPath(at, it.key()), element, "unknown field");
            }
        }
    }

    void ReadCanvas(const json* node, CanvasRecipe& canvas, std::vector<AssetError>& errors) const {
        // A file without a canvas object is no problem in itself: the canvas is built with its
        // default name and the component's own settings.
        if (node == nullptr) {
            return;
        }
        // canvas.name already holds the default name given to the parser, and a value of the wrong
        // kind leaves it standing.
        Read(errors, *node, "name", canvas.name, "canvas", "");
        if (!node->is_object()) {
            Error(errors, "canvas", "", "expected an object");
            return;
        }
        canvas.settings = true;
        CheckFields(errors, *node, {kCanvasFields}, "canvas", "");
        ReadChoice(errors, *node, "renderMode", kRenderModes, canvas.renderMode, "canvas", "");
        ReadChoice(errors, *node, "scaleMode", kScaleModes, canvas.scaler.mode, "canvas", "");
        // The scaler holds a plain vector while ReadVector fills an optional, so the value goes
        // through a local and the scaler's own default survives a missing or wrong field.
        std::optional<Vector2> resolution;
        if (ReadVector(errors, *node, "referenceResolution", resolution, "canvas", "")) {
            canvas.scaler.referenceResolution = *resolution;
        }
        Read(errors, *node, "match", canvas.scaler.matchWidthOrHeight, "canvas", "");
        Read(errors, *node, "scaleFactor", canvas.scaler.scaleFactor, "canvas", "");
        Read(errors, *node, "referenceDpi", canvas.scaler.referenceDpi, "canvas", "");
        Read(errors, *node, "sortingOrder", canvas.sortingOrder, "canvas", "");
        Read(errors, *node, "raycast", canvas.raycast, "canvas", "");
        ReadVector(errors, *node, "size", canvas.size, "canvas", "");
        ReadInto(errors, *node, "pixelsPerUnit", canvas.pixelsPerUnit, "canvas", "");
    }

    // Reads a list of siblings, for the file's top level and for "children" alike. errors receives
    // only what comes before the first element in out; later problems belong to the elements
    // themselves.
    void ReadElements(const json& list, const std::string& at, const std::string& parentPath,
                      std::vector<ElementRecipe>& out, std::vector<AssetError>& errors) const {
        if (!list.is_array()) {
            Error(errors, at, parentPath, "expected an array of elements");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string here = fmt::format("{}[{}]", at, i);
            // In [object, 5, object] the problem at "elements[1]" joins the end of the first
            // element's list, so it is reported after that element and before the next. The recipe
            // then has two elements, and positions in out no longer match those in the file.
            if (!list[i].is_object()) {
                // Nothing is built for it: the problem goes with what came before.
                Error(out.empty() ? errors : out.back().errors, here, parentPath,
                      "expected an element object");
                continue;
            }
            // The element is filled in place. The reference stays valid during the call because
            // nested elements go to its own children vector and not to out.
            out.emplace_back();
            ReadElement(list[i], here, parentPath, out.back());
        }
    }

private:
    // Reads one element and its subtree. The order of the calls is also the order of the reported
    // problems, and the three marks depend on it, so a read that moves may change when its problem
    // is reported during a build.
    void ReadElement(const json& node, const std::string& at, const std::string& parentPath,
                     ElementRecipe& e) const {
        auto& errors = e.errors;
        e.at = at;
        // The element's own path isn't known yet, so problems with the name are reported under the
        // parent. The fallback takes the index from the place in the file: the third child without
        // a name becomes "Unnamed[2]".
        if (!Read(errors, node, "name", e.name, at, parentPath) || e.name.empty()) {
            Error(errors, asset::JoinPath(at, "name"), parentPath, "every element needs a name");
            e.name = fmt::format("Unnamed{}", at.substr(at.rfind('[')));
        }
        e.path = parentPath.empty() ? e.name : parentPath + "/" + e.name;
        const std::string& element = e.path;

        std::string typeName;
        if (!Read(errors, node, "type", typeName, at, element)) {
            Error(errors, asset::JoinPath(at, "type"), element,
                  fmt::format("missing, expected one of {}", Choices(kTypes)));
        } else {
            for (const auto& entry : kTypes) {
                if (entry.name == typeName) {
                    e.type = entry.value;
                }
            }
            // The element stays without a type, yet its placement, group, effect and children are
            // still read, so the subtree below a placeholder is built. Its fields aren't checked
            // for unknown names, since the permitted set depends on the type.
            if (!e.type) {
                Error(errors, asset::JoinPath(at, "type"), element,
                      fmt::format("unknown element type \"{}\" (expected one of {}); showing a placeholder",
                                  typeName, Choices(kTypes)));
            }
        }

        ReadPlacement(node, e);
        // Stands for rects and placeholders, which look nothing up. ReadImage and ReadText move
        // the mark forward to where their sprite or key belongs.
        e.lookupAt = errors.size();
        if (e.type) {
            switch (*e.type) {
                case ElementType::Rect:
                    CheckFields(errors, node, {kCommonFields}, at, element);
                    break;
                case ElementType::Image:
                    CheckFields(errors, node, {kCommonFields, kImageFields}, at, element);
                    ReadImage(node, e, true);
                    break;
                case ElementType::Text:
                    CheckFields(errors, node, {kCommonFields, kTextFields}, at, element);
                    ReadText(node, e);
                    break;
                case ElementType::Button:
                    CheckFields(errors, node, {kCommonFields, kImageFields, kSelectableFields}, at, element);
                    ReadImage(node, e, true);
                    ReadSelectable(node, e);
                    break;
                case ElementType::Slider:
                    CheckFields(errors, node, {kCommonFields, kImageFields, kSelectableFields, kSliderFields},
                                at, element);
                    // A slider draws something itself only if it gives a colour or a sprite. Other
                    // image fields alone, such as "imageType", are accepted but don't create an
                    // image.
                    ReadImage(node, e, node.contains("color") || node.contains("sprite"));
                    ReadSelectable(node, e);
                    break;
            }
        }
        ReadGroupAndEffect(node, e);
        if (const auto children = node.find("children"); children != node.end()) {
            // Problems of the list before its first element come to this element's list.
            ReadElements(*children, asset::JoinPath(at, "children"), element, e.children, errors);
        }
        // The children's problems are in their own lists, so this position separates what to
        // report before them from what comes after. For types other than slider fillAt is the
        // same, and the range between the two is empty.
        e.childrenAt = errors.size();
        e.fillAt = errors.size();
        if (e.type == ElementType::Slider) {
            ReadChoice(errors, node, "direction", kDirections, e.direction, at, element);
            std::string fill;
            // Only the name is stored. The element it refers to can be looked up only once the
            // children have been built.
            if (Read(errors, node, "fill", fill, at, element)) {
                e.fill = fill;
            }
            e.fillAt = errors.size();
            Read(errors, node, "value", e.value, at, element);
        }
        Read(errors, node, "active", e.active, at, element);
    }

    void ReadPlacement(const json& node, ElementRecipe& e) const {
        auto& errors = e.errors;
        const std::string& at = e.at;
        const std::string& element = e.path;
        ReadVector(errors, node, "anchor", e.anchor, at, element);
        ReadVector(errors, node, "anchorMin", e.anchorMin, at, element);
        ReadVector(errors, node, "anchorMax", e.anchorMax, at, element);
        ReadVector(errors, node, "pivot", e.pivot, at, element);
        // The test is for presence, not for a valid value. All four fields are still read below,
        // so wrong values among them are reported even when the offsets win.
        const bool bySize = node.contains("position") || node.contains("size");
        e.byOffsets = node.contains("offsetMin") || node.contains("offsetMax");
        if (bySize && e.byOffsets) {
            Error(errors, at, element,
                  "give either position and size or offsetMin and offsetMax, not both; using the offsets");
        }
        ReadVector(errors, node, "position", e.position, at, element);
        ReadVector(errors, node, "size", e.size, at, element);
        ReadVector(errors, node, "offsetMin", e.offsetMin, at, element);
        ReadVector(errors, node, "offsetMax", e.offsetMax, at, element);
        ReadVector(errors, node, "scale", e.scale, at, element);
    }

    void ReadImage(const json& node, ElementRecipe& e, bool wanted) const {
        if (!wanted) {
            // The mark still has to pass the problems from CheckFields, so that they are reported
            // with the fields and not after the lookup.
            e.lookupAt = e.errors.size();
            return;
        }
        auto& errors = e.errors;
        const std::string& at = e.at;
        const std::string& element = e.path;
        e.image = true;
        ReadColor(errors, node, "color", e.imageColor, at, element);
        Read(errors, node, "raycastTarget", e.imageRaycastTarget, at, element);
        ReadChoice(errors, node, "imageType", kImageTypes, e.imageType, at, element);
        ReadChoice(errors, node, "fillMethod", kFillMethods, e.fillMethod, at, element);
        ReadChoice(errors, node, "fillOrigin", kFillOrigins, e.fillOrigin, at, element);
        Read(errors, node, "fillAmount", e.fillAmount, at, element);
        // Without a sprite the image is built plain. Once the field is there and not null, a
        // sprite recipe exists even if its content is wrong, and a build then shows a placeholder.
        if (const auto sprite = node.find("sprite"); sprite != node.end() && !sprite->is_null()) {
            ReadSprite(*sprite, e, asset::JoinPath(at, "sprite"));
        }
        e.lookupAt = errors.size();
    }

    void ReadSprite(const json& node, ElementRecipe& e, const std::string& at) const {
        auto& errors = e.errors;
        const std::string& element = e.path;
        // Created before the value is examined, so a value of the wrong kind leaves an empty path
        // behind, which BuildSprite turns into a placeholder.
        SpriteRecipe& sprite = e.sprite.emplace();
        sprite.at = at;
        if (node.is_string()) {
            sprite.path = node.get<std::string>();
        } else if (node.is_object()) {
            CheckFields(errors, node, {std::array<std::string_view, 3>{"path", "rect", "border"}}, at,
                        element);
            if (!Read(errors, node, "path", sprite.path, at, element)) {
                Error(errors, asset::JoinPath(at, "path"), element,
                      "missing, expected the image's path in the data folder");
            }
            std::array<float, 4> values{};
            // These two go to lists of their own rather than to errors, because they are reported
            // only after the image has loaded, and the check of the rect against the image size
            // falls between them.
            if (Read(sprite.rectErrors, node, "rect", values, at, element)) {
                sprite.rect = values;
            }
            if (Read(sprite.borderErrors, node, "border", values, at, element)) {
                sprite.border = values;
            }
        } else {
            Error(errors, at, element, "expected an image path or {\"path\", \"rect\", \"border\"}");
        }
    }

    void ReadText(const json& node, ElementRecipe& e) const {
        auto& errors = e.errors;
        const std::string& at = e.at;
        const std::string& element = e.path;
        Read(errors, node, "text", e.text, at, element);
        std::string key;
        if (Read(errors, node, "key", key, at, element)) {
            e.key = std::move(key);
        }
        // Problems with the text and the key come before the key's lookup; those with the font and
        // everything below come after it.
        e.lookupAt = errors.size();
        if (const auto font = node.find("font"); font != node.end() && !font->is_null()) {
            try {
                e.font = asset::Within("font", [&] { return asset::As<Font>(*font); });
            } catch (const asset::FieldError& error) {
                Error(errors, asset::JoinPath(at, error.path()), element, error.problem());
            }
        }
        int size = 0;
        if (Read(errors, node, "fontSize", size, at, element)) {
            if (size > 0) {
                e.fontSize = size;
            } else {
                Error(errors, asset::JoinPath(at, "fontSize"), element,
                      fmt::format("expected a positive size, found {}", size));
            }
        }
        ReadColor(errors, node, "color", e.textColor, at, element);
        TextAlignment alignment{};
        if (ReadChoice(errors, node, "alignment", kAlignments, alignment, at, element)) {
            e.alignment = alignment;
        }
        ReadInto(errors, node, "wrap", e.wrap, at, element);
        ReadInto(errors, node, "clip", e.clip, at, element);
        Read(errors, node, "raycastTarget", e.textRaycastTarget, at, element);
        std::array<int, 2> range{};
        if (Read(errors, node, "bestFit", range, at, element)) {
            // [10, 10] passes and fixes the size at 10; [0, 20] and [20, 10] are reported, and
            // best fit is then not switched on at all.
            if (range[0] <= 0 || range[1] < range[0]) {
                Error(errors, asset::JoinPath(at, "bestFit"), element,
                      fmt::format("expected [min, max] with 0 < min <= max, found [{}, {}]", range[0],
                                  range[1]));
            } else {
                e.bestFit = range;
            }
        }
        ReadInto(errors, node, "lineSpacing", e.lineSpacing, at, element);
    }

    void ReadSelectable(const json& node, ElementRecipe& e) const {
        auto& errors = e.errors;
        const std::string& element = e.path;
        Read(errors, node, "interactable", e.interactable, e.at, element);
        const auto colors = node.find("colors");
        if (colors == node.end() || colors->is_null()) {
            return;
        }
        const std::string here = asset::JoinPath(e.at, "colors");
        if (!colors->is_object()) {
            Error(errors, here, element, "expected an object of tints");
            return;
        }
        CheckFields(
            errors, *colors,
            {std::array<std::string_view, 5>{"normal", "highlighted", "pressed", "disabled", "multiplier"}},
            here, element);
        // Set before the tints are read, so a colors object with one wrong tint still applies the
        // others.
        e.colors = true;
        ReadColor(errors, *colors, "normal", e.normal, here, element);
        ReadColor(errors, *colors, "highlighted", e.highlighted, here, element);
        ReadColor(errors, *colors, "pressed", e.pressed, here, element);
        ReadColor(errors, *colors, "disabled", e.disabled, here, element);
        ReadInto(errors, *colors, "multiplier", e.colorMultiplier, here, element);
    }

    // Handles both fields that any element type can have, so it also runs for placeholders. A
    // group of the wrong kind is reported and skipped, and the effect is still read.
    void ReadGroupAndEffect(const json& node, ElementRecipe& e) const {
        auto& errors = e.errors;
        const std::string& element = e.path;
        if (const auto group = node.find("group"); group != node.end() && !group->is_null()) {
            const std::string here = asset::JoinPath(e.at, "group");
            if (!group->is_object()) {
                Error(errors, here, element, "expected {\"alpha\", \"interactable\", \"blocksRaycasts\"}");
            } else {
                CheckFields(errors, *group,
                            {std::array<std::string_view, 3>{"alpha", "interactable", "blocksRaycasts"}},
                            here, element);
                float alpha = 1.0f;
                Read(errors, *group, "alpha", alpha, here, element);
                // Stored even when "alpha" is missing or wrong, since this value is what tells the
                // builder to add the group.
                e.groupAlpha = alpha;
                ReadInto(errors, *group, "interactable", e.groupInteractable, here, element);
                ReadInto(errors, *group, "blocksRaycasts", e.groupBlocksRaycasts, here, element);
            }
        }
        if (const auto effect = node.find("effect"); effect != node.end() && !effect->is_null()) {
            const std::string here = asset::JoinPath(e.at, "effect");
            if (!effect->is_object()) {
                Error(errors, here, element, "expected {\"mode\", \"factor\", \"enabled\"}");
                return;
            }
            CheckFields(errors, *effect, {std::array<std::string_view, 3>{"mode", "factor", "enabled"}}, here,
                        element);
            // The mode when the field is missing or wrong: "effect": {} means grayscale at factor
            // 1. Turning it off takes "none" or "enabled": false.
            EffectMode mode = EffectMode::Grayscale;
            ReadChoice(errors, *effect, "mode", kEffectModes, mode, here, element);
            e.effectMode = mode;
            Read(errors, *effect, "factor", e.effectFactor, here, element);
            Read(errors, *effect, "enabled", e.effectEnabled, here, element);
        }
    }

    // A reference, so the string must outlive the reader. Parse points it at the recipe's
    // heap-allocated copy, which stays in place when the recipe's owner is moved.
    const std::string& file_;
};

// --- building a recipe in a scene ---

class Builder {
public:
    Builder(Scene& scene, UiSystem& ui, const TextKeyLookup* keys, const std::string& file,
            std::vector<AssetError>& errors)
        : scene_(scene), ui_(ui), keys_(keys), file_(file), errors_(errors) {}

    // Creates the layout's root object. Settings and raycaster are in place before the canvas is
    // registered with the UI system, so the canvas is already configured at that point.
    Canvas& BuildCanvas(const CanvasRecipe& recipe, Transform* parent) {
        SceneObject& object = scene_.CreateObject(recipe.name, parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(Vector2::zero(), Vector2::zero());
        rect.pivot(Vector2::zero());
        auto& canvas = object.AddComponent<Canvas>();
        if (recipe.settings) {
            canvas.renderMode(recipe.renderMode);
            canvas.scaler(recipe.scaler);
            canvas.sortingOrder(recipe.sortingOrder);
            if (recipe.size) {
                rect.sizeDelta(*recipe.size);
            }
            // Without a value in the file this writes the canvas's current value back, which
            // leaves it unchanged.
            canvas.worldPixelsPerUnit(recipe.pixelsPerUnit.value_or(canvas.worldPixelsPerUnit()));
        }
        // Outside the settings block on purpose: recipe.raycast starts as true, so a layout
        // without a canvas object gets a raycaster too.
        if (recipe.raycast) {
            object.AddComponent<UiRaycaster>();
        }
        ui_.Register(canvas);
        return canvas;
    }

    void BuildElements(const std::vector<ElementRecipe>& list, Transform& parent) {
        for (const ElementRecipe& recipe : list) {
            BuildElement(recipe, parent);
        }
    }

private:
    // Copies the file's problems in [begin, end) to the layout's list. For a slider with wrong
    // "anchor", "interactable", "direction" and "value" the marks are 1, 2 and 3, so the four
    // calls in BuildElement report one problem each, with the build's own problems in between.
    void Report(const ElementRecipe& e, std::size_t begin, std::size_t end) {
        errors_.insert(errors_.end(), e.errors.begin() + static_cast<std::ptrdiff_t>(begin),
                       e.errors.begin() + static_cast<std::ptrdiff_t>(end));
    }

    void Error(const std::string& field, const std::string& element, const std::string& problem) {
        errors_.emplace_back(file_, field, fmt::format("element '{}': {}", element, problem));
    }

    // Builds an element in the order its problems should appear: placement, its own components
    // with the sprite or key lookup, the children, then the slider's fill. The Report calls are
    // tied to these steps and have to move with them.
    void BuildElement(const ElementRecipe& e, Transform& parent) {
        SceneObject& object = scene_.CreateObject(e.name, &parent);
        auto& rect = object.AddComponent<RectTransform>();
        Place(e, rect, object);
        Report(e, 0, e.lookupAt);
        if (!e.type) {
            auto& placeholder = object.AddComponent<Image>();
            placeholder.placeholder(true);
            placeholder.raycastTarget(false);
        } else {
            if (e.image) {
                BuildImage(e, object);
            } else if (e.type == ElementType::Text) {
                BuildText(e, object);
            }
            if (e.type == ElementType::Button) {
                BuildSelectable(e, object.AddComponent<Button>());
            } else if (e.type == ElementType::Slider) {
                BuildSelectable(e, object.AddComponent<Slider>());
            }
        }
        if (e.groupAlpha) {
            auto& group = object.AddComponent<CanvasGroup>();
            group.alpha(*e.groupAlpha);
            if (e.groupInteractable) {
                group.interactable(*e.groupInteractable);
            }
            if (e.groupBlocksRaycasts) {
                group.blocksRaycasts(*e.groupBlocksRaycasts);
            }
        }
        if (e.effectMode) {
            object.AddComponent<GraphicEffect>(*e.effectMode, e.effectFactor).enabled(e.effectEnabled);
        }
        Report(e, e.lookupAt, e.childrenAt);
        // Must come before ConnectSlider, which searches the objects created here for the fill.
        BuildElements(e.children, object.transform());
        Report(e, e.childrenAt, e.fillAt);
        if (e.type == ElementType::Slider) {
            // The dereference relies on the branch above, which added a Slider to each element of
            // this type.
            ConnectSlider(e, *object.GetComponent<Slider>(), object);
        }
        Report(e, e.fillAt, e.errors.size());
        // Comes last, when the subtree is complete and the slider is connected, so that both are
        // done while the object is still active.
        if (!e.active) {
            object.SetActive(false);
        }
    }

    // The order decides which field wins. "anchor" sets both corners, then anchorMin or anchorMax
    // replaces one: anchor [0.5, 0.5] with anchorMax [1, 0.5] stretches from the middle to the
    // right edge. Offsets come after position and size and override them.
    static void Place(const ElementRecipe& e, RectTransform& rect, SceneObject& object) {
        // In a file the size starts at nothing: a stretched element fills its anchor box exactly,
        // a pinned one needs its size.
        rect.sizeDelta(Vector2::zero());
        if (e.anchor) {
            rect.SetAnchors(*e.anchor, *e.anchor);
        }
        if (e.anchorMin) {
            rect.anchorMin(*e.anchorMin);
        }
        if (e.anchorMax) {
            rect.anchorMax(*e.anchorMax);
        }
        if (e.pivot) {
            rect.pivot(*e.pivot);
        }
        if (e.position) {
            rect.anchoredPosition(*e.position);
        }
        if (e.size) {
            rect.sizeDelta(*e.size);
        }
        // Clears the position and size applied just above. With only offsetMin given, the opposite
        // corner then stays on the anchor box instead of where the size had put it.
        if (e.byOffsets) {
            // Offsets alone describe the rect: both corners default to the anchor box's.
            rect.anchoredPosition(Vector2::zero());
            rect.sizeDelta(Vector2::zero());
        }
        if (e.offsetMin) {
            rect.offsetMin(*e.offsetMin);
        }
        if (e.offsetMax) {
            rect.offsetMax(*e.offsetMax);
        }
        if (e.scale) {
            // Files give two components, so the depth scale is fixed at 1.
            object.transform().localScale({e.scale->x, e.scale->y, 1.0f});
        }
    }

    void BuildImage(const ElementRecipe& e, SceneObject& object) {
        auto& image = object.AddComponent<Image>();
        // Writes the component's own colour back when the file gives none.
        image.color(e.imageColor.value_or(image.color()));
        image.raycastTarget(e.imageRaycastTarget);
        image.type(e.imageType);
        image.fillMethod(e.fillMethod);
        image.fillOrigin(e.fillOrigin);
        image.fillAmount(e.fillAmount);
        if (e.sprite) {
            BuildSprite(*e.sprite, e.path, image);
        }
    }

    // Loads the image and applies rect and border to a local Sprite value before handing it to the
    // image. Without a path or a loadable image it shows a placeholder, and the rect and border
    // problems are left out, as they'd mean little without the image.
    void BuildSprite(const SpriteRecipe& recipe, const std::string& element, Image& image) {
        if (recipe.path.empty()) {
            image.placeholder(true);
            return;
        }
        std::string problem;
        std::optional<Sprite> sprite = ui_.sprites().Load(recipe.path, &problem);
        if (!sprite) {
            Error(recipe.at, element,
                  fmt::format("sprite '{}': {}; showing a placeholder", recipe.path, problem));
            image.placeholder(true);
            return;
        }
        errors_.insert(errors_.end(), recipe.rectErrors.begin(), recipe.rectErrors.end());
        if (recipe.rect) {
            const auto& values = *recipe.rect;
            const Rect part(values[0], values[1], values[2], values[3]);
            // A rect may touch the edges: with an image 64 wide an xMax of 64 passes and 65 does
            // not. One that fails is dropped rather than cut to fit, so the sprite keeps the rect
            // it was loaded with.
            if (part.x < 0.0f || part.y < 0.0f || part.width <= 0.0f || part.height <= 0.0f ||
                part.xMax() > sprite->imageSize.x || part.yMax() > sprite->imageSize.y) {
                Error(asset::JoinPath(recipe.at, "rect"), element,
                      fmt::format("the rect lies outside the {}x{} image '{}'; using the whole image",
                                  sprite->imageSize.x, sprite->imageSize.y, recipe.path));
            } else {
                sprite->rect = part;
            }
        }
        errors_.insert(errors_.end(), recipe.borderErrors.begin(), recipe.borderErrors.end());
        if (recipe.border) {
            const auto& values = *recipe.border;
            sprite->border = {values[0], values[1], values[2], values[3]};
        }
        image.sprite(sprite);
    }

    void BuildText(const ElementRecipe& e, SceneObject& object) {
        auto& text = object.AddComponent<Text>();
        // The key is stored on the component even when there is no lookup table and the file's own
        // text is shown.
        if (e.key) {
            text.localizationKey(*e.key);
        }
        // The file's text only where no localization replaces it.
        if (e.key && keys_ != nullptr) {
            if (const std::optional<std::string_view> localized = keys_->Lookup(*e.key)) {
                text.text(*localized);
            } else {
                // With a table but no entry, the key itself is shown: "menu.play" appears as
                // "[menu.play]". The file's "text" isn't used in this case, only when there is no
                // key or no table.
                Error(asset::JoinPath(e.at, "key"), e.path,
                      fmt::format("no text for the localization key '{}'; showing the key", e.key->str()));
                text.text("[" + e.key->str() + "]");
            }
        } else {
            text.text(e.text);
        }
        if (e.font) {
            text.font(*e.font);
        }
        if (e.fontSize) {
            text.fontSize(*e.fontSize);
        }
        text.color(e.textColor.value_or(text.color()));
        text.alignment(e.alignment.value_or(text.alignment()));
        if (e.wrap) {
            text.wrap(*e.wrap);
        }
        if (e.clip) {
            text.clip(*e.clip);
        }
        text.raycastTarget(e.textRaycastTarget);
        if (e.bestFit) {
            text.bestFit(true);
            text.SetBestFitRange((*e.bestFit)[0], (*e.bestFit)[1]);
        }
        if (e.lineSpacing) {
            text.lineSpacing(*e.lineSpacing);
        }
    }

    static void BuildSelectable(const ElementRecipe& e, Selectable& selectable) {
        selectable.interactable(e.interactable);
        if (!e.colors) {
            return;
        }
        // Starts from the component's current tints, so a file that gives only "pressed" changes
        // that one and keeps the rest.
        ColorBlock block = selectable.colors();
        block.normal = e.normal.value_or(block.normal);
        block.highlighted = e.highlighted.value_or(block.highlighted);
        block.pressed = e.pressed.value_or(block.pressed);
        block.disabled = e.disabled.value_or(block.disabled);
        block.colorMultiplier = e.colorMultiplier.value_or(block.colorMultiplier);
        selectable.colors(block);
    }

    // Runs after the children exist. The value is set last, when the direction and the fill are in
    // place, and without a notification, since building a layout is not a change made by the user.
    void ConnectSlider(const ElementRecipe& e, Slider& slider, SceneObject& object) {
        slider.direction(e.direction);
        if (e.fill) {
            // A temporary layout with this element as its root, used only for its Find, so the
            // search starts at the slider and not at the canvas.
            LoadedLayout search;
            search.root = object;
            SceneObject* found = search.Find(*e.fill);
            RectTransform* fillRect = found != nullptr ? found->GetComponent<RectTransform>() : nullptr;
            // Covers both a name that isn't found and an object without a RectTransform. The
            // slider then works without a fill.
            if (fillRect == nullptr) {
                Error(asset::JoinPath(e.at, "fill"), e.path,
                      fmt::format("no child element named '{}'", *e.fill));
            } else {
                slider.fillRect(fillRect);
            }
        }
        slider.SetValueWithoutNotify(e.value);
    }

    Scene& scene_;
    UiSystem& ui_;
    const TextKeyLookup* keys_;
    const std::string& file_;
    // The list of the layout being built, already holding the file's general problems, to which
    // the builder appends.
    std::vector<AssetError>& errors_;
};

}  // namespace

// --- the template ---

LayoutTemplate::LayoutTemplate(std::unique_ptr<Recipe> recipe) : recipe_(std::move(recipe)) {}
// These are defaulted here rather than in the class because Recipe is complete only in this file,
// and destroying it through a unique_ptr needs the full type. A template that was moved from has
// no recipe left, so neither file() nor Instantiate may be called on it.
LayoutTemplate::LayoutTemplate(LayoutTemplate&&) noexcept = default;
LayoutTemplate& LayoutTemplate::operator=(LayoutTemplate&&) noexcept = default;
LayoutTemplate::~LayoutTemplate() = default;

const std::string& LayoutTemplate::file() const {
    return *recipe_->file;
}

// Gives a usable template for any text: JSON errors are stored in the recipe instead of being
// thrown. Malformed text, or a root that isn't an object, yields a template that builds an empty
// canvas under the default name and reports the problem each time.
LayoutTemplate LayoutTemplate::Parse(std::string_view text, std::string file, std::string defaultName) {
    auto recipe = std::make_unique<Recipe>();
    recipe->file = std::make_shared<const std::string>(std::move(file));
    recipe->canvas.name = std::move(defaultName);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& error) {
        // Not only parse_error: a number too large for a double ("9E999999") is an out_of_range.
        recipe->errors.emplace_back(
            *recipe->file, "", fmt::format("malformed JSON: {}", asset::WithoutLibraryTag(error.what())));
        return LayoutTemplate(std::move(recipe));
    }
    const Reader reader(*recipe->file);
    if (!root.is_object()) {
        reader.Error(recipe->errors, "", "", "expected an object with \"canvas\" and \"elements\"");
        return LayoutTemplate(std::move(recipe));
    }
    reader.CheckFields(recipe->errors, root, {std::array<std::string_view, 2>{"canvas", "elements"}}, "", "");
    const auto canvas = root.find("canvas");
    const auto elements = root.find("elements");
    // Reported, but the canvas is still read and built without elements. An empty array is
    // accepted without a problem.
    if (elements == root.end()) {
        reader.Error(recipe->errors, "elements", "", "missing, expected an array of elements");
    }
    reader.ReadCanvas(canvas != root.end() ? &*canvas : nullptr, recipe->canvas, recipe->errors);
    if (elements != root.end()) {
        reader.ReadElements(*elements, "elements", "", recipe->elements, recipe->errors);
    }
    return LayoutTemplate(std::move(recipe));
}

// Stands in for a file that couldn't be read: an empty canvas under the default name, with the
// given problem in its list.
LayoutTemplate LayoutTemplate::Unreadable(AssetError problem, std::string defaultName) {
    auto recipe = std::make_unique<Recipe>();
    // Copied before problem is moved into the list below, after which its file name could no
    // longer be relied on.
    recipe->file = std::make_shared<const std::string>(problem.file());
    recipe->canvas.name = std::move(defaultName);
    recipe->errors.push_back(std::move(problem));
    return LayoutTemplate(std::move(recipe));
}

// Builds a fresh set of objects on every call and leaves the recipe unchanged. keys may be null,
// in which case texts show what the file says.
LoadedLayout LayoutTemplate::Instantiate(Scene& scene, UiSystem& ui, const TextKeyLookup* keys,
                                         Transform* parent) const {
    LoadedLayout layout;
    layout.filePath = recipe_->file;
    // A copy, because the builder appends this build's own problems to it. Lookup failures
    // therefore don't pile up in the template from one build to the next.
    layout.errors = recipe_->errors;
    {
        // The inner block limits the batch to the construction: it ends when the canvas and all
        // elements exist, before the problems are logged.
        Engine::AwakeBatch batch(scene.engine());
        Builder builder(scene, ui, keys, *recipe_->file, layout.errors);
        Canvas& canvas = builder.BuildCanvas(recipe_->canvas, parent);
        layout.canvas = &canvas;
        layout.root = canvas.gameObject();
        builder.BuildElements(recipe_->elements, canvas.transform());
    }
    // Logs the full list, so building the same template twice logs the file's problems twice.
    for (const AssetError& error : layout.errors) {
        log::Error(error.what());
    }
    return layout;
}

}  // namespace engine
