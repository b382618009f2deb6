#pragma once

#include <filesystem>
#include <string>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/UiFonts.h"
#include "engine/resources/Resources.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/backend/gles/PictureFixture.h"
#include "tests/support/TempDir.h"

namespace engine::testing {

// A UI drawn by the renderer onto a 480 x 270 screen. The data folder is a temporary one holding the
// build's font and the pictures a test writes into it (WriteSprite), so a layout's sprites and fonts
// are found as the game finds its own.
class UiPictureTest : public PictureTest {
protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;

    void SetUp() override {
        std::filesystem::create_directories(data / "Fonts");
        std::filesystem::copy_file(std::filesystem::path(DRAGRACE_DATA_DIR) / "Fonts/DejaVuSans.ttf",
                                   data / "Fonts/DejaVuSans.ttf");
        Resources::SetDataFolder(data.path());
        WindowOptions options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        platform = std::make_unique<SdlPlatform>(options);
        renderer = std::make_unique<GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
        renderer->SetUi(ui, fonts, LoadPng);
    }
    void TearDown() override {
        renderer->ClearUi();
        Resources::SetDataFolder({});
    }

    void WriteSprite(const std::string& resourcePath, const Bitmap& image) {
        ASSERT_TRUE(SavePng(image, data / (resourcePath + ".png")));
    }
    LoadedLayout Load(std::string_view json) {
        LoadedLayout layout = ParseLayout(scene, json, "UI/Test.json", ui);
        EXPECT_TRUE(layout.errors.empty()) << layout.errors.front().what();
        return layout;
    }
    // Draws a frame and reads the screen back (row 0 at the top).
    Bitmap DrawScreen() {
        renderer->RenderFrame(engine);
        Bitmap image;
        EXPECT_TRUE(renderer->ReadScreen(image));
        return image;
    }
    // The pixel at a UI point (x right, y up from the bottom-left corner).
    static Color At(const Bitmap& image, int x, int y) { return image.GetPixel(x, image.height - 1 - y); }
    static ::testing::AssertionResult UiPixelIs(const Bitmap& image, int x, int y, Color expected,
                                                int tolerance = 3) {
        return PixelIs(image, x, image.height - 1 - y, expected, tolerance);
    }
    // Pixels brighter than half in any channel inside [x0, x1) × [y0, y1) in UI coordinates.
    static int Ink(const Bitmap& image, int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
                const Color c = At(image, x, y);
                ink += std::max({c.r, c.g, c.b}) > 0.5f ? 1 : 0;
            }
        }
        return ink;
    }

    TempDir data;
    FontLibrary library{std::make_unique<SdlFontLoader>(), (data / "Fonts/DejaVuSans.ttf").string()};
    UiFonts fonts{library};
    UiSystem ui{fonts};
};

}  // namespace engine::testing
