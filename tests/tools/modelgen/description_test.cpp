// Reading and building model descriptions: what a description makes, and the errors that name the
// file and the field when one is broken.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>

#include "engine/resources/AssetError.h"
#include "tests/tools/modelgen/ModelFiles.h"
#include "tools/modelgen/Build.h"
#include "tools/modelgen/Description.h"

namespace modelgen::test {
namespace {

// Each test works in a folder named after the process and the test, so tests running in parallel
// do not overwrite each other's Model.json.
class Descriptions : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("modelgen_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A parameterised test's name contains a slash, which makes this a nested path;
        // create_directory would not make both levels.
        std::filesystem::create_directories(dir_);
        // A description's "palette" is looked up beside the description itself, so the palette has
        // to be in this folder. Schemes and tracks come from the data folder passed to
        // LoadDescription.
        std::filesystem::copy_file(DescriptionsDir() / "Palette.json", dir_ / "Palette.json");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto file = dir_ / (name + ".json");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before anyone reads it.
        std::ofstream(file) << text;
        return file;
    }
    // Loads and builds in one go, so an error from either step reaches the test. The file is
    // Model.json each time; a second call in the same test replaces the first description.
    Node Make(const std::string& text) {
        return BuildModel(LoadDescription(Write("Model", text), AssetsDir()));
    }

    std::filesystem::path dir_;
};

// A valid car from which the broken cases are cut. CarWith searches this text literally, so a
// change of spacing or numbers here can break cases further down. The arches sit at the wheels' z
// and height, with a radius of 0.35 around wheels of 0.3.
constexpr const char* kCar = R"({
  "kind": "car", "palette": "Palette", "scheme": "Cars/Car01",
  "wheels": { "radius": 0.3, "width": 0.2, "track": 1.5, "front": 1.2, "rear": -1.2 },
  "top": [0, 1.2, 0],
  "exhaust": { "at": [0.4, 0.3, -2], "radius": 0.05, "length": 0.2, "color": "chrome" },
  "body": [ { "shape": "extrusion", "color": "body", "width": 1.7,
              "profile": [[2, 0.2], [2, 0.8], [-2, 0.8], [-2, 0.2]], "arches": [[1.2, 0.3, 0.35], [-1.2, 0.3, 0.35]] } ]
})";

// Replaces the first occurrence of `from` in the car above.
std::string CarWith(const std::string& from, const std::string& to) {
    std::string text = kCar;
    // The match must be exact and the first one counts: `"width": 1.7` passes over the wheels'
    // `"width": 0.2` and finds the body's.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // If `from` is not found, `at` lies past the end and replace throws std::out_of_range, so a
    // stale case cannot slip through with the car unchanged.
    return text.replace(at, from.size(), to);
}

TEST_F(Descriptions, ACarGetsTheBoundNodesWithItsWheelsAndPipesPlaced) {
    const Node root = Make(kCar);
    ASSERT_EQ(root.name, "CarBase");
    const Node& graphics = root.children.at(0);
    // The body comes first and the four wheels follow; the indices below rely on that order.
    ASSERT_EQ(graphics.children.size(), 5u);
    const Node& body = graphics.children[0];
    EXPECT_EQ(body.name, "Body");
    EXPECT_EQ(body.children.at(0).name, "Bone_top");
    EXPECT_EQ(body.children.at(0).translation, (Vec3{0, 1.2f, 0}));
    EXPECT_EQ(body.children.at(2).name, "Exhaust_R");
    // The description gives the left pipe only; the right one is its mirror image, x = 0.4 turned
    // into -0.4.
    EXPECT_EQ(body.children.at(2).translation, (Vec3{-0.4f, 0.3f, -2}));
    EXPECT_EQ(graphics.children[2].name, "Wheel_FR");
    // Worked out from the "wheels" entry: half the track of 1.5 to the right, the radius 0.3 as
    // height so that the wheel stands on the ground, and "front" as z.
    EXPECT_EQ(graphics.children[2].translation, (Vec3{-0.75f, 0.3f, 1.2f}));
    // The pipes' "chrome" is absent here because their geometry does not belong to the body node's
    // own mesh.
    EXPECT_EQ(body.mesh.materials(), std::vector<std::string>{"body"});
}

TEST_F(Descriptions, ARepeatedMirroredNodeCopiesItsPartsAndNumbersThemByDistance) {
    // The copies stand at z = 0, -10 and -20, both ends included, while {distance} counts upwards
    // from the first: 0, 10, 20.
    const Node root = Make(R"({
      "kind": "scene", "palette": "Palette",
      "nodes": [ { "name": "Posts", "mirror": true, "repeat": { "from": 0, "to": -20, "every": 10 },
                   "parts": [ { "shape": "box", "color": ["steel", "concrete"], "at": [5, 1, 0], "size": [1, 2, 1] },
                              { "shape": "digits", "color": "paint", "text": "{distance}", "at": [5, 3, 0],
                                "height": 1, "depth": 0.1 } ] } ]
    })");
    const Mesh& mesh = root.children.at(0).mesh;
    // Three copies on each side; the colours alternate copy by copy; a box has 12 triangles.
    EXPECT_EQ(mesh.surface("steel").indices.size() / 3, 2u * 2u * 12u);
    // Of the three copies the first and third are steel and only the second is concrete: 48
    // triangles against 24 with both sides counted.
    EXPECT_EQ(mesh.surface("concrete").indices.size() / 3, 1u * 2u * 12u);
    // "0", "10", "20": 6 + (2 + 6) + (5 + 6) segments, twice.
    EXPECT_EQ(mesh.surface("paint").indices.size() / 3, 2u * 25u * 12u);
    for (const Vec3& p : mesh.surface("concrete").positions) {
        // The box is 1 deep, so its corners lie at -9.5 and -10.5; 0.51 leaves a centimetre for
        // rounding.
        EXPECT_NEAR(p.z, -10.0f, 0.51f) << "the second copy";
    }
}

TEST_F(Descriptions, TrackMarksPlaceCopiesOnTheTrack) {
    const Node root = Make(R"({
      "kind": "scene", "palette": "Palette", "track": "Race/Track",
      "nodes": [ { "name": "Gate", "repeat": { "z": ["finish", "start+5", "finish-12.5"] },
                   "parts": [ { "shape": "box", "color": "steel", "size": [1, 1, 1] } ] } ]
    })");
    std::set<float> zs;
    for (const Vec3& p : root.children.at(0).mesh.surface("steel").positions) {
        // Rounding to a tenth merges corners that differ only by float noise, leaving two values
        // per copy.
        zs.insert(std::round(p.z * 10.0f) / 10.0f);
    }
    // The box reaches 0.5 either way. "finish" is z = -400 and gives -400.5 and -399.5, "start+5"
    // is z = 5, and "finish-12.5" is z = -412.5. The numbers follow the game's own Race/Track, so
    // moving its finish changes them.
    EXPECT_EQ(zs, (std::set<float>{-413.0f, -412.0f, -400.5f, -399.5f, 4.5f, 5.5f}));
}

// `what` describes the case and also becomes its test name, so it must be unique. `field` is the
// full path expected in the error, empty when the file as a whole is at fault.
struct Broken {
    const char* what;
    std::string text;
    const char* field;
    const char* problem;  // a part of the problem's text
};

// gtest finds this by its name and argument type and prints the case's description in place of the
// struct's raw bytes.
void PrintTo(const Broken& broken, std::ostream* out) {
    *out << broken.what;
}

// Descriptions derives from plain Test, so the parameter has to come in through
// WithParamInterface.
class BrokenDescription : public Descriptions, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenDescription, NamesTheFileAndTheField) {
    const Broken& broken = GetParam();
    // Written here only to learn the path; Make writes the same text to the same file again.
    const auto file = Write("Model", broken.text);
    try {
        Make(broken.text);
        FAIL() << broken.what << ": no error";
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(error.file(), file.string());
        EXPECT_EQ(error.field(), broken.field);
        // The field must match exactly, the problem only in part, so messages can be reworded
        // around the key phrase. An empty `problem` matches any text.
        EXPECT_NE(error.problem().find(broken.problem), std::string::npos) << error.what();
    }
}

// Each case breaks one spot. The arch off the edge is centred at z = 3.5 while the profile ends at
// 2; the one through the top reaches 0.3 + 0.9 = 1.2, above the profile's 0.8. The misspelt
// "whee1s" is expected to be reported itself, ahead of the missing "wheels".
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDescription,
    ::testing::Values(
        Broken{"not JSON", "{ \"kind\": ", "", ""}, Broken{"no kind", "{}", "kind", "missing"},
        Broken{"unknown colour", CarWith("\"color\": \"body\"", "\"color\": \"bodyy\""), "body[0].color",
               "unknown colour 'bodyy'"},
        Broken{"unknown shape", CarWith("\"shape\": \"extrusion\"", "\"shape\": \"blob\""), "body[0].shape",
               "unknown shape"},
        Broken{"a typo in an optional field", CarWith("\"width\": 1.7", "\"width\": 1.7, \"topwidth\": 1"),
               "body[0].topwidth", "unknown field"},
        Broken{"a size of zero", CarWith("\"width\": 1.7", "\"width\": 0"), "body[0].width",
               "greater than 0"},
        Broken{"a short profile",
               CarWith("[[2, 0.2], [2, 0.8], [-2, 0.8], [-2, 0.2]]", "[[2, 0.2], [2, 0.8]]"),
               "body[0].profile", "at least 3"},
        Broken{"an arch off the lowest edge", CarWith("[1.2, 0.3, 0.35]", "[3.5, 0.3, 0.35]"),
               "body[0].arches[0]", "lowest edges"},
        Broken{"an arch through the top", CarWith("[1.2, 0.3, 0.35]", "[1.2, 0.3, 0.9]"), "body[0].profile",
               "crosses itself"},
        Broken{"wheels front behind rear", CarWith("\"front\": 1.2", "\"front\": -1.5"), "wheels.front",
               "ahead of the rear"},
        Broken{"no wheels", CarWith("\"wheels\"", "\"whee1s\""), "whee1s", "unknown field"},
        Broken{"a right-hand exhaust", CarWith("[0.4, 0.3, -2]", "[-0.4, 0.3, -2]"), "exhaust.at", "x > 0"},
        Broken{"a car without a scheme", CarWith("\"scheme\": \"Cars/Car01\",", ""), "scheme", "missing"},
        Broken{"a scheme colour in a scene",
               R"({"kind": "scene", "palette": "Palette", "nodes": [{"name": "A", "parts": [
                   {"shape": "box", "color": "body", "size": [1, 1, 1]}]}]})",
               "nodes[0].parts[0].color", "colour scheme"},
        Broken{
            "a track mark without a track",
            R"({"kind": "scene", "palette": "Palette", "nodes": [{"name": "A", "repeat": {"z": ["finish"]}}]})",
            "nodes[0].repeat.z[0]", "names no \"track\""},
        Broken{"an unknown track mark",
               R"({"kind": "scene", "palette": "Palette", "track": "Race/Track",
                   "nodes": [{"name": "A", "repeat": {"z": ["goal+2"]}}]})",
               "nodes[0].repeat.z[0]", "\"start\" and \"finish\""},
        Broken{"letters on a board",
               R"({"kind": "scene", "palette": "Palette", "nodes": [{"name": "A", "parts": [
                   {"shape": "digits", "color": "paint", "text": "1O0", "height": 1, "depth": 0.1}]}]})",
               "nodes[0].parts[0].text", "digits"},
        Broken{"a checker of one colour",
               R"({"kind": "scene", "palette": "Palette", "nodes": [{"name": "A", "children": [{"name": "B",
                   "parts": [{"shape": "checker", "color": "paint", "size": [1, 1, 1], "cells": [2, 2]}]}]}]})",
               "nodes[0].children[0].parts[0].color", "two colours"}),
    [](const auto& param) {
        std::string name;
        for (char c : std::string(param.param.what)) {
            // gtest accepts only letters, digits and underscores in a test name, so "not JSON"
            // becomes "not_JSON". Descriptions that differ only in punctuation would collide. The
            // cast is needed because isalnum is undefined for negative values.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(Descriptions, AMissingPaletteOrSchemeNamesTheMissingFile) {
    // The error has to name the file that is absent, not the description that refers to it. Only
    // part of the path is compared, since the folder differs between runs and between palette and
    // scheme.
    const auto check = [&](const std::string& text, const std::string& missing) {
        try {
            Make(text);
            FAIL() << "no error";
        } catch (const engine::AssetError& error) {
            EXPECT_NE(error.file().find(missing), std::string::npos) << error.what();
            EXPECT_NE(error.problem().find("cannot be read"), std::string::npos) << error.what();
        }
    };
    check(CarWith("\"palette\": \"Palette\"", "\"palette\": \"Colours\""), "Colours.json");
    check(CarWith("Cars/Car01", "Cars/Car99"), "Car99.json");
}

}  // namespace
}  // namespace modelgen::test
