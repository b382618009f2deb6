// The window icon from the data folder, and what stands in when it cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/dragrace/DesktopApp.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

namespace dragrace {
namespace {

// The three loads go from no file, to a file that is no picture, to the real icon.
TEST(WindowIcon, AMissingOrBrokenIconIsNamedAndAPlaceholderStandsIn) {
    engine::testing::TempDir data;
    std::filesystem::create_directories(data.path() / "Icons");
    // Plain text under a .png name: the file exists, so the load gets past "file not found" and
    // fails on its format.
    std::ofstream(data.path() / "Icons" / "broken.png") << "not a picture";
    engine::Resources::SetDataFolder(data.path());
    {
        // Each case has a sink of its own, so its count of one belongs to that load alone.
        engine::CaptureLogSink log;
        EXPECT_EQ(LoadWindowIcon("Icons/missing.png"), engine::PlaceholderBitmap());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Icons/missing.png: file not found"), 1);
    }
    {
        engine::CaptureLogSink log;
        EXPECT_EQ(LoadWindowIcon("Icons/broken.png"), engine::PlaceholderBitmap());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Icons/broken.png: is not a PNG file"), 1);
    }
    // The data folder is static state; the empty path ends the override, and the load below finds
    // the build's icon again.
    engine::Resources::SetDataFolder({});
    engine::CaptureLogSink log;
    const engine::Bitmap icon = LoadWindowIcon("Icons/dragrace.png");
    EXPECT_EQ(icon.width, 256) << "the build's icon";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace dragrace
