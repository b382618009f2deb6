// Where a known box lands in the picture, and how one light shades it.
#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/backend/gles/PictureFixture.h"

namespace engine::testing {
namespace {

using CubePicture = PictureTest;

// A unit box 5 units ahead of a 60-degree camera: its near face (4.5 ahead) spans 0.5 / (4.5 tan 30°)
// of the half picture, about 6.2 of 32 pixels, around the centre.
TEST_F(CubePicture, ABoxAheadCoversTheCentreAndNothingElse) {
    Camera& camera = AddCamera(Vector3::zero());
    AddBox("Box", {0.0f, 0.0f, 5.0f}, Color::red());
    const Bitmap image = Draw(camera);
    Save(image, "cube_centre");

    ASSERT_EQ(image.width, 64);
    EXPECT_TRUE(PixelIs(image, 32, 32, Color::red()));
    EXPECT_TRUE(PixelIs(image, 27, 27, Color::red()));
    EXPECT_TRUE(PixelIs(image, 37, 37, Color::red()));
    EXPECT_TRUE(PixelIs(image, 23, 32, Color::black()));
    EXPECT_TRUE(PixelIs(image, 41, 32, Color::black()));
    EXPECT_TRUE(PixelIs(image, 32, 23, Color::black()));
    EXPECT_TRUE(PixelIs(image, 32, 41, Color::black()));
    EXPECT_TRUE(PixelIs(image, 0, 0, Color::black()));
}

// +x is right and +y is up on the screen: a box moved right and up lands in the top right quarter
// (image rows count from the top).
TEST_F(CubePicture, WorldRightAndUpAreScreenRightAndUp) {
    Camera& camera = AddCamera(Vector3::zero());
    AddBox("Box", {1.5f, 1.5f, 5.0f}, Color::green());
    const Bitmap image = Draw(camera);
    Save(image, "cube_right_up");

    // Centre of the box's near face: 32 + 32 × 1.5 / (4.5 tan 30°) ≈ 50.5 right, 13.5 from the top.
    EXPECT_TRUE(PixelIs(image, 50, 13, Color::green()));
    EXPECT_TRUE(PixelIs(image, 13, 50, Color::black()));
    EXPECT_TRUE(PixelIs(image, 32, 32, Color::black()));
}

// The picture follows the camera: turned 90 degrees to the right it sees what stands at +x.
TEST_F(CubePicture, ACameraTurnedRightSeesWhatStandsToTheRight) {
    Camera& camera = AddCamera(Vector3::zero());
    camera.transform().eulerAngles({0.0f, 90.0f, 0.0f});
    AddBox("Right", {5.0f, 0.0f, 0.0f}, Color::blue());
    AddBox("Ahead", {0.0f, 0.0f, 5.0f}, Color::red());
    const Bitmap image = Draw(camera);

    EXPECT_TRUE(PixelIs(image, 32, 32, Color::blue()));
}

// A box turned 45 degrees shows two faces; light travelling along +x lights the one facing left and
// leaves the other at the ambient level.
TEST_F(CubePicture, TheLightShadesTheFaceTurnedTowardsIt) {
    Camera& camera = AddCamera(Vector3::zero());
    MeshRenderer& box = AddBox("Box", {0.0f, 0.0f, 4.0f}, Color::white(), Shading::Lit);
    box.transform().eulerAngles({0.0f, 45.0f, 0.0f});
    SceneObject& sun = scene.CreateObject("Sun");
    sun.transform().forward(Vector3::right());
    sun.AddComponent<Light>();
    auto& settings = scene.CreateObject("Settings").AddComponent<RenderSettings>();
    settings.ambientLight({0.2f, 0.2f, 0.2f, 1.0f});
    const Bitmap image = Draw(camera);
    Save(image, "cube_lit");

    const float lit = std::cos(45.0f * Deg2Rad) + 0.2f;
    EXPECT_TRUE(PixelIs(image, 28, 32, Color(lit, lit, lit, 1.0f), 4));
    EXPECT_TRUE(PixelIs(image, 36, 32, Color(0.2f, 0.2f, 0.2f, 1.0f), 4));
}

}  // namespace
}  // namespace engine::testing
