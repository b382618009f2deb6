// Texts drawn from the glyph atlas: the letters land where the layout puts them.
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextMesh.h"
#include "tests/engine/backend/gles/PictureFixture.h"

namespace engine::testing {
namespace {

using TextPicture = PictureTest;

// White pixels (alpha-blended glyphs) in the columns x0 ... x1 of the image.
int InkBetween(const Bitmap& image, int x0, int x1) {
    int ink = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            ink += image.at(x, y)[0] > 128 ? 1 : 0;
        }
    }
    return ink;
}

TEST_F(TextPicture, LatinAndCyrillicTextDrawsFromTheAtlas) {
    FontLibrary fonts(std::make_unique<SdlFontLoader>(), FontLibrary::DefaultFontFile());
    FontFace* face = fonts.Default(24);
    ASSERT_NE(face, nullptr);

    // A pixel-exact overlay: an orthographic camera 200 pixels wide and 50 high, one unit per pixel.
    Camera& camera = AddCamera(Vector3::zero(), 200, 50);
    camera.orthographic(true);
    camera.orthographicSize(25.0f);
    auto mesh = std::make_shared<Mesh>("Label");
    TextMeshBuilder builder;
    TextStyle style;
    style.alignment = TextMeshAlignment::Center;
    style.baseline = TextBaseline::Middle;
    builder.Build(*face, "Старт GO", style, *mesh);
    SceneObject& label = scene.CreateObject("Label");
    label.transform().position({0.0f, 0.0f, 5.0f});
    label.AddComponent<MeshRenderer>(mesh, TextMaterial(*face));
    const Bitmap image = Draw(camera);
    Save(image, "text_cyrillic_latin");

    const float width = face->Measure("Старт GO").x;
    const int left = 100 - static_cast<int>(width / 2.0f), right = 100 + static_cast<int>(width / 2.0f);
    EXPECT_GT(InkBetween(image, left, 100), 40);   // "Старт"
    EXPECT_GT(InkBetween(image, 100, right), 40);  // "GO"
    EXPECT_EQ(InkBetween(image, 0, left - 2), 0);
    EXPECT_EQ(InkBetween(image, right + 2, 200), 0);

    // A changed text draws from the atlas without rasterising the letters again.
    const int rasterized = face->rasterizedGlyphs();
    builder.Build(*face, "ГО Старт", style, *mesh);
    Draw(camera);
    EXPECT_EQ(face->rasterizedGlyphs(), rasterized + 2);  // only the Cyrillic Г and О are new
}

}  // namespace
}  // namespace engine::testing
