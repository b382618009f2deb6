/*
 * Checks how text is split into lines, sized, aligned and drawn. The first four tests call the
 * measurer, LayoutText and LineOrigin directly with a measurer of fixed character widths, so each
 * expected number can be worked out by hand. The TextElement tests go through the UI instead:
 * Layout measures a Text component, and BuildDrawList turns its lines into draw items. Lines hold
 * positions in the text and not copies of it, so a result is read together with the string it was
 * made from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeasurer.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Cuts each line out of the text by its begin and length, which count bytes because substr does.
// The text must be the one the lines were broken from, or the offsets point at the wrong
// characters.
std::vector<std::string> Lines(std::string_view text, const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& line : lines) {
        out.emplace_back(text.substr(line.begin, line.length));
    }
    return out;
}

// Every character is 10 px wide at size 20 (advance 0.5 em).
struct BreakCase {
    const char* name;
    std::string text;
    float maxWidth;
    std::vector<std::string> expected;
};

TEST(TextBreaking, BreaksAtSpacesNewlinesAndInsideOverlongWords) {
    // At 10 px a character, "one two" takes 70 of 75 px and adding " three" would take 130, so the
    // break falls before "three". A width of 0 turns wrapping off. "началась" has 8 characters in
    // 16 bytes and just fills 80 px.
    const BreakCase cases[] = {
        {"fits", "one two", 100, {"one two"}},
        {"wraps before the word that does not fit", "one two three", 75, {"one two", "three"}},
        {"exact width fits", "abcde", 50, {"abcde"}},
        {"newlines always break", "a\nb\n\nc", 0, {"a", "b", "", "c"}},
        {"spaces at a break belong to no line", "one   two", 35, {"one", "two"}},
        {"an overlong word is cut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"a line too narrow for one character keeps one", "abc", 5, {"a", "b", "c"}},
        {"Cyrillic counts characters, not bytes", "Гонка началась", 80, {"Гонка", "началась"}},
        {"no-break space holds words together", "1\u00A0000 km", 55, {"1\u00A0000", "km"}},
        {"no width: only newlines", "a very long line", 0, {"a very long line"}},
        {"empty text is one empty line", "", 100, {""}},
    };
    FixedAdvanceTextMeasurer measurer;
    for (const BreakCase& c : cases) {
        std::vector<TextLine> lines;
        measurer.BreakLines(c.text, nullptr, 20, c.maxWidth, lines);
        EXPECT_EQ(Lines(c.text, lines), c.expected) << c.name;
    }
    std::vector<TextLine> lines;
    measurer.BreakLines("ab cde", nullptr, 20, 0, lines);
    // The count is asserted first because lines[0] would be out of range on an empty vector. The
    // width counts the space too: 6 characters at 10 px.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].width, 60.0f);
}

TEST(TextSetting, BestFitTakesTheLargestSizeThatFitsAndOverflowIsReported) {
    FixedAdvanceTextMeasurer measurer;
    std::vector<TextLine> lines;
    TextLayoutResult result;
    TextLayoutSettings settings;
    settings.fontSize = 40;

    // "SPEED" at 40: 5 x 20 = 100 wide, 40 high (ascent 32 + descent 8).
    LayoutText(measurer, "SPEED", settings, {100, 40}, 1.0f, lines, result);
    EXPECT_FALSE(result.overflowing);
    EXPECT_EQ(result.contentSize, Vector2(100, 40));
    LayoutText(measurer, "SPEED", settings, {99, 40}, 1.0f, lines, result);
    EXPECT_TRUE(result.overflowing) << "one unit too narrow is clipped";

    // The size now comes from the range 10 to 60 rather than from the fontSize of 40. At 33 the
    // word would be 5 x 16.5 = 82.5 wide, over the 80 available.
    settings.bestFit = true;
    settings.minSize = 10;
    settings.maxSize = 60;
    LayoutText(measurer, "SPEED", settings, {80, 100}, 1.0f, lines, result);
    EXPECT_EQ(result.fontSize, 32) << "5 x 16 = 80 fits, 33 would not";
    EXPECT_FALSE(result.overflowing);
    // At size 10 the word is still 5 x 5 = 25 wide against 20, so the lower bound wins over
    // fitting.
    LayoutText(measurer, "SPEED", settings, {20, 100}, 1.0f, lines, result);
    EXPECT_EQ(result.fontSize, 10) << "nothing fits: the minimum, reported as overflowing";
    EXPECT_TRUE(result.overflowing);

    // Wrapping turns width into height: two lines at 20 need 20 + 24 = 44 units of height.
    settings.bestFit = false;
    settings.wrap = true;
    settings.fontSize = 20;
    // On one line the text would be 100 wide, so it breaks at the space into lines of 40 and 50,
    // both within 60.
    LayoutText(measurer, "GEAR SHIFT", settings, {60, 44}, 1.0f, lines, result);
    EXPECT_THAT(Lines("GEAR SHIFT", lines), ElementsAre("GEAR", "SHIFT"));
    EXPECT_FALSE(result.overflowing);
    LayoutText(measurer, "GEAR SHIFT", settings, {60, 43}, 1.0f, lines, result);
    EXPECT_TRUE(result.overflowing);
}

TEST(TextSetting, RasterScaleMeasuresAtThePixelSizeAndReportsCanvasUnits) {
    FixedAdvanceTextMeasurer measurer;
    std::vector<TextLine> lines;
    TextLayoutResult result;
    TextLayoutSettings settings;
    settings.fontSize = 30;
    // Measuring happens at 30 x 2 = 60 px, where a character is 30 px wide: five make 150 px, and
    // dividing by the scale gives 75.
    LayoutText(measurer, "12.34", settings, {200, 50}, 2.0f, lines, result);
    EXPECT_EQ(result.pixelSize, 60);
    EXPECT_FLOAT_EQ(lines[0].width, 150.0f) << "pixels";
    EXPECT_FLOAT_EQ(result.contentSize.x, 75.0f) << "canvas units";
}

struct AlignCase {
    TextAlignment alignment;
    Vector2 origin;
};

// A 60-wide, 24-high line (size 20: ascent 16, descent 4) in a 200 x 100 box at (0, 0).
TEST(TextSetting, AlignmentPlacesTheBaseline) {
    FixedAdvanceTextMeasurer measurer;
    std::vector<TextLine> lines;
    TextLayoutResult result;
    TextLayoutSettings settings;
    settings.fontSize = 20;
    LayoutText(measurer, "abcdef", settings, {200, 100}, 1.0f, lines, result);
    const Rect box(0, 0, 200, 100);
    // With y pointing up, the upper baseline is 100 - 16 = 84 and the lower one is the descent, 4.
    // The middle cases centre the 20 units of ascent and descent: (100 - 20) / 2 + 4 = 44.
    // Horizontally the spare room is 200 - 60 = 140, halved to 70 when centred.
    const AlignCase cases[] = {
        {TextAlignment::UpperLeft, {0, 84}},     {TextAlignment::UpperCenter, {70, 84}},
        {TextAlignment::UpperRight, {140, 84}},  {TextAlignment::MiddleLeft, {0, 44}},
        {TextAlignment::MiddleCenter, {70, 44}}, {TextAlignment::LowerRight, {140, 4}},
    };
    for (const AlignCase& c : cases) {
        EXPECT_EQ(LineOrigin(result, lines, 0, box, c.alignment, 1.0f), c.origin)
            << static_cast<int>(c.alignment);
    }
}

class TextElement : public testing::UiFixture {};

TEST_F(TextElement, MeasuresOnlyWhenTheTextOrItsBoxChanges) {
    Canvas& canvas = MakeCanvas();
    auto& label = MakeElement("Speed", canvas, {0, 0}, {200, 60}).AddComponent<Text>("0");
    label.fontSize(40);
    ui.Layout();
    // The measurer's call count shows the work done: a layout that reuses its result leaves it
    // unchanged. Setting an equal text again must not count as a change.
    const long long first = measurer.widthCalls();
    EXPECT_GT(first, 0);
    ui.Layout();
    label.text("0");
    ui.Layout();
    EXPECT_EQ(measurer.widthCalls(), first) << "same text, same box: no measuring";
    label.text("123");
    ui.Layout();
    EXPECT_GT(measurer.widthCalls(), first);
    // At size 40 a character is 20 wide, so three give 60.
    EXPECT_FLOAT_EQ(label.layout().contentSize.x, 60.0f);
    label.text("1234567890");
    ui.Layout();
    EXPECT_FALSE(label.overflowing()) << "10 x 20 fills the 200 units exactly";
    label.text("12345678901");
    ui.Layout();
    EXPECT_TRUE(label.overflowing());

    // The localization settings' font brings its size when the element sets none.
    auto& unit = MakeElement("Unit", canvas, {0, 100}, {200, 60}).AddComponent<Text>("km/h");
    unit.font(Font{"DejaVuSans.ttf", 24});
    ui.Layout();
    EXPECT_EQ(unit.usedFontSize(), 24);
    // An explicit size wins over the font's own 24 from the next layout on.
    unit.fontSize(30);
    ui.Layout();
    EXPECT_EQ(unit.usedFontSize(), 30);
}

TEST_F(TextElement, DrawsOneRunPerLineClippedToItsBoxWhenAsked) {
    ui.SetScreen({3840, 2160});  // scale 2: runs are in screen pixels at twice the size
    Canvas& canvas = MakeCanvas();
    // On screen the box is 100 px wide and a character 20 px, so "HOLD TO" would need 140 px and
    // "TO REV" 120: each word gets its own line.
    auto& label = MakeElement("Hint", canvas, {0, 0}, {50, 100}).AddComponent<Text>("HOLD TO REV");
    label.fontSize(20);
    label.wrap(true);
    label.clip(true);
    label.alignment(TextAlignment::UpperCenter);
    label.color(Color::yellow());
    const DrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.items().size(), 3u);
    // The element sits at the centre of the screen, (1920, 1080), and its 50 x 100 units become
    // 100 x 200 px, which puts the lower left corner at (1870, 980).
    const Rect box(1870, 980, 100, 200);
    const char* expected[] = {"HOLD", "TO", "REV"};
    for (std::size_t i = 0; i < 3; ++i) {
        const DrawItem& run = list.items()[i];
        EXPECT_EQ(run.kind, DrawItemKind::Text);
        EXPECT_EQ(run.text, expected[i]);
        EXPECT_EQ(run.pixelSize, 40);
        EXPECT_EQ(run.color, Color::yellow());
        EXPECT_EQ(run.clip, box);
        // Baselines go down from the top edge at 1180: 32 px of ascent (0.8 x 40), then 48 px a
        // line (1.2 x 40), giving 1148, 1100 and 1052.
        EXPECT_FLOAT_EQ(run.origin.y, box.yMax() - 32.0f - 48.0f * static_cast<float>(i));
    }
    EXPECT_FLOAT_EQ(list.items()[0].origin.x, 1880.0f) << "centred: 4 characters of 20 px in 100";
}

}  // namespace
}  // namespace engine
