// The UI's measurer on the run's font faces: which file a UI font opens and what it measures.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/UiFonts.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Font.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// Monospaced fonts of boxes whose advance is in the file's name: ".../Wide.ttf" advances 20 pixels a
// letter at any size, every other file 10.
class BoxFont final : public FontSource {
public:
    explicit BoxFont(int advance) : advance_(advance) {}
    // Ascent, descent and line height. The descent is negative here, while the UI's metrics are
    // expected to give it as a positive 4.
    FontPixelMetrics metrics() const override { return {14, -4, 20}; }
    bool GetGlyph(char32_t, GlyphMetrics& m) const override {
        m = {0, advance_ - 2, 0, 12, advance_};
        return true;
    }
    // Without kerning a text's width is its letter count times the advance.
    int Kerning(char32_t, char32_t) const override { return 0; }
    bool Render(char32_t, Bitmap& image, int& left, int& top) const override {
        image = Bitmap(advance_, 18, Color::white());
        left = 0;
        top = 14;
        return true;
    }

private:
    int advance_;
};

class BoxFontLoader final : public FontLoader {
public:
    std::unique_ptr<FontSource> Open(const std::string& file, int, std::string& error) override {
        // Noted before the broken check, so a failed open counts as an attempt too.
        opened.push_back(file);
        if (file.find("Broken") != std::string::npos) {
            error = "not a font";
            return nullptr;
        }
        return std::make_unique<BoxFont>(file.ends_with("Wide.ttf") ? 20 : 10);
    }
    std::vector<std::string> opened;
};

class UiFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader judges a font by its path, so the contents do not matter; the files just have
        // to exist in the data folder.
        testing::WriteBytes(data / "Fonts/Wide.ttf", "box");
        testing::WriteBytes(data / "Fonts/Broken.ttf", "box");
        Resources::SetDataFolder(data.path());
    }
    // The data folder is shared by the whole process; an empty path drops this test's choice
    // before the next test runs.
    void TearDown() override { Resources::SetDataFolder({}); }

    testing::TempDir data;
    // The library owns the loader from its construction on. This plain pointer stays valid as long
    // as the library does and lets a test look at the opened files.
    BoxFontLoader* loader = new BoxFontLoader;
    FontLibrary library{std::unique_ptr<FontLoader>(loader), "/fonts/Default.ttf"};
    UiFonts fonts{library};
};

TEST_F(UiFontsTest, AFontIsFoundInTheDataFolderAndMeasuresInItsFace) {
    const Font wide{"Fonts/Wide.ttf", 24};
    const Font wideNoExtension{"Fonts/Wide", 24};
    // Five letters at 20 pixels make 100. They take ten bytes in UTF-8, so counting bytes would
    // give 200.
    EXPECT_EQ(fonts.Width("Гонка", &wide, 30), 100.0f);
    EXPECT_EQ(fonts.Width("Гонка", &wideNoExtension, 30), 100.0f);
    EXPECT_EQ(fonts.Width("Race", nullptr, 30), 40.0f) << "no font: the default";
    // Both spellings resolve to one file, so they share one face.
    EXPECT_EQ(fonts.Face(&wide, 30), fonts.Face(&wideNoExtension, 30));
    EXPECT_EQ(fonts.Face(&wide, 30)->file(), (data / "Fonts/Wide.ttf").string());
    // A size of 0 is raised to 1 pixel.
    EXPECT_EQ(fonts.Face(nullptr, 0)->pixelSize(), 1);

    const FontMetrics metrics = fonts.Metrics(&wide, 30);
    EXPECT_EQ(metrics.ascent, 14.0f);
    EXPECT_EQ(metrics.descent, 4.0f) << "a depth below the baseline";
    EXPECT_EQ(metrics.lineHeight, 20.0f);

    // Each file and size opens once however often it is asked for.
    for (int i = 0; i < 3; ++i) {
        fonts.Width("x", &wide, 30);
        fonts.Width("x", &wide, 31);
    }
    // Size 30 was opened by the first Width call and size 31 in the loop, which makes two opens
    // for both spellings together.
    EXPECT_EQ(std::count(loader->opened.begin(), loader->opened.end(), (data / "Fonts/Wide.ttf").string()),
              2);
}

TEST_F(UiFontsTest, AMissingOrBrokenFontIsNamedOnceAndTheDefaultStandsIn) {
    CaptureLogSink log;
    const Font missing{"Fonts/Speedy.ttf", 24};
    const Font broken{"Fonts/Broken.ttf", 24};
    // The second pass shows that a failure already reported is not reported again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fonts.Width("Race", &missing, 24), 40.0f);
        EXPECT_EQ(fonts.Width("Race", &broken, 24), 40.0f);
    }
    EXPECT_EQ(fonts.Face(&missing, 24), fonts.Face(nullptr, 24));
    EXPECT_EQ(log.Count(LogLevel::Error, "Font Fonts/Speedy.ttf: no such file in the data folder"), 1);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "Broken.ttf cannot be opened (not a font); the default font is used"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(UiFontsTest, WithoutAnyFontTextsMeasureNothingAndNothingBreaks) {
    CaptureLogSink log;
    // Here the default itself fails to open, so there is no face left to fall back on: Face gives
    // null, and Width and Metrics answer with zeros.
    FontLibrary none(std::make_unique<BoxFontLoader>(), "/fonts/Broken.ttf");
    UiFonts noFonts(none);
    EXPECT_EQ(noFonts.Face(nullptr, 20), nullptr);
    EXPECT_EQ(noFonts.Width("Race", nullptr, 20), 0.0f);
    EXPECT_EQ(noFonts.Metrics(nullptr, 20).lineHeight, 0.0f);
    // One error covers the three calls above.
    EXPECT_EQ(log.Count(LogLevel::Error, "texts are not drawn"), 1);
}

}  // namespace
}  // namespace engine
