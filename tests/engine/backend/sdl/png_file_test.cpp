/*
 * Writes bitmaps to PNG and reads them back through real files in the test's temporary folder.
 * Failures come out three ways: loading throws an AssetError that carries the file, saving returns
 * false and logs, and the texture loader logs and hands over a placeholder. The tests that expect
 * a log line therefore put a CaptureLogSink in place before the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/PngFile.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"

namespace engine {
namespace {

std::filesystem::path Temp(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) / ("png-test-" + name);
}

TEST(PngFile, APictureSurvivesSavingAndLoading) {
    Bitmap image(5, 3, Color::clear());
    image.SetPixel(0, 0, Color::red());
    image.SetPixel(4, 2, Color(0.0f, 1.0f, 0.0f, 0.5f));
    // Temp gives png-test-round/trip.png and nothing here makes that folder, so SavePng has to. It
    // also means the remove_all below takes one subfolder, not the temporary folder itself.
    const auto file = Temp("round/trip.png");
    ASSERT_TRUE(SavePng(image, file));
    EXPECT_EQ(LoadPng(file), image);
    std::filesystem::remove_all(file.parent_path());
}

TEST(PngFile, BrokenFilesNameTheFileAndTheProblem) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string problem;
    };
    const std::string header = "\x89PNG\r\n\x1a\n";
    // The cut file needs its explicit length of 10, as a plain literal would end at the first zero
    // byte. Its chunk announces 13 bytes of data and has 2.
    for (const Case& c :
         {Case{"text.png", "not a picture at all", "is not a PNG file"},
          Case{"cut.png", header + std::string("\0\0\0\x0dIHDR\0\0", 10), "is a damaged PNG"}}) {
        const auto file = Temp(c.name);
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // LoadPng opens the file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        try {
            LoadPng(file);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const AssetError& error) {
            EXPECT_EQ(error.file(), file.string());
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
        std::filesystem::remove(file);
    }
    EXPECT_THROW(LoadPng(Temp("missing.png")), AssetError);
}

TEST(PngFile, AnUnreadableTextureIsAVisiblePlaceholder) {
    CaptureLogSink log;
    const auto texture = LoadTextureOrPlaceholder(Temp("gone.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->image().GetPixel(0, 0), Color(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(texture->image().GetPixel(4, 0), Color::black());
    EXPECT_EQ(log.Count(LogLevel::Error, Temp("gone.png").string() + ": file not found"), 1);
}

TEST(PngFile, SavingWhereNoFileCanBeIsAnError) {
    CaptureLogSink log;
    EXPECT_FALSE(SavePng(Bitmap(2, 2), "/proc/no/such/place.png"));
    // The folder is writable here; the empty bitmap alone makes this fail.
    EXPECT_FALSE(SavePng(Bitmap(), Temp("empty.png")));
    EXPECT_EQ(log.Count(LogLevel::Error, "Cannot write"), 2);
}

}  // namespace
}  // namespace engine
