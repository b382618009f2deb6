/*
 * Checks text measuring, glyph caching in an atlas, font lookup and text meshes without a real
 * font file. BoxFont supplies glyphs of known size and counts its renders, so the tests can tell a
 * cached glyph from one drawn again. FontFace turns text into quads and fills the atlas on demand;
 * FontLibrary opens faces through BoxFontLoader and falls back to a default; TextMeshBuilder turns
 * a face's layout into vertices. Expected positions follow from an advance of 10 and a line height
 * of 20.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/log/Log.h"
#include "engine/render/FontFace.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

// A font of solid boxes: every glyph it has is 8 wide (advance 10) and 12 tall on the baseline; 'V'
// and 'A' kern by -2. Counts its renders.
class BoxFont final : public FontSource {
public:
    // The counter is borrowed, not owned, so it must outlive the font; in the tests it is declared
    // before the face.
    explicit BoxFont(int* renders, std::u32string glyphs) : renders_(renders), glyphs_(std::move(glyphs)) {}
    FontPixelMetrics metrics() const override { return {14, -4, 20}; }
    bool GetGlyph(char32_t c, GlyphMetrics& m) const override {
        if (glyphs_.find(c) == std::u32string::npos) {
            return false;
        }
        // The space gets the same metrics as a letter; only its rendered image is blank.
        m = {0, 8, 0, 12, 10};
        return true;
    }
    int Kerning(char32_t left, char32_t right) const override {
        // The pair is ordered: V before A is tightened, A before V is not.
        return left == U'V' && right == U'A' ? -2 : 0;
    }
    bool Render(char32_t c, Bitmap& image, int& left, int& top) const override {
        ++*renders_;
        // The image is larger than the box, leaving a clear margin on the right, above and below.
        // The tests expect quads of 8 × 12, so the face must leave that margin out.
        image = Bitmap(10, 18, Color::clear());
        if (c != U' ') {
            for (int y = 2; y < 14; ++y) {
                for (int x = 0; x < 8; ++x) {
                    image.SetPixel(x, y, Color::white());
                }
            }
        }
        left = 0;
        // Row 0 lies 14 above the baseline, so the box's rows 2 to 13 cover the heights from 12
        // down to 0.
        top = 14;
        return true;
    }

private:
    int* renders_;
    std::u32string glyphs_;
};

// Opens a single file name and fails for others, which lets the library tests drive the fallback.
// The error text matters, as the library puts it in its log message.
class BoxFontLoader final : public FontLoader {
public:
    std::unique_ptr<FontSource> Open(const std::string& file, int, std::string& error) override {
        if (file != "Box.ttf") {
            error = "file not found";
            return nullptr;
        }
        // The fonts count into this loader's field, so the loader must still exist whenever one of
        // them renders.
        return std::make_unique<BoxFont>(&renders, U"VAB? Пр");
    }
    int renders = 0;
};

TEST(FontFace, MeasuresAdvancesKerningAndLines) {
    int renders = 0;
    FontFace face(std::make_unique<BoxFont>(&renders, U"VAB? "), "Box.ttf", 16);
    EXPECT_EQ(face.Measure("VAB"), Vector2(28.0f, 20.0f));  // 3 × 10 less the V-A kerning
    // The second line is the wider: 5 × 10 less 2 for V-A gives 48. Two lines of 20 give the
    // height.
    EXPECT_EQ(face.Measure("AB\nVAB V"), Vector2(48.0f, 40.0f));
    // Empty text still takes up one line.
    EXPECT_EQ(face.Measure(""), Vector2(0.0f, 20.0f));
    EXPECT_EQ(renders, 0);  // measuring rasterises nothing
}

TEST(FontFace, GlyphsAreRasterisedOnceAndPlacedOnTheBaseline) {
    int renders = 0;
    FontFace face(std::make_unique<BoxFont>(&renders, U"VAB? "), "Box.ttf", 16);
    std::vector<GlyphQuad> quads;
    face.Layout("AB A", quads);
    ASSERT_EQ(quads.size(), 3u);  // the space has no pixels
    EXPECT_EQ(quads[0].rect, Rect(0.0f, 0.0f, 8.0f, 12.0f));
    EXPECT_EQ(quads[2].rect, Rect(30.0f, 0.0f, 8.0f, 12.0f));
    // A, B and the space are each rendered once; the second A comes from the atlas.
    EXPECT_EQ(renders, 3);
    const auto version = face.atlas()->version();
    face.Layout("BAAB", quads);
    face.Layout("A\nB", quads);
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(face.atlas()->version(), version);  // nothing new to upload
    // The second line starts 20 lower, since y grows upwards. Finding B at index 1 also shows that
    // Layout replaces the list's former contents.
    EXPECT_EQ(quads[1].rect, Rect(0.0f, -20.0f, 8.0f, 12.0f));
    // The quad's texture coordinates cover its pixels in the atlas.
    const Bitmap& atlas = face.atlas()->image();
    const Rect uv = quads[0].uv;
    const int x = static_cast<int>(uv.center().x * static_cast<float>(atlas.width));
    // Texture v runs upwards while image rows run downwards, hence the flip.
    const int y = static_cast<int>((1.0f - uv.center().y) * static_cast<float>(atlas.height));
    EXPECT_EQ(atlas.GetPixel(x, y).a, 1.0f);
    EXPECT_NEAR(uv.width * static_cast<float>(atlas.width), 8.0f, 1e-3f);
}

// Whether every quad's texture coordinates cover one glyph's 8 × 12 solid pixels in the atlas.
void ExpectQuadsOnTheirPixels(const FontFace& face, const std::vector<GlyphQuad>& quads) {
    const Bitmap& atlas = face.atlas()->image();
    // One side serves both axes, so this check holds only for a square atlas.
    const auto side = static_cast<float>(atlas.width);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const Rect uv = quads[i].uv;
        EXPECT_NEAR(uv.width * side, 8.0f, 1e-3f) << "glyph " << i;
        EXPECT_NEAR(uv.height * side, 12.0f, 1e-3f) << "glyph " << i;
        for (const Vector2 corner : {Vector2(uv.xMin(), uv.yMin()), Vector2(uv.xMax(), uv.yMax())}) {
            // Half a pixel inside the corner, in image rows from the top.
            const float inX = corner.x == uv.xMin() ? 0.5f : -0.5f,
                        inY = corner.y == uv.yMin() ? -0.5f : 0.5f;
            const int x = static_cast<int>(corner.x * side + inX);
            const int y = static_cast<int>((1.0f - corner.y) * side + inY);
            // A failed ASSERT returns from this helper only; the calling test goes on.
            ASSERT_EQ(atlas.GetPixel(x, y).a, 1.0f) << "glyph " << i << " at " << x << ", " << y;
        }
    }
}

TEST(FontFace, TheAtlasStartsSmallAndDoublesWhenGlyphsNeedRoom) {
    int renders = 0;
    std::u32string many;
    // These code points, U+0400 to U+07E7, all take two bytes in UTF-8, which the encoding below
    // relies on.
    for (char32_t c = 0x400; c < 0x400 + 1000; ++c) {
        many.push_back(c);
    }
    FontFace face(std::make_unique<BoxFont>(&renders, many), "Box.ttf", 16);
    std::vector<GlyphQuad> quads;
    face.Layout("\xD0\x80", quads);  // U+0400
    EXPECT_EQ(face.atlas()->width(), 256);
    // A copy, because the next Layout overwrites quads.
    const std::vector<GlyphQuad> first = quads;

    // 1,000 glyphs of 9 × 13 with padding do not fit 256 × 256; in one layout the first of them were
    // placed before the atlas grew, and their coordinates must fit the grown one.
    std::string text;
    for (const char32_t c : many) {
        const auto u = static_cast<std::uint32_t>(c);
        // The lead byte carries the upper five bits, the next byte the lower six: 0x400 gives 0xD0
        // 0x80, the bytes used above.
        text += static_cast<char>(0xC0 | (u >> 6));
        text += static_cast<char>(0x80 | (u & 0x3F));
    }
    face.Layout(text, quads);
    ASSERT_EQ(quads.size(), many.size());
    EXPECT_EQ(face.atlas()->width(), 512);
    EXPECT_EQ(face.atlas()->height(), 512);
    // Includes the glyph from the first layout, so growing the atlas rendered nothing again.
    EXPECT_EQ(renders, 1000);
    ExpectQuadsOnTheirPixels(face, quads);
    // The glyph drawn before the growth kept its pixels; only its coordinates changed.
    face.Layout("\xD0\x80", quads);
    ExpectQuadsOnTheirPixels(face, quads);
    // The same 8 pixels are 8/256 of the old width and 8/512 of the new one.
    EXPECT_NEAR(quads[0].uv.width, first[0].uv.width / 2.0f, 1e-6f);
}

TEST(FontFace, MissingGlyphsAndBrokenBytesShowAsTheQuestionMark) {
    int renders = 0;
    FontFace face(std::make_unique<BoxFont>(&renders, U"AB?"), "Box.ttf", 16);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // escape before it. The three bytes of the sign count as one character, so the width is 3 ×
    // 10.
    EXPECT_EQ(face.Measure("A\xE2\x82\xAC"
                           "B"),
              Vector2(30.0f, 20.0f));                         // the euro sign is missing
    EXPECT_EQ(face.Measure("A\xFF"), Vector2(20.0f, 20.0f));  // not UTF-8
    std::vector<GlyphQuad> quads;
    face.Layout("\xE2\x82\xAC", quads);
    EXPECT_EQ(quads.size(), 1u);
}

TEST(FontLibrary, AMissingFontIsNamedOnceAndTheDefaultStandsIn) {
    CaptureLogSink log;
    auto loader = std::make_unique<BoxFontLoader>();
    FontLibrary fonts(std::move(loader), "Box.ttf");
    FontFace* face = fonts.Get("Fonts/Missing.ttf", 24);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->file(), "Box.ttf");
    EXPECT_EQ(face->pixelSize(), 24);
    EXPECT_EQ(fonts.Get("Fonts/Missing.ttf", 24), face);
    EXPECT_EQ(fonts.Get("Box.ttf", 24), face);
    EXPECT_NE(fonts.Get("Box.ttf", 30), face);
    EXPECT_EQ(log.Count(LogLevel::Error, "Font Fonts/Missing.ttf cannot be opened (file not found)"), 1);
}

TEST(FontLibrary, WithoutAnyFontTextsAreNotDrawnAndThatIsSaidOnce) {
    CaptureLogSink log;
    FontLibrary fonts(std::make_unique<BoxFontLoader>(), "Gone.ttf");
    EXPECT_EQ(fonts.Get("Other.ttf", 12), nullptr);
    // Another size is a new request, yet the messages below must still appear once per file, not
    // once per size.
    EXPECT_EQ(fonts.Get("Other.ttf", 14), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Gone.ttf"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Other.ttf"), 1);
}

TEST(TextMesh, AlignmentMovesTheOriginAndRebuildingReusesTheLists) {
    int renders = 0;
    FontFace face(std::make_unique<BoxFont>(&renders, U"AB"), "Box.ttf", 16);
    Mesh mesh("Label");
    TextMeshBuilder builder;
    TextStyle style;
    style.alignment = TextMeshAlignment::Center;
    style.baseline = TextBaseline::Middle;
    builder.Build(face, "ABAB", style, mesh);
    EXPECT_EQ(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.Validate(), "");
    // 40 wide, centred; the line spans the ascent (14) above the baseline to 6 below it.
    EXPECT_NEAR(mesh.bounds().min().x, -20.0f, 1e-4f);
    // The last box starts at 30 and is 8 wide, so it ends at 38 - 20 = 18; the advance of 10
    // counts for centring but has no pixels.
    EXPECT_NEAR(mesh.bounds().max().x, 18.0f, 1e-4f);
    // The line runs from 14 to -6, so its middle is at 4 and the baseline moves down to -4.
    EXPECT_NEAR(mesh.bounds().min().y, -4.0f, 1e-4f);
    style.pixelsPerUnit = 10.0f;
    style.alignment = TextMeshAlignment::Right;
    style.baseline = TextBaseline::Baseline;
    // Two letters need 8 vertices where 16 were held, so an unchanged capacity shows that the
    // storage was kept.
    const auto capacity = mesh.vertices.capacity();
    builder.Build(face, "BA", style, mesh);
    // At 10 pixels per unit the 20 pixels of advance become 2 units left of the origin, and the
    // 12-pixel box is 1.2 high.
    EXPECT_NEAR(mesh.bounds().min().x, -2.0f, 1e-4f);
    EXPECT_NEAR(mesh.bounds().max().y, 1.2f, 1e-4f);
    EXPECT_EQ(mesh.vertices.capacity(), capacity);
    EXPECT_EQ(TextMaterial(face)->texture, face.atlas());
}

}  // namespace
}  // namespace engine
