#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/sdl/PngFile.h"
#include "engine/render/ImageCompare.h"

namespace engine::testing {

// What a picture test drew, kept under pictures/ in the test's folder for a person to look at.
inline void SavePicture(const Bitmap& image, const std::string& name) {
    SavePng(image, std::filesystem::current_path() / "pictures" / (name + ".png"));
}

// Compares a drawn picture with tests/<folder>/golden/<name>.png; DRAGRACE_UPDATE_GOLDEN=1 rewrites the
// golden one from what the renderer draws now. Measure: a pixel differs when one of its channels is more
// than 16 of 255 away; at most 0.5% of the pixels may differ (edges move by a pixel between Mesa's
// versions, colours by a step or two).
inline void ExpectGolden(const Bitmap& actual, const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path golden =
        std::filesystem::path(DRAGRACE_TESTS_DIR) / folder / "golden" / (name + ".png");
    SavePicture(actual, name);
    if (const char* update = std::getenv("DRAGRACE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(SavePng(actual, golden));
        return;
    }
    const Bitmap expected = LoadPng(golden);
    const ImageTolerance tolerance{16, 0.005};
    const ImageDifference difference = CompareImages(expected, actual, tolerance.channel);
    if (!ImagesMatch(difference, tolerance)) {
        SavePicture(DifferenceImage(expected, actual, tolerance.channel), name + "_difference");
    }
    EXPECT_TRUE(ImagesMatch(difference, tolerance))
        << name << ": " << Describe(difference, tolerance.channel) << "; see pictures/" << name
        << "_difference.png, or regenerate with DRAGRACE_UPDATE_GOLDEN=1 ctest --preset release -R Golden";
}

}  // namespace engine::testing
