// A canvas's draw items as the quads and batches the back end draws.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SpriteTextures.h"
#include "engine/render/UiFonts.h"
#include "engine/render/UiMesh.h"
#include "engine/resources/Resources.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Sprite.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// Glyphs 8 × 12 pixels on the baseline, advancing 10.
class BoxFont final : public FontSource {
public:
    FontPixelMetrics metrics() const override { return {14, -4, 20}; }
    bool GetGlyph(char32_t, GlyphMetrics& m) const override {
        m = {0, 8, 0, 12, 10};
        return true;
    }
    int Kerning(char32_t, char32_t) const override { return 0; }
    bool Render(char32_t, Bitmap& image, int& left, int& top) const override {
        image = Bitmap(8, 12, Color::white());
        left = 0;
        top = 12;
        return true;
    }
};
class BoxFontLoader final : public FontLoader {
public:
    std::unique_ptr<FontSource> Open(const std::string&, int, std::string&) override {
        return std::make_unique<BoxFont>();
    }
};

// Builds just the start of a PNG file, enough for the sprite table to load the image. Width and
// height fill one byte each, so they must stay below 256.
std::string PngHeader(int width, int height) {
    const unsigned char bytes[24] = {0x89, 'P',  'N',  'G',
                                     '\r', '\n', 0x1A, '\n',
                                     0,    0,    0,    13,
                                     'I',  'H',  'D',  'R',
                                     0,    0,    0,    static_cast<unsigned char>(width),
                                     0,    0,    0,    static_cast<unsigned char>(height)};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

class UiMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must be in place and the data folder set before Load, because the ids are
        // taken straight from its result.
        testing::WriteBytes(data / "UI/A.png", PngHeader(4, 4));
        testing::WriteBytes(data / "UI/B.png", PngHeader(4, 4));
        Resources::SetDataFolder(data.path());
        a = sprites.Load("UI/A")->id;
        b = sprites.Load("UI/B")->id;
    }
    void TearDown() override { Resources::SetDataFolder({}); }

    // Sprite 0 gives a solid quad without a texture.
    static DrawItem Quad(Rect rect, int sprite = 0, Rect uv = {0, 0, 1, 1}) {
        DrawItem item;
        item.rect = rect;
        item.sprite = sprite;
        item.uv = uv;
        return item;
    }
    DrawItem Run(std::string_view text, Vector2 origin, Rect clip) {
        DrawItem item;
        item.kind = DrawItemKind::Text;
        item.text = text;
        // The same size the tests pass to Face to find the atlas and glyphs behind these runs.
        item.pixelSize = 12;
        item.origin = origin;
        item.clip = clip;
        return item;
    }
    // Builds into the one shared mesh; a new call replaces the batches and vertices of the last.
    const UiMesh& Build(const std::vector<DrawItem>& items,
                        CanvasRenderMode mode = CanvasRenderMode::ScreenSpace) {
        CanvasDrawList canvas;
        canvas.mode = mode;
        canvas.items = items;
        mesh.Build(canvas, &fonts, textures, sprites);
        return mesh;
    }

    testing::TempDir data;
    SpriteTable sprites;
    int a = 0, b = 0;
    // Hands out white 4 × 4 pixels whatever the path, so the PNG files need no pixel data.
    SpriteTextures textures{[](const std::filesystem::path&) { return Bitmap(4, 4, Color::white()); }};
    FontLibrary library{std::make_unique<BoxFontLoader>(), "Box.ttf"};
    UiFonts fonts{library};
    UiMesh mesh;
};

TEST_F(UiMeshTest, ABatchEndsOnlyWhereATexturedQuadNeedsAnotherTexture) {
    const Rect r(0, 0, 10, 10);
    // The first three quads share sprite a's batch. "ab" gives two glyphs, the solid quad one and
    // "c" one more, so the atlas batch holds four. The last two quads need a and then b, one batch
    // each: 3 + 4 + 1 + 1 = 9 quads.
    const std::vector<DrawItem> items = {Quad(r),    Quad(r, a),
                                         Quad(r),    Run("ab", {0, 0}, {0, 0, 99, 99}),
                                         Quad(r),    Run("c", {0, 0}, {0, 0, 99, 99}),
                                         Quad(r, a), Quad(r, b)};
    Build(items);
    ASSERT_EQ(mesh.batches().size(), 4u);
    const Texture* atlas = fonts.Face(nullptr, 12)->atlas().get();
    EXPECT_EQ(mesh.batches()[0].texture, &textures.Get(sprites, a));
    EXPECT_EQ(mesh.batches()[0].quadCount, 3u) << "solid quads join the sprite's batch";
    EXPECT_EQ(mesh.batches()[1].texture, atlas);
    EXPECT_EQ(mesh.batches()[1].quadCount, 4u) << "glyphs of one face and a panel between them";
    EXPECT_EQ(mesh.batches()[2].quadCount, 1u);
    EXPECT_EQ(mesh.batches()[3].texture, &textures.Get(sprites, b));
    EXPECT_EQ(mesh.quadCount(), 9u);
    // A quad has four vertices, so vertex 0 belongs to the first solid quad and vertex 4 to the
    // sprite. The flag lets a solid quad sit in a textured batch.
    EXPECT_EQ(mesh.vertices()[0].textured, 0);
    EXPECT_EQ(mesh.vertices()[4].textured, 255);

    // With no textured quad in the list the batch is left without a texture.
    Build({Quad(r), Quad(r)});
    ASSERT_EQ(mesh.batches().size(), 1u);
    EXPECT_EQ(mesh.batches()[0].texture, nullptr);
}

TEST_F(UiMeshTest, ASpritesPartIsFlippedToTheUploadedRowsAndInsetWhenMagnified) {
    // The top half of the image (v down), drawn at its own size, then four times as large.
    Build(
        {Quad({0, 0, 4, 2}, a, {0.0f, 0.0f, 1.0f, 0.5f}), Quad({0, 0, 16, 8}, a, {0.0f, 0.0f, 1.0f, 0.5f})});
    // The item's v runs down and the uploaded texture's up, so 0 ... 0.5 becomes 0.5 ... 1. The
    // second quad magnifies its texels and is pulled in by half a texel, 0.5 / 4 = 0.125, on each
    // side: u 0.125 ... 0.875 and v 0.625 ... 0.875.
    const auto v = mesh.vertices();
    EXPECT_EQ(v[0].uv, Vector2(0.0f, 0.5f)) << "bottom-left: the middle of the image";
    EXPECT_EQ(v[2].uv, Vector2(1.0f, 1.0f)) << "top-right: the image's top row";
    EXPECT_EQ(v[4].uv, Vector2(0.125f, 0.625f)) << "half a texel in";
    EXPECT_EQ(v[6].uv, Vector2(0.875f, 0.875f));
}

TEST_F(UiMeshTest, GlyphsAreCutToTheClipRectWithTheirTextureCoordinates) {
    // "ab": boxes at x 0 ... 8 and 10 ... 18, y 0 ... 12 from the pen; the clip ends in the second box.
    Build({Run("ab", {100.0f, 50.0f}, {0.0f, 0.0f, 114.0f, 56.0f})});
    ASSERT_EQ(mesh.quadCount(), 2u);
    const auto v = mesh.vertices();
    // Layout gives the uncut glyphs, whose texture coordinates the cut ones are compared with.
    std::vector<GlyphQuad> glyphs;
    fonts.Face(nullptr, 12)->Layout("ab", glyphs);
    // The second box starts at x 110 and would end at 118; the clip at 114 keeps 4 of its 8
    // pixels. In height 50 ... 62 is cut at 56, which keeps 6 of 12.
    EXPECT_EQ(v[0].position, Vector2(100.0f, 50.0f));
    EXPECT_EQ(v[2].position, Vector2(108.0f, 56.0f));
    EXPECT_EQ(v[6].position, Vector2(114.0f, 56.0f));
    const Rect& uv = glyphs[1].uv;
    EXPECT_FLOAT_EQ(v[6].uv.x, uv.x + uv.width * 0.5f) << "half the glyph kept, half its texels";
    EXPECT_FLOAT_EQ(v[6].uv.y, uv.y + uv.height * 0.5f);
    EXPECT_FLOAT_EQ(v[4].uv.x, uv.x);

    // The clip ends at x 100, exactly where the first box starts, so nothing is left and no empty
    // quads are emitted.
    Build({Run("ab", {100.0f, 50.0f}, {0.0f, 0.0f, 100.0f, 999.0f})});
    EXPECT_EQ(mesh.quadCount(), 0u) << "wholly outside its clip";
}

TEST_F(UiMeshTest, AScreenTextSnapsToWholePixelsAndAWorldTextKeepsItsUnits) {
    DrawItem run = Run("a", {10.4f, 20.6f}, {0, 0, 999, 999});
    Build({run});
    // Each coordinate goes to the nearest whole pixel: 10.4 to 10, 20.6 to 21.
    EXPECT_EQ(mesh.vertices()[0].position, Vector2(10.0f, 21.0f));
    run.unitsPerPixel = 0.5f;
    Build({run}, CanvasRenderMode::WorldSpace);
    EXPECT_EQ(mesh.vertices()[0].position, Vector2(10.4f, 20.6f));
    // 10.4 + 8 × 0.5 = 14.4 and 20.6 + 12 × 0.5 = 26.6, with no rounding of the origin.
    EXPECT_EQ(mesh.vertices()[2].position, Vector2(14.4f, 26.6f)) << "8 × 12 pixels at half a unit each";
}

}  // namespace
}  // namespace engine
