// The sky gradient and distance fog.
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyGradient.h"
#include "tests/engine/backend/gles/PictureFixture.h"

namespace engine::testing {
namespace {

using EnvironmentPicture = PictureTest;

TEST_F(EnvironmentPicture, TheSkyRunsFromTheHorizonColourUpToTheTopColour) {
    Camera& camera = AddCamera(Vector3::zero());
    camera.clearFlags(CameraClearFlags::Skybox);
    camera.fieldOfView(90.0f);
    SkyGradient& sky = scene.CreateObject("Sky").AddComponent<SkyGradient>();
    sky.topColor(Color::blue());
    sky.horizonColor(Color::white());
    sky.bottomColor(Color::black());
    sky.exponent(1.0f);
    const Bitmap image = Draw(camera);
    Save(image, "sky_gradient");

    // Straight ahead is the horizon; at the top edge (45 degrees up) the mix is sin 45° ≈ 0.71 blue.
    EXPECT_TRUE(PixelIs(image, 32, 32, Color::white(), 12));
    const Color top = image.GetPixel(32, 0);
    EXPECT_NEAR(top.r, 1.0f - 0.707f, 0.05f);
    EXPECT_NEAR(top.b, 1.0f, 0.02f);
    const Color bottom = image.GetPixel(32, 63);
    EXPECT_NEAR(bottom.r, 1.0f - 0.707f, 0.05f);
    EXPECT_NEAR(bottom.b, 1.0f - 0.707f, 0.05f);
    EXPECT_TRUE(PixelIs(image, 0, 32, image.GetPixel(63, 32), 2));  // level across
}

TEST_F(EnvironmentPicture, WithoutASkyTheBackgroundColourShows) {
    Camera& camera = AddCamera(Vector3::zero(), 64, 64, Color::red());
    camera.clearFlags(CameraClearFlags::Skybox);
    EXPECT_TRUE(PixelIs(Draw(camera), 32, 32, Color::red()));
}

TEST_F(EnvironmentPicture, FogTurnsDistantSurfacesIntoTheFogColour) {
    Camera& camera = AddCamera(Vector3::zero());
    auto& settings = scene.CreateObject("Settings").AddComponent<RenderSettings>();
    settings.fog(true);
    settings.fogColor(Color::gray());
    settings.fogStartDistance(10.0f);
    settings.fogEndDistance(30.0f);
    AddBox("Near", {-1.5f, 0.0f, 5.0f}, Color::red());
    AddBox("Middle", {0.0f, 0.0f, 20.5f}, Color::red(), Shading::Unlit, {3.0f, 3.0f, 1.0f});
    AddBox("Far", {3.0f, 0.0f, 60.0f}, Color::red(), Shading::Unlit, {10.0f, 10.0f, 1.0f});
    const Bitmap image = Draw(camera);
    Save(image, "fog");

    EXPECT_TRUE(PixelIs(image, 14, 32, Color::red()));
    EXPECT_TRUE(PixelIs(image, 32, 32, Color(0.75f, 0.25f, 0.25f, 1.0f), 6));  // half way into the fog
    EXPECT_TRUE(PixelIs(image, 37, 32, Color::gray()));
}

// The ground of a race is a few triangles reaching to the horizon: the fog at a pixel follows that
// pixel's own distance, not a blend of the far corners' distances.
TEST_F(EnvironmentPicture, FogOnOneHugeTriangleFollowsEachPixelsDistance) {
    Camera& camera = AddCamera({0.0f, 2.0f, 0.0f});
    camera.farClipPlane(5000.0f);
    camera.transform().eulerAngles({30.0f, 0.0f, 0.0f});
    auto& settings = scene.CreateObject("Settings").AddComponent<RenderSettings>();
    settings.fog(true);
    settings.fogColor(Color::gray());
    settings.fogStartDistance(50.0f);
    settings.fogEndDistance(1000.0f);
    scene.CreateObject("Ground").AddComponent<MeshRenderer>(
        primitives::Plane(4000.0f, 4000.0f),
        std::make_shared<Material>("Grass", Color::green(), Shading::Unlit));
    const Bitmap image = Draw(camera);
    Save(image, "fog_huge_triangle");
    // The bottom row looks at the ground about 2.3 units away, well before the fog starts; the
    // middle row about 4 units away.
    EXPECT_TRUE(PixelIs(image, 32, 63, Color::green()));
    EXPECT_TRUE(PixelIs(image, 32, 32, Color::green()));
}

TEST_F(EnvironmentPicture, AMaterialCanStayClearOfFog) {
    Camera& camera = AddCamera(Vector3::zero());
    auto& settings = scene.CreateObject("Settings").AddComponent<RenderSettings>();
    settings.fog(true);
    settings.fogStartDistance(0.0f);
    settings.fogEndDistance(1.0f);
    MeshRenderer& box = AddBox("Sign", {0.0f, 0.0f, 5.0f}, Color::green());
    box.material()->fog = false;
    EXPECT_TRUE(PixelIs(Draw(camera), 32, 32, Color::green()));
}

}  // namespace
}  // namespace engine::testing
