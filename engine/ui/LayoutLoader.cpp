#include "engine/ui/LayoutLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/log/Log.h"
#include "engine/resources/AssetRead.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEffect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

using nlohmann::json;

template <class E>
struct Named {
    std::string_view name;
    E value;
};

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
constexpr std::array<Named<ElementType>, 5> kTypes = {{
    {"rect", ElementType::Rect},
    {"image", ElementType::Image},
    {"text", ElementType::Text},
    {"button", ElementType::Button},
    {"slider", ElementType::Slider},
}};

constexpr std::array<std::string_view, 17> kCommonFields = {
    "name",     "type",  "anchorMin", "anchorMax", "anchor",        "pivot",
    "position", "size",  "offsetMin", "offsetMax", "scale",         "active",
    "children", "group", "effect",    "color",     "raycastTarget",
};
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

template <class E, std::size_t N>
std::string Choices(const std::array<Named<E>, N>& table) {
    std::string text;
    for (const auto& entry : table) {
        text += text.empty() ? "" : ", ";
        text += fmt::format("\"{}\"", entry.name);
    }
    return text;
}

std::optional<Color> ParseColor(const json& node, std::string& problem) {
    if (node.is_string()) {
        const std::string& text = node.get_ref<const std::string&>();
        if ((text.size() == 7 || text.size() == 9) && text.front() == '#') {
            std::array<float, 4> channels = {0.0f, 0.0f, 0.0f, 1.0f};
            bool ok = true;
            for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
                unsigned value = 0;
                const char* begin = text.data() + 1 + i;
                const auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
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
    if (node.is_array() && (node.size() == 3 || node.size() == 4) &&
        std::all_of(node.begin(), node.end(), [](const json& v) { return v.is_number(); })) {
        return Color(node[0].get<float>(), node[1].get<float>(), node[2].get<float>(),
                     node.size() == 4 ? node[3].get<float>() : 1.0f);
    }
    problem = fmt::format("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], found {}",
                          node.dump().substr(0, 40));
    return std::nullopt;
}

class Builder {
public:
    Builder(Scene& scene, UiSystem& ui, const TextKeyLookup* keys, std::string file,
            std::vector<AssetError>& errors)
        : scene_(scene), ui_(ui), keys_(keys), file_(std::move(file)), errors_(errors) {}

    void Error(const std::string& field, const std::string& element, const std::string& problem) {
        errors_.emplace_back(file_, field,
                             element.empty() ? problem : fmt::format("element '{}': {}", element, problem));
    }

    // A field read with asset::ReadOptional; a wrong value is reported and leaves out as it was.
    template <class T>
    bool Read(const json& node, std::string_view name, T& out, const std::string& at,
              const std::string& element) {
        try {
            return asset::ReadOptional(node, name, out);
        } catch (const asset::FieldError& error) {
            Error(asset::JoinPath(at, error.path()), element, error.problem());
            return false;
        }
    }

    bool ReadVector(const json& node, std::string_view name, Vector2& out, const std::string& at,
                    const std::string& element) {
        std::array<float, 2> value{};
        if (!Read(node, name, value, at, element)) {
            return false;
        }
        out = {value[0], value[1]};
        return true;
    }

    bool ReadColor(const json& node, std::string_view name, Color& out, const std::string& at,
                   const std::string& element) {
        const auto it = node.find(std::string(name));
        if (it == node.end() || it->is_null()) {
            return false;
        }
        std::string problem;
        if (auto color = ParseColor(*it, problem)) {
            out = *color;
            return true;
        }
        Error(asset::JoinPath(at, name), element, problem);
        return false;
    }

    template <class E, std::size_t N>
    bool ReadChoice(const json& node, std::string_view name, const std::array<Named<E>, N>& table, E& out,
                    const std::string& at, const std::string& element) {
        std::string text;
        if (!Read(node, name, text, at, element)) {
            return false;
        }
        for (const auto& entry : table) {
            if (entry.name == text) {
                out = entry.value;
                return true;
            }
        }
        Error(asset::JoinPath(at, name), element,
              fmt::format("expected one of {}, found \"{}\"", Choices(table), text));
        return false;
    }

    void CheckFields(const json& node, std::initializer_list<std::span<const std::string_view>> allowed,
                     const std::string& at, const std::string& element) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const bool known =
                std::any_of(allowed.begin(), allowed.end(), [&](std::span<const std::string_view> set) {
                    return std::find(set.begin(), set.end(), it.key()) != set.end();
                });
            if (!known) {
                Error(asset::JoinPath(at, it.key()), element, "unknown field");
            }
        }
    }

    Canvas& BuildCanvas(const json* node, std::string_view defaultName, Transform* parent) {
        std::string name(defaultName);
        if (node != nullptr) {
            Read(*node, "name", name, "canvas", "");
        }
        SceneObject& object = scene_.CreateObject(name, parent);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(Vector2::zero(), Vector2::zero());
        rect.pivot(Vector2::zero());
        auto& canvas = object.AddComponent<Canvas>();
        bool raycast = true;
        if (node != nullptr) {
            if (!node->is_object()) {
                Error("canvas", "", "expected an object");
            } else {
                CheckFields(*node, {kCanvasFields}, "canvas", "");
                CanvasRenderMode mode = CanvasRenderMode::ScreenSpace;
                ReadChoice(*node, "renderMode", kRenderModes, mode, "canvas", "");
                canvas.renderMode(mode);
                CanvasScaler scaler;
                ReadChoice(*node, "scaleMode", kScaleModes, scaler.mode, "canvas", "");
                ReadVector(*node, "referenceResolution", scaler.referenceResolution, "canvas", "");
                Read(*node, "match", scaler.matchWidthOrHeight, "canvas", "");
                Read(*node, "scaleFactor", scaler.scaleFactor, "canvas", "");
                Read(*node, "referenceDpi", scaler.referenceDpi, "canvas", "");
                canvas.scaler(scaler);
                int order = 0;
                Read(*node, "sortingOrder", order, "canvas", "");
                canvas.sortingOrder(order);
                Read(*node, "raycast", raycast, "canvas", "");
                Vector2 size = rect.sizeDelta();
                if (ReadVector(*node, "size", size, "canvas", "")) {
                    rect.sizeDelta(size);
                }
                float pixelsPerUnit = canvas.worldPixelsPerUnit();
                Read(*node, "pixelsPerUnit", pixelsPerUnit, "canvas", "");
                canvas.worldPixelsPerUnit(pixelsPerUnit);
            }
        }
        if (raycast) {
            object.AddComponent<UiRaycaster>();
        }
        ui_.Register(canvas);
        return canvas;
    }

    void BuildElements(const json& list, const std::string& at, Transform& parent,
                       const std::string& parentPath) {
        if (!list.is_array()) {
            Error(at, parentPath, "expected an array of elements");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            BuildElement(list[i], fmt::format("{}[{}]", at, i), parent, parentPath);
        }
    }

private:
    void BuildElement(const json& node, const std::string& at, Transform& parent,
                      const std::string& parentPath) {
        if (!node.is_object()) {
            Error(at, parentPath, "expected an element object");
            return;
        }
        std::string name;
        if (!Read(node, "name", name, at, parentPath) || name.empty()) {
            Error(asset::JoinPath(at, "name"), parentPath, "every element needs a name");
            name = fmt::format("Unnamed{}", at.substr(at.rfind('[')));
        }
        const std::string element = parentPath.empty() ? name : parentPath + "/" + name;
        SceneObject& object = scene_.CreateObject(name, &parent);
        auto& rect = object.AddComponent<RectTransform>();

        std::optional<ElementType> type;
        std::string typeName;
        if (!Read(node, "type", typeName, at, element)) {
            Error(asset::JoinPath(at, "type"), element,
                  fmt::format("missing, expected one of {}", Choices(kTypes)));
        } else {
            for (const auto& entry : kTypes) {
                if (entry.name == typeName) {
                    type = entry.value;
                }
            }
            if (!type) {
                Error(asset::JoinPath(at, "type"), element,
                      fmt::format("unknown element type \"{}\" (expected one of {}); showing a placeholder",
                                  typeName, Choices(kTypes)));
            }
        }

        ReadPlacement(node, rect, object, at, element);
        if (!type) {
            auto& placeholder = object.AddComponent<Image>();
            placeholder.placeholder(true);
            placeholder.raycastTarget(false);
        } else {
            switch (*type) {
                case ElementType::Rect:
                    CheckFields(node, {kCommonFields}, at, element);
                    break;
                case ElementType::Image:
                    CheckFields(node, {kCommonFields, kImageFields}, at, element);
                    BuildImage(node, object, at, element, true);
                    break;
                case ElementType::Text:
                    CheckFields(node, {kCommonFields, kTextFields}, at, element);
                    BuildText(node, object, at, element);
                    break;
                case ElementType::Button: {
                    CheckFields(node, {kCommonFields, kImageFields, kSelectableFields}, at, element);
                    BuildImage(node, object, at, element, true);
                    BuildSelectable(node, object.AddComponent<Button>(), at, element);
                    break;
                }
                case ElementType::Slider:
                    CheckFields(node, {kCommonFields, kImageFields, kSelectableFields, kSliderFields}, at,
                                element);
                    BuildImage(node, object, at, element, node.contains("color") || node.contains("sprite"));
                    BuildSelectable(node, object.AddComponent<Slider>(), at, element);
                    break;
            }
        }
        ReadGroupAndEffect(node, object, at, element);
        if (const auto children = node.find("children"); children != node.end()) {
            BuildElements(*children, asset::JoinPath(at, "children"), object.transform(), element);
        }
        if (type == ElementType::Slider) {
            ConnectSlider(node, *object.GetComponent<Slider>(), object, at, element);
        }
        bool active = true;
        Read(node, "active", active, at, element);
        if (!active) {
            object.SetActive(false);
        }
    }

    void ReadPlacement(const json& node, RectTransform& rect, SceneObject& object, const std::string& at,
                       const std::string& element) {
        // In a file the size starts at nothing: a stretched element fills its anchor box exactly,
        // a pinned one needs its size.
        rect.sizeDelta(Vector2::zero());
        Vector2 v;
        if (ReadVector(node, "anchor", v, at, element)) {
            rect.SetAnchors(v, v);
        }
        if (ReadVector(node, "anchorMin", v, at, element)) {
            rect.anchorMin(v);
        }
        if (ReadVector(node, "anchorMax", v, at, element)) {
            rect.anchorMax(v);
        }
        if (ReadVector(node, "pivot", v, at, element)) {
            rect.pivot(v);
        }
        const bool bySize = node.contains("position") || node.contains("size");
        const bool byOffsets = node.contains("offsetMin") || node.contains("offsetMax");
        if (bySize && byOffsets) {
            Error(at, element,
                  "give either position and size or offsetMin and offsetMax, not both; using the offsets");
        }
        if (ReadVector(node, "position", v, at, element)) {
            rect.anchoredPosition(v);
        }
        if (ReadVector(node, "size", v, at, element)) {
            rect.sizeDelta(v);
        }
        if (byOffsets) {
            // Offsets alone describe the rect: both corners default to the anchor box's.
            rect.anchoredPosition(Vector2::zero());
            rect.sizeDelta(Vector2::zero());
        }
        if (ReadVector(node, "offsetMin", v, at, element)) {
            rect.offsetMin(v);
        }
        if (ReadVector(node, "offsetMax", v, at, element)) {
            rect.offsetMax(v);
        }
        if (ReadVector(node, "scale", v, at, element)) {
            object.transform().localScale({v.x, v.y, 1.0f});
        }
    }

    void BuildImage(const json& node, SceneObject& object, const std::string& at, const std::string& element,
                    bool wanted) {
        if (!wanted) {
            return;
        }
        auto& image = object.AddComponent<Image>();
        Color color = image.color();
        ReadColor(node, "color", color, at, element);
        image.color(color);
        bool raycastTarget = true;
        Read(node, "raycastTarget", raycastTarget, at, element);
        image.raycastTarget(raycastTarget);
        ImageType type = ImageType::Simple;
        ReadChoice(node, "imageType", kImageTypes, type, at, element);
        image.type(type);
        FillMethod method = FillMethod::Horizontal;
        ReadChoice(node, "fillMethod", kFillMethods, method, at, element);
        image.fillMethod(method);
        FillOrigin origin = FillOrigin::Start;
        ReadChoice(node, "fillOrigin", kFillOrigins, origin, at, element);
        image.fillOrigin(origin);
        float amount = 1.0f;
        Read(node, "fillAmount", amount, at, element);
        image.fillAmount(amount);
        if (const auto sprite = node.find("sprite"); sprite != node.end() && !sprite->is_null()) {
            ReadSprite(*sprite, image, asset::JoinPath(at, "sprite"), element);
        }
    }

    void ReadSprite(const json& node, Image& image, const std::string& at, const std::string& element) {
        std::string path;
        if (node.is_string()) {
            path = node.get<std::string>();
        } else if (node.is_object()) {
            CheckFields(node, {std::array<std::string_view, 3>{"path", "rect", "border"}}, at, element);
            if (!Read(node, "path", path, at, element)) {
                Error(asset::JoinPath(at, "path"), element,
                      "missing, expected the image's path in the data folder");
            }
        } else {
            Error(at, element, "expected an image path or {\"path\", \"rect\", \"border\"}");
        }
        if (path.empty()) {
            image.placeholder(true);
            return;
        }
        std::string problem;
        std::optional<Sprite> sprite = ui_.sprites().Load(path, &problem);
        if (!sprite) {
            Error(at, element, fmt::format("sprite '{}': {}; showing a placeholder", path, problem));
            image.placeholder(true);
            return;
        }
        if (node.is_object()) {
            std::array<float, 4> values{};
            if (Read(node, "rect", values, at, element)) {
                const Rect part(values[0], values[1], values[2], values[3]);
                if (part.x < 0.0f || part.y < 0.0f || part.width <= 0.0f || part.height <= 0.0f ||
                    part.xMax() > sprite->imageSize.x || part.yMax() > sprite->imageSize.y) {
                    Error(asset::JoinPath(at, "rect"), element,
                          fmt::format("the rect lies outside the {}x{} image '{}'; using the whole image",
                                      sprite->imageSize.x, sprite->imageSize.y, path));
                } else {
                    sprite->rect = part;
                }
            }
            if (Read(node, "border", values, at, element)) {
                sprite->border = {values[0], values[1], values[2], values[3]};
            }
        }
        image.sprite(sprite);
    }

    void BuildText(const json& node, SceneObject& object, const std::string& at, const std::string& element) {
        auto& text = object.AddComponent<Text>();
        std::string value;
        Read(node, "text", value, at, element);
        std::string key;
        if (Read(node, "key", key, at, element)) {
            text.localizationKey(key);
            if (keys_ != nullptr) {
                if (std::optional<std::string> localized = keys_->Lookup(key)) {
                    value = std::move(*localized);
                } else {
                    Error(asset::JoinPath(at, "key"), element,
                          fmt::format("no text for the localization key '{}'; showing the key", key));
                    value = "[" + key + "]";
                }
            }
        }
        text.text(std::move(value));
        if (const auto font = node.find("font"); font != node.end() && !font->is_null()) {
            try {
                text.font(asset::Within("font", [&] { return asset::As<Font>(*font); }));
            } catch (const asset::FieldError& error) {
                Error(asset::JoinPath(at, error.path()), element, error.problem());
            }
        }
        int size = 0;
        if (Read(node, "fontSize", size, at, element)) {
            if (size > 0) {
                text.fontSize(size);
            } else {
                Error(asset::JoinPath(at, "fontSize"), element,
                      fmt::format("expected a positive size, found {}", size));
            }
        }
        Color color = text.color();
        ReadColor(node, "color", color, at, element);
        text.color(color);
        TextAlignment alignment = text.alignment();
        ReadChoice(node, "alignment", kAlignments, alignment, at, element);
        text.alignment(alignment);
        bool flag = false;
        if (Read(node, "wrap", flag, at, element)) {
            text.wrap(flag);
        }
        if (Read(node, "clip", flag, at, element)) {
            text.clip(flag);
        }
        bool raycastTarget = false;  // labels let pointers through to what they sit on
        Read(node, "raycastTarget", raycastTarget, at, element);
        text.raycastTarget(raycastTarget);
        std::array<int, 2> range{};
        if (Read(node, "bestFit", range, at, element)) {
            if (range[0] <= 0 || range[1] < range[0]) {
                Error(asset::JoinPath(at, "bestFit"), element,
                      fmt::format("expected [min, max] with 0 < min <= max, found [{}, {}]", range[0],
                                  range[1]));
            } else {
                text.bestFit(true);
                text.SetBestFitRange(range[0], range[1]);
            }
        }
        float spacing = 1.0f;
        if (Read(node, "lineSpacing", spacing, at, element)) {
            text.lineSpacing(spacing);
        }
    }

    void BuildSelectable(const json& node, Selectable& selectable, const std::string& at,
                         const std::string& element) {
        bool interactable = true;
        Read(node, "interactable", interactable, at, element);
        selectable.interactable(interactable);
        const auto colors = node.find("colors");
        if (colors == node.end() || colors->is_null()) {
            return;
        }
        const std::string here = asset::JoinPath(at, "colors");
        if (!colors->is_object()) {
            Error(here, element, "expected an object of tints");
            return;
        }
        CheckFields(
            *colors,
            {std::array<std::string_view, 5>{"normal", "highlighted", "pressed", "disabled", "multiplier"}},
            here, element);
        ColorBlock block = selectable.colors();
        ReadColor(*colors, "normal", block.normal, here, element);
        ReadColor(*colors, "highlighted", block.highlighted, here, element);
        ReadColor(*colors, "pressed", block.pressed, here, element);
        ReadColor(*colors, "disabled", block.disabled, here, element);
        Read(*colors, "multiplier", block.colorMultiplier, here, element);
        selectable.colors(block);
    }

    void ConnectSlider(const json& node, Slider& slider, SceneObject& object, const std::string& at,
                       const std::string& element) {
        SliderDirection direction = SliderDirection::LeftToRight;
        ReadChoice(node, "direction", kDirections, direction, at, element);
        slider.direction(direction);
        std::string fill;
        if (Read(node, "fill", fill, at, element)) {
            LoadedLayout search;
            search.root = object;
            SceneObject* found = search.Find(fill);
            RectTransform* fillRect = found != nullptr ? found->GetComponent<RectTransform>() : nullptr;
            if (fillRect == nullptr) {
                Error(asset::JoinPath(at, "fill"), element, fmt::format("no child element named '{}'", fill));
            } else {
                slider.fillRect(fillRect);
            }
        }
        float value = 0.0f;
        Read(node, "value", value, at, element);
        slider.SetValueWithoutNotify(value);
    }

    void ReadGroupAndEffect(const json& node, SceneObject& object, const std::string& at,
                            const std::string& element) {
        if (const auto group = node.find("group"); group != node.end() && !group->is_null()) {
            const std::string here = asset::JoinPath(at, "group");
            if (!group->is_object()) {
                Error(here, element, "expected {\"alpha\", \"interactable\", \"blocksRaycasts\"}");
            } else {
                CheckFields(*group,
                            {std::array<std::string_view, 3>{"alpha", "interactable", "blocksRaycasts"}},
                            here, element);
                auto& canvasGroup = object.AddComponent<CanvasGroup>();
                float alpha = 1.0f;
                bool flag = true;
                Read(*group, "alpha", alpha, here, element);
                canvasGroup.alpha(alpha);
                if (Read(*group, "interactable", flag, here, element)) {
                    canvasGroup.interactable(flag);
                }
                flag = true;
                if (Read(*group, "blocksRaycasts", flag, here, element)) {
                    canvasGroup.blocksRaycasts(flag);
                }
            }
        }
        if (const auto effect = node.find("effect"); effect != node.end() && !effect->is_null()) {
            const std::string here = asset::JoinPath(at, "effect");
            if (!effect->is_object()) {
                Error(here, element, "expected {\"mode\", \"factor\", \"enabled\"}");
                return;
            }
            CheckFields(*effect, {std::array<std::string_view, 3>{"mode", "factor", "enabled"}}, here,
                        element);
            EffectMode mode = EffectMode::Grayscale;
            ReadChoice(*effect, "mode", kEffectModes, mode, here, element);
            float factor = 1.0f;
            Read(*effect, "factor", factor, here, element);
            bool enabled = true;
            Read(*effect, "enabled", enabled, here, element);
            auto& component = object.AddComponent<UiEffect>(mode, factor);
            component.enabled(enabled);
        }
    }

    Scene& scene_;
    UiSystem& ui_;
    const TextKeyLookup* keys_;
    std::string file_;
    std::vector<AssetError>& errors_;
};

SceneObject* FindBelow(Transform& node, std::string_view name) {
    for (int i = 0; i < node.childCount(); ++i) {
        Transform& child = node.GetChild(i);
        if (child.name() == name) {
            return &child.gameObject();
        }
        if (SceneObject* found = FindBelow(child, name)) {
            return found;
        }
    }
    return nullptr;
}

LoadedLayout Build(Scene& scene, const json* root, std::string file, std::string_view defaultName,
                   UiSystem& ui, const TextKeyLookup* keys, Transform* parent,
                   std::vector<AssetError> errors) {
    LoadedLayout layout;
    layout.file = file;
    layout.errors = std::move(errors);
    {
        Engine::AwakeBatch batch(scene.engine());
        Builder builder(scene, ui, keys, file, layout.errors);
        const json* canvasNode = nullptr;
        const json* elements = nullptr;
        if (root != nullptr) {
            if (!root->is_object()) {
                builder.Error("", "", "expected an object with \"canvas\" and \"elements\"");
            } else {
                builder.CheckFields(*root, {std::array<std::string_view, 2>{"canvas", "elements"}}, "", "");
                if (const auto it = root->find("canvas"); it != root->end()) {
                    canvasNode = &*it;
                }
                if (const auto it = root->find("elements"); it != root->end()) {
                    elements = &*it;
                } else {
                    builder.Error("elements", "", "missing, expected an array of elements");
                }
            }
        }
        Canvas& canvas = builder.BuildCanvas(canvasNode, defaultName, parent);
        layout.canvas = &canvas;
        layout.root = canvas.gameObject();
        if (elements != nullptr) {
            builder.BuildElements(*elements, "elements", canvas.transform(), "");
        }
    }
    for (const AssetError& error : layout.errors) {
        log::Error(error.what());
    }
    return layout;
}

std::string StemOf(std::string_view file) {
    return std::filesystem::path(file).stem().string();
}

}  // namespace

SceneObject* LoadedLayout::Find(std::string_view name) const {
    SceneObject* object = root.get();
    if (object == nullptr) {
        return nullptr;
    }
    if (name.find('/') != std::string_view::npos) {
        Transform* found = object->transform().Find(name);
        return found != nullptr ? &found->gameObject() : nullptr;
    }
    return FindBelow(object->transform(), name);
}

namespace {

// A layout file as read and parsed: the JSON, or the error that stands for it.
struct ParsedLayout {
    std::string file;
    std::optional<json> root;
    std::optional<AssetError> error;
};

ParsedLayout Parse(std::string_view text, std::string file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& error) {
        // Not only parse_error: a number too large for a double ("9E999999") is an out_of_range.
        AssetError problem(file, "",
                           fmt::format("malformed JSON: {}", asset::WithoutLibraryTag(error.what())));
        return {std::move(file), std::nullopt, std::move(problem)};
    }
    return {std::move(file), std::move(root), std::nullopt};
}

ParsedLayout Read(std::string_view resourcePath) {
    static constexpr std::array<std::string_view, 1> kJson = {".json"};
    const auto found = Resources::Find(resourcePath, kJson);
    if (!found) {
        std::string file = (Resources::DataFolder() / resourcePath).string() + ".json";
        AssetError problem(file, "", "missing layout file; showing an empty canvas");
        return {std::move(file), std::nullopt, std::move(problem)};
    }
    std::ifstream in(*found, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (!in.good() && !in.eof()) {
        return {found->string(), std::nullopt,
                AssetError(found->string(), "", "cannot be read; showing an empty canvas")};
    }
    return Parse(text, found->string());
}

// Screens are rebuilt with every scene load; their files are read and parsed once per data folder.
const ParsedLayout& ReadOnce(std::string_view resourcePath) {
    struct Cache {
        std::uint64_t generation = 0;
        std::map<std::string, ParsedLayout, std::less<>> layouts;
    };
    static Cache cache;
    if (const std::uint64_t generation = Resources::generation(); generation != cache.generation) {
        cache.layouts.clear();
        cache.generation = generation;
    }
    if (const auto known = cache.layouts.find(resourcePath); known != cache.layouts.end()) {
        return known->second;
    }
    return cache.layouts.emplace(std::string(resourcePath), Read(resourcePath)).first->second;
}

LoadedLayout BuildParsed(Scene& scene, const ParsedLayout& parsed, std::string_view name, UiSystem& ui,
                         const TextKeyLookup* keys, Transform* parent) {
    std::vector<AssetError> errors;
    if (parsed.error) {
        errors.push_back(*parsed.error);
    }
    return Build(scene, parsed.root ? &*parsed.root : nullptr, parsed.file, name, ui, keys, parent,
                 std::move(errors));
}

}  // namespace

LoadedLayout ParseLayout(Scene& scene, std::string_view text, std::string file, UiSystem& ui,
                         const TextKeyLookup* keys, Transform* parent) {
    const std::string name = StemOf(file);
    return BuildParsed(scene, Parse(text, std::move(file)), name, ui, keys, parent);
}

LoadedLayout LoadLayout(Scene& scene, std::string_view resourcePath, UiSystem& ui, const TextKeyLookup* keys,
                        Transform* parent) {
    const ParsedLayout& parsed = ReadOnce(resourcePath);
    // A missing file keeps the resource path's name, as the file's stem would be.
    return BuildParsed(scene, parsed, StemOf(resourcePath), ui, keys, parent);
}

}  // namespace engine
