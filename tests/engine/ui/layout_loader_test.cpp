/*
 * Writes JSON layouts and a small image into a temporary data folder, loads them with LoadLayout
 * and checks the scene objects, components and errors that come back. Text keys are resolved
 * through the fixture's Keys, and a log sink counts what is reported. Problems in a file do not
 * stop the build: the tests expect an error naming the field together with a default, a
 * placeholder or an empty canvas. One test loads the same file a second time into another
 * UiSystem, and also parses its text directly, to compare the results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/GraphicEffect.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// A real 64 x 32 RGBA PNG (orange), as an image editor would save it.
const std::string kPanelPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x40\x00\x00\x00\x20\x08\x06"
    "\x00"
    "\x00\x00\xa2\x9d\x7e\x84\x00\x00\x00\x3e\x49\x44\x41\x54\x78\xda\xed\xd0\x31\x01\x00\x00\x08\x03\xa0\x45"
    "\xb7"
    "\xf9\xec\xa1\x1c\x14\x20\x9d\xf4\xb3\x08\x10\x20\x40\x80\x00\x01\x02\x04\x08\x10\x20\x40\x80\x00\x01\x02"
    "\x04"
    "\x08\x10\x20\x40\x80\x00\x01\x02\x04\x08\x10\x20\x40\x80\x00\x01\xf7\x2d\xe4\xfd\xf1\x1e\x73\x5b\x83\xea"
    "\x00"
    "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    119);

// An in-memory text table for the loader. The returned view points into the map's own string, so
// it holds until that entry is changed or erased.
struct Keys : TextKeyLookup {
    // The transparent comparator std::less<> lets find() take a string_view without building a
    // std::string first.
    std::map<std::string, std::string, std::less<>> texts = {{"Menu.Pause", "PAUSE"},
                                                             {"Settings.KPH", "km/h"}};
    std::optional<std::string_view> Lookup(std::string_view key) const override {
        const auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : std::optional<std::string_view>(it->second);
    }
};

class LayoutFiles : public testing::UiFixture {
protected:
    testing::TempDir data;
    Keys keys;
    CaptureLogSink log;

    // The data folder must be set before a test loads anything, since layouts and sprites are
    // named relative to it. NotAnImage.png exists but holds plain text, which gives a different
    // error from a file that is absent.
    void SetUp() override {
        Resources::SetDataFolder(data.path());
        testing::WriteBytes(data / "UI/Panel.png", kPanelPng);
        testing::WriteBytes(data / "UI/NotAnImage.png", "just text");
    }
    // The data folder is static state that outlasts the fixture, so it is reset to keep one test's
    // temporary path out of the next.
    void TearDown() override { Resources::SetDataFolder({}); }

    // Writes the file first, then loads it by its path without the extension. The fixture's ui and
    // keys are used; a test that needs another UiSystem calls LoadLayout itself.
    LoadedLayout Load(const std::string& name, const std::string& json) {
        testing::WriteBytes(data / ("UI/" + name + ".json"), json);
        return LoadLayout(scene, "UI/" + name, ui, &keys);
    }
};

constexpr const char* kHud = R"({
  "canvas": {"name": "Hud", "match": 1, "sortingOrder": 2},
  "elements": [
    {"name": "Pause", "type": "button", "anchor": [1, 1], "pivot": [1, 1], "position": [-20, -20],
     "size": [120, 80], "color": "#FFFFFF", "colors": {"pressed": [0.5, 0.5, 0.5]},
     "sprite": {"path": "UI/Panel", "rect": [0, 0, 32, 32], "border": [8, 8, 8, 8]}, "imageType": "sliced",
     "children": [
       {"name": "Label", "type": "text", "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [4, 4],
        "offsetMax": [-4, -4], "key": "Menu.Pause", "fontSize": 24, "alignment": "middleCenter",
        "color": "#FFCC00FF"}
     ]},
    {"name": "Speed", "type": "text", "anchor": [1, 0], "pivot": [1, 0], "position": [-40, 40],
     "size": [300, 120], "text": "0", "fontSize": 96, "bestFit": [40, 96], "font": {"file": "DejaVuSans.ttf", "size": 48}},
    {"name": "Progress", "type": "slider", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
     "size": [-200, 20], "position": [0, -10], "interactable": false, "value": 0.5, "fill": "Fill",
     "children": [{"name": "Fill", "type": "image", "anchorMin": [0, 0], "anchorMax": [1, 1], "color": [0, 1, 0]}]},
    {"name": "Tutorial", "type": "rect", "active": false, "group": {"alpha": 0.5},
     "effect": {"mode": "grayscale", "enabled": false},
     "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 0], "offsetMax": [0, 0]}
  ]
})";

TEST_F(LayoutFiles, BuildsNamedElementsWithTheirRectsSpritesAndTexts) {
    const LoadedLayout layout = Load("Hud", kHud);
    EXPECT_TRUE(layout.errors.empty()) << layout.errors.front().what();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ASSERT_TRUE(layout.root);
    EXPECT_EQ(layout.root->name(), "Hud");
    EXPECT_EQ(layout.canvas->sortingOrder(), 2);
    EXPECT_FLOAT_EQ(layout.canvas->scaler().matchWidthOrHeight, 1.0f);

    // The rects below are read after a layout pass at this size, where one canvas unit is one
    // pixel.
    ui.SetScreen({1920, 1080});
    ui.Layout();
    auto* pause = layout.Find<Button>("Pause");
    ASSERT_NE(pause, nullptr);
    // The upper-right corner sits 20 in from the canvas corner, at (1900, 1060); taking off the
    // size of 120 x 80 gives (1780, 980).
    EXPECT_EQ(layout.Find<RectTransform>("Pause")->canvasRect(), Rect(1780, 980, 120, 80));
    const auto* image = layout.Find<Image>("Pause");
    ASSERT_TRUE(image->sprite().has_value());
    EXPECT_EQ(ui.sprites().path(image->sprite()->id), "UI/Panel");
    EXPECT_EQ(image->sprite()->imageSize, Vector2(64, 32));
    EXPECT_EQ(image->sprite()->rect, Rect(0, 0, 32, 32));
    EXPECT_EQ(image->sprite()->border, (SpriteBorder{8, 8, 8, 8}));
    EXPECT_EQ(image->type(), ImageType::Sliced);
    // The file gives three channels, and the missing alpha becomes 1.
    EXPECT_EQ(pause->colors().pressed, Color(0.5f, 0.5f, 0.5f, 1.0f));

    const auto* label = layout.Find<Text>("Label");
    // A path through the parent and the bare name must lead to the same component.
    EXPECT_EQ(layout.Find<Text>("Pause/Label"), label);
    EXPECT_EQ(label->text(), "PAUSE");
    EXPECT_EQ(label->localizationKey(), "Menu.Pause");
    // Offsets of 4 and -4 inset the label on each side of the button: 120 - 8 = 112 wide and 80 -
    // 8 = 72 high.
    EXPECT_EQ(layout.Find<RectTransform>("Label")->canvasRect(), Rect(1784, 984, 112, 72));
    EXPECT_FALSE(label->raycastTarget()) << "labels let pointers through to their button";
    // Hex CC is 204, and 204 / 255 = 0.8.
    EXPECT_TRUE(Approximately(label->color(), Color(1.0f, 0.8f, 0.0f, 1.0f)));

    const auto* speed = layout.Find<Text>("Speed");
    EXPECT_EQ(speed->font(), (Font{"DejaVuSans.ttf", 48}));
    // The font entry's own size of 48 does not limit the best fit, which may go up to 96.
    EXPECT_EQ(speed->usedFontSize(), 96) << "one digit fits at the largest size";
    EXPECT_EQ(layout.Find<RectTransform>("Speed")->canvasRect(), Rect(1580, 40, 300, 120));

    const auto* progress = layout.Find<Slider>("Progress");
    EXPECT_FALSE(progress->interactable());
    EXPECT_FLOAT_EQ(progress->value(), 0.5f);
    EXPECT_EQ(progress->fillRect(), layout.Find<RectTransform>("Fill"));
    // The slider is 1920 - 200 = 1720 wide and starts at x 100. Half of that, for the value 0.5,
    // is 860. Its top is 10 below the canvas top, at 1070, so a height of 20 puts its bottom at
    // 1050.
    EXPECT_EQ(layout.Find<RectTransform>("Fill")->canvasRect(), Rect(100, 1050, 860, 20));
    EXPECT_EQ(layout.Find<Image>("Progress"), nullptr) << "no colour, no sprite: no image";

    SceneObject* tutorial = layout.Find("Tutorial");
    ASSERT_NE(tutorial, nullptr) << "inactive elements are found too";
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_FLOAT_EQ(tutorial->GetComponent<CanvasGroup>()->alpha(), 0.5f);
    EXPECT_FALSE(tutorial->GetComponent<GraphicEffect>()->enabled());

    // The loaded button works with a finger.
    int clicks = 0;
    pause->m_onClick.AddListener([&] { ++clicks; });
    // The tap lands on the label, so the click arrives only if the label lets the pointer through
    // to the button behind it.
    const Vector2 at = layout.Find<RectTransform>("Label")->canvasRect().center();
    ui.ProcessPointers(std::vector<Pointer>{{0, at, PointerPhase::Began}});
    ui.ProcessPointers(std::vector<Pointer>{{0, at, PointerPhase::Ended}});
    EXPECT_EQ(clicks, 1);
}

// Each of the seven elements breaks a different rule, and the fifth breaks three at once, which
// makes nine errors. The exact count matters as much as the single checks: it fails if one mistake
// sets off a second, follow-on error.
TEST_F(LayoutFiles, ABrokenElementNamesTheFileAndTheElementAndShowsAPlaceholder) {
    const LoadedLayout layout = Load("Broken", R"({
      "elements": [
        {"name": "Start", "type": "buton", "size": [200, 80], "children": [{"name": "Inner", "type": "rect"}]},
        {"name": "Gift", "type": "image", "sprite": "UI/Missing"},
        {"name": "Fake", "type": "image", "sprite": "UI/NotAnImage"},
        {"name": "Title", "type": "text", "key": "Menu.Nope"},
        {"name": "Gold", "type": "text", "fontSize": "big", "positon": [1, 2], "alignment": "centre"},
        {"name": "Bar", "type": "slider", "fill": "Nothing"},
        {"type": "rect"}
      ]})");
    const std::string file = (data / "UI/Broken.json").string();
    EXPECT_EQ(layout.file(), file);
    std::vector<std::string> texts;
    for (const AssetError& error : layout.errors) {
        EXPECT_EQ(error.file(), file);
        texts.push_back(error.what());
    }
    // Matches the field and a part of the message on the same error, whatever its position in the
    // list. The order of errors is the next test's concern.
    auto has = [&](const std::string& field, const std::string& fragment) {
        return std::any_of(layout.errors.begin(), layout.errors.end(), [&](const AssetError& e) {
            return e.field() == field && std::string(e.what()).find(fragment) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("elements[0].type", "element 'Start': unknown element type \"buton\""));
    EXPECT_TRUE(has("elements[1].sprite", "element 'Gift': sprite 'UI/Missing': no such image"));
    EXPECT_TRUE(has("elements[2].sprite", "element 'Fake': sprite 'UI/NotAnImage': is not a PNG image"));
    EXPECT_TRUE(has("elements[3].key", "element 'Title': no text for the localization key 'Menu.Nope'"));
    EXPECT_TRUE(has("elements[4].fontSize", "element 'Gold': expected an integer"));
    EXPECT_TRUE(has("elements[4].positon", "element 'Gold': unknown field"));
    EXPECT_TRUE(has("elements[4].alignment", "expected one of \"upperLeft\""));
    EXPECT_TRUE(has("elements[5].fill", "element 'Bar': no child element named 'Nothing'"));
    EXPECT_TRUE(has("elements[6].name", "every element needs a name"));
    EXPECT_EQ(layout.errors.size(), 9u) << ::testing::PrintToString(texts);
    EXPECT_EQ(log.Count(LogLevel::Error), 9) << "each is logged";
    EXPECT_EQ(log.Count(LogLevel::Error, file), 9);

    ASSERT_NE(layout.Find("Inner"), nullptr) << "an unknown element's children are still built";
    // A key without a text shows the key itself in brackets, so the gap is visible on screen.
    EXPECT_EQ(layout.Find<Text>("Title")->text(), "[Menu.Nope]");
    const DrawList& list = ui.BuildDrawList();
    int placeholders = 0;
    for (const DrawItem& item : list.items()) {
        // The placeholder is recognised by its exact colour on a quad, so no element in this
        // layout may use that colour itself.
        placeholders += item.kind == DrawItemKind::Quad && item.color == Image::kPlaceholderColor ? 1 : 0;
    }
    EXPECT_EQ(placeholders, 3) << "the unknown type and the two missing sprites";
}

// Each load of a file is built from what was read the first time: the second screen must be the first
// again, with the file's problems in the file's order, while the texts and sprites come from the build's
// own lookup and UI.
TEST_F(LayoutFiles, ALoadAgainBuildsTheSameScreenWithTheBuildsOwnTextsAndSprites) {
    // The rect of Start's sprite runs to x 80 and y 40, past the 64 x 32 image. The 7 among its
    // children is not an element, and the flags, direction and value further on have the wrong
    // type or an unknown name.
    const std::string json = R"({
      "canvas": {"name": "Menu", "sortingOrder": 3, "raycast": false},
      "elements": [
        {"name": "Title", "type": "text", "colour": "#FFFFFF", "key": "Menu.Pause", "fontSize": 0},
        {"name": "Start", "type": "button", "sprite": {"path": "UI/Panel", "rect": [40, 0, 40, 40]},
         "colors": {"normal": "#000000", "hover": "#FFFFFF"}, "active": "no",
         "children": [{"name": "Label", "type": "text", "key": "Settings.KPH"}, 7]},
        {"name": "Bar", "type": "slider", "direction": "up", "fill": "Nothing", "value": "full",
         "children": [{"name": "Fill", "type": "image"}]}
      ]})";
    // This load reads the file; the later one uses the same path and does not write it again.
    const LoadedLayout first = Load("Menu", json);
    const auto fields = [](const LoadedLayout& layout) {
        std::vector<std::string> out;
        for (const AssetError& error : layout.errors) {
            out.push_back(error.field());
        }
        return out;
    };
    // In the order the file is read: an element's own fields, its sprite or key, its children, then a
    // slider's direction, fill and value, and whether it is active.
    const std::vector<std::string> expected = {
        "elements[0].colour",       "elements[0].fontSize",    "elements[1].sprite.rect",
        "elements[1].colors.hover", "elements[1].children[1]", "elements[1].active",
        "elements[2].direction",    "elements[2].fill",        "elements[2].value"};
    EXPECT_EQ(fields(first), expected);

    // The texts change between the two loads, so a text or a missing-key error kept from the first
    // build would show up in the second. One entry gets a new value and the other disappears.
    keys.texts["Menu.Pause"] = "PAUSA";
    keys.texts.erase("Settings.KPH");
    // Declared before the UI that is built on it, so it is destroyed after it. The second layout
    // is declared later still and goes first.
    FixedAdvanceTextMeasurer otherMeasurer;
    UiSystem other{otherMeasurer};
    const LoadedLayout second = LoadLayout(scene, "UI/Menu", other, &keys);
    std::vector<std::string> again = expected;
    // Index 4 lies between colors.hover and children[1], because the label is child 0 and its key
    // is looked up when it is built. This makes ten fields instead of nine.
    again.insert(again.begin() + 4, "elements[1].children[0].key");  // the key is looked up at the build
    EXPECT_EQ(fields(second), again);
    // Both loads log their errors, 9 + 10 = 19, so problems found when the file was read are
    // reported again on the second load.
    EXPECT_EQ(log.Count(LogLevel::Error), static_cast<int>(expected.size() + again.size()));

    EXPECT_EQ(first.Find<Text>("Title")->text(), "PAUSE");
    EXPECT_EQ(second.Find<Text>("Title")->text(), "PAUSA");
    // The key was erased after the first load, so the second build falls back to the bracketed
    // key.
    EXPECT_EQ(second.Find<Text>("Label")->text(), "[Settings.KPH]");
    const Image* image = second.Find<Image>("Start");
    ASSERT_TRUE(image->sprite().has_value());
    EXPECT_EQ(other.sprites().path(image->sprite()->id), "UI/Panel")
        << "the sprite is in the second UI's table";
    EXPECT_EQ(image->sprite()->rect, Rect(0, 0, 64, 32)) << "a rect outside the image keeps the whole";

    // The same objects, components and values.
    for (const LoadedLayout* layout : {&first, &second}) {
        EXPECT_EQ(layout->root->name(), "Menu");
        EXPECT_EQ(layout->canvas->sortingOrder(), 3);
        // "raycast": false in the canvas block leaves the raycaster component out.
        EXPECT_EQ(layout->root->GetComponent<UiRaycaster>(), nullptr);
        EXPECT_EQ(layout->Find("Start")->components().size(), 3u) << "rect, image, button";
        EXPECT_EQ(layout->Find<Button>("Start")->colors().normal, Color(0, 0, 0, 1));
        EXPECT_TRUE(layout->Find("Start")->activeSelf()) << "a wrong flag keeps the default";
        EXPECT_NE(layout->Find("Label"), nullptr) << "an element after a broken one is built";
        // The zero is reported as an error and still set, unlike the wrong flag and direction,
        // which leave the default.
        EXPECT_EQ(layout->Find<Text>("Title")->fontSize(), 0);
        EXPECT_EQ(layout->Find<Slider>("Bar")->fillRect(), nullptr);
        EXPECT_EQ(layout->Find<Slider>("Bar")->direction(), SliderDirection::LeftToRight);
    }
    EXPECT_NE(first.Find("Title"), second.Find("Title")) << "two screens, not one";

    // Text read in one go gives the screen and problems the file gives.
    const LoadedLayout parsed = ParseLayout(scene, json, (data / "UI/Menu.json").string(), ui, &keys);
    EXPECT_EQ(fields(parsed), again);
    // The screen still names its file after the template made from the text is gone.
    EXPECT_EQ(parsed.file(), (data / "UI/Menu.json").string());
    // A layout that was not loaded from anything has an empty file name instead of failing.
    EXPECT_EQ(LoadedLayout().file(), "");
}

// Covers a file that is absent, one cut off in the middle, a number out of range and a root that
// is an array. Callers can rely on root being set in the cases checked, so they need not test for
// null before using the screen.
TEST_F(LayoutFiles, AMissingOrMalformedFileGivesAnEmptyCanvas) {
    const LoadedLayout missing = LoadLayout(scene, "UI/Nowhere", ui, &keys);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_THAT(missing.errors[0].what(), HasSubstr("Nowhere.json: missing layout file"));
    ASSERT_TRUE(missing.root);
    EXPECT_EQ(missing.root->transform().childCount(), 0);

    const LoadedLayout malformed = Load("Malformed", R"({"elements": [ {"name": "A", )");
    ASSERT_EQ(malformed.errors.size(), 1u);
    EXPECT_THAT(malformed.errors[0].what(), HasSubstr("Malformed.json: malformed JSON"));
    // No canvas name could be read, so the root is named after the file.
    EXPECT_EQ(malformed.root->name(), "Malformed");

    const LoadedLayout huge = Load("Huge", R"({"elements": [], "canvas": {"match": 9E999999}})");
    ASSERT_EQ(huge.errors.size(), 1u) << "a number beyond a double is malformed too";
    EXPECT_THAT(huge.errors[0].what(), HasSubstr("Huge.json: malformed JSON: number overflow"));

    const LoadedLayout wrongShape = Load("Shape", R"([1, 2, 3])");
    EXPECT_FALSE(wrongShape.errors.empty());
    EXPECT_TRUE(wrongShape.root);
    ui.BuildDrawList();  // and the UI still runs
}

}  // namespace
}  // namespace engine
