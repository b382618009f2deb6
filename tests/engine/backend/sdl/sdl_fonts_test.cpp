// The real fonts through SDL2_ttf: no window needed.
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/log/Log.h"
#include "engine/render/FontLibrary.h"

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

}  // namespace
}  // namespace engine
