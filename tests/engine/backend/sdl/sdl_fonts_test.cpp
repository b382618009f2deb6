// The real fonts through SDL2_ttf: no window needed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/log/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/UiFonts.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

const std::string kFont = FontLibrary::DefaultFontFile();

TEST(SdlFonts, LatinAndCyrillicGlyphsAreThereAndDrawn) {
    FontLibrary fonts(std::make_unique<SdlFontLoader>(), kFont);
    FontFace* face = fonts.Get(kFont, 32);
    ASSERT_NE(face, nullptr) << kFont;
    EXPECT_GT(face->metrics().ascent, 20);
    EXPECT_LT(face->metrics().descent, 0);
    const Vector2 latin = face->Measure("Race");
    const Vector2 cyrillic = face->Measure("Гонка");
    EXPECT_GT(latin.x, 50.0f);
    EXPECT_GT(cyrillic.x, 70.0f);
    EXPECT_EQ(latin.y, static_cast<float>(face->metrics().lineSkip));
    // A glyph the font lacks falls back to '?' and is as wide as it.
    EXPECT_EQ(face->Measure("\xF0\x9F\x8F\x81"), face->Measure("?"));  // a chequered flag

    std::vector<GlyphQuad> quads;
    face->Layout("Гонка Race", quads);
    EXPECT_EQ(quads.size(), 9u);
    EXPECT_EQ(face->rasterizedGlyphs(), 10);  // the space too, though it shows nothing
    // The letters sit on the baseline: 'а' and 'R' reach from it (or just below) upwards.
    for (const GlyphQuad& quad : quads) {
        EXPECT_LE(quad.rect.yMin(), 1.0f);
        EXPECT_GT(quad.rect.yMax(), 10.0f);
    }
    face->Layout("Race Гонка", quads);
    EXPECT_EQ(face->rasterizedGlyphs(), 10);
}

TEST(SdlFonts, AMissingFontFileIsNamedAndTheDefaultIsUsed) {
    CaptureLogSink log;
    FontLibrary fonts(std::make_unique<SdlFontLoader>(), kFont);
    FontFace* face = fonts.Get("/nowhere/Fonts/Speedy.ttf", 20);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->file(), kFont);
    EXPECT_EQ(log.Count(LogLevel::Error, "Font /nowhere/Fonts/Speedy.ttf cannot be opened (file not found)"),
              1);
}

TEST(SdlFonts, AFileThatIsNoFontIsRefusedWithTheReason) {
    const std::string notAFont = std::string(DRAGRACE_DATA_DIR) + "/remote_config.json";
    SdlFontLoader loader;
    std::string error;
    EXPECT_EQ(loader.Open(notAFont, 20, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(loader.Open(kFont, 0, error), nullptr);
    EXPECT_NE(error.find("pixel size"), std::string::npos);
}

// The UI lays out with the real glyphs and no window: a label that fits in English can be told to
// overflow in Russian.
TEST(SdlFonts, TheUiMeasuresRealTextsWithoutAWindow) {
    FontLibrary library(std::make_unique<SdlFontLoader>(), kFont);
    UiFonts fonts(library);
    const Font font{"Fonts/DejaVuSans.ttf", 40};
    EXPECT_EQ(fonts.Face(&font, 40), library.Get(kFont, 40))
        << "the data folder's font is the default's file";
    const float start = fonts.Width("START", &font, 40);
    const float cyrillic = fonts.Width("НАЧАТЬ ГОНКУ", &font, 40);
    EXPECT_NEAR(start, library.Get(kFont, 40)->Measure("START").x, 0.0f);
    EXPECT_GT(start, 100.0f);
    EXPECT_GT(cyrillic, start * 2.0f);
    const FontMetrics metrics = fonts.Metrics(&font, 40);
    EXPECT_GT(metrics.ascent, 30.0f);
    EXPECT_GT(metrics.descent, 5.0f);
    EXPECT_GE(metrics.lineHeight, metrics.ascent + metrics.descent);

    Engine engine;
    Scene& scene = engine.CreateScene("Menu");
    UiSystem ui(fonts);
    SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<RectTransform>();
    ui.Register(root.AddComponent<Canvas>());
    SceneObject& label = scene.CreateObject("Label", &root.transform());
    label.AddComponent<RectTransform>().sizeDelta({start + 20.0f, 60.0f});
    Text& text = label.AddComponent<Text>("START");
    text.font(font);
    ui.Layout();
    EXPECT_FALSE(text.overflowing());
    text.text("НАЧАТЬ ГОНКУ");
    ui.Layout();
    EXPECT_TRUE(text.overflowing());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace engine
