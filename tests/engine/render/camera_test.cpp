/*
 * Checks how a camera maps between world, eye and screen space, and how its frustum culls boxes.
 * The fixture makes cameras with a fixed output size, so the expected pixels can be worked out by
 * hand. Most tests move the object or change the projection, then compare the derived matrices,
 * points or rectangles. The frustum test builds its planes from the camera's culling matrix, the
 * one a caller may override.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Camera& Make(Vector2 screen = {200.0f, 100.0f}) {
        Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        camera.screenSize(screen);
        return camera;
    }
    // Declared before scene, which is created from it: members are initialised in this order and
    // destroyed in reverse.
    Engine engine;
    Scene& scene = engine.CreateScene("Cameras");
};

TEST_F(CameraTest, PixelRectFollowsTheViewportAndTheOutput) {
    Camera& camera = Make();
    EXPECT_EQ(camera.pixelRect(), Rect(0.0f, 0.0f, 200.0f, 100.0f));
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    // The viewport is in fractions of the output: 0.5 × 200 gives x = 100 and width 100, and 0.5 ×
    // 100 gives height 50.
    camera.rect({0.5f, 0.0f, 0.5f, 0.5f});
    EXPECT_EQ(camera.pixelRect(), Rect(100.0f, 0.0f, 100.0f, 50.0f));
    camera.rect({-0.5f, 0.5f, 1.0f, 1.0f});  // clipped to the output
    EXPECT_EQ(camera.pixelRect(), Rect(0.0f, 50.0f, 100.0f, 50.0f));
    camera.rect({0.0f, 0.0f, 1.0f, 1.0f});
    // A target texture replaces the screen size as the output, so the aspect becomes 30 / 60 =
    // 0.5.
    camera.targetTexture(std::make_shared<RenderTarget>(30, 60));
    EXPECT_EQ(camera.pixelWidth(), 30);
    EXPECT_EQ(camera.pixelHeight(), 60);
    EXPECT_FLOAT_EQ(camera.aspect(), 0.5f);
}

TEST_F(CameraTest, FieldOfViewIsLimitedToWhatAProjectionAllows) {
    Camera& camera = Make();
    camera.fieldOfView(180.0f);
    EXPECT_EQ(camera.fieldOfView(), Camera::kMaxFieldOfView);
    camera.fieldOfView(-3.0f);
    EXPECT_EQ(camera.fieldOfView(), Camera::kMinFieldOfView);
}

// The camera looks along +z of its object: a point ahead has eye-space z = -distance and lands in the
// centre; one to the right and above lands right and above the centre.
TEST_F(CameraTest, WorldPointsLandWhereTheCameraLooks) {
    Camera& camera = Make();
    camera.transform().position({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Approximately(camera.worldToCameraMatrix().MultiplyPoint3x4({1.0f, 2.0f, 13.0f}),
                              {0.0f, 0.0f, -10.0f}));
    const Vector3 centre = camera.WorldToScreenPoint({1.0f, 2.0f, 13.0f});
    EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
    // The z of a screen point is the distance along the view axis in world units, positive ahead
    // although eye-space z is negative.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const Vector3 upRight = camera.WorldToScreenPoint({2.0f, 3.0f, 13.0f});
    EXPECT_GT(upRight.x, 100.0f);
    EXPECT_GT(upRight.y, 50.0f);
    // At the top edge: tan(30°) × distance above the axis.
    const Vector3 top = camera.WorldToScreenPoint({1.0f, 2.0f + 10.0f * std::tan(30.0f * Deg2Rad), 13.0f});
    EXPECT_NEAR(top.y, 100.0f, 1e-2f);
}

TEST_F(CameraTest, ScreenPointsAndWorldPointsRoundTrip) {
    Camera& camera = Make();
    camera.transform().position({5.0f, 1.0f, -2.0f});
    camera.transform().eulerAngles({10.0f, 30.0f, 0.0f});
    for (const Vector3 screen :
         {Vector3(10.0f, 20.0f, 4.0f), Vector3(150.0f, 90.0f, 30.0f), Vector3(100.0f, 50.0f, 1.0f)}) {
        const Vector3 world = camera.ScreenToWorldPoint(screen);
        EXPECT_TRUE(Approximately(camera.WorldToScreenPoint(world), screen, 1e-2f)) << screen;
        const Ray ray = camera.ScreenPointToRay(screen.xy());
        // Two unit vectors with a dot product of 1 point the same way, so the ray runs through the
        // unprojected point.
        EXPECT_NEAR(Dot((world - ray.origin).normalized(), ray.direction), 1.0f, 1e-4f);
    }
}

TEST_F(CameraTest, OrthographicCamerasMapTheirSizeToTheViewHeight) {
    Camera& camera = Make({100.0f, 100.0f});
    camera.orthographic(true);
    camera.orthographicSize(2.0f);
    // The size is half the view's height: with size 2, a point 2 units up is at the top row's
    // edge, 100. The distances 50 and 5 differ because depth must not matter here.
    EXPECT_NEAR(camera.WorldToScreenPoint({0.0f, 2.0f, 50.0f}).y, 100.0f, 1e-3f);
    EXPECT_NEAR(camera.WorldToScreenPoint({-2.0f, 0.0f, 5.0f}).x, 0.0f, 1e-3f);
}

TEST_F(CameraTest, TheCullingMatrixIsTheViewUnlessSetAndCanBeReset) {
    Camera& camera = Make();
    const Matrix4x4 view = camera.projectionMatrix() * camera.worldToCameraMatrix();
    EXPECT_TRUE(Approximately(camera.cullingMatrix(), view));
    camera.cullingMatrix(Matrix4x4::identity());
    EXPECT_EQ(camera.cullingMatrix(), Matrix4x4::identity());
    camera.ResetCullingMatrix();
    EXPECT_TRUE(Approximately(camera.cullingMatrix(), view));
}

// The frustum keeps boxes that reach into the view and drops those wholly beyond one plane.
TEST_F(CameraTest, TheFrustumDropsBoxesBeyondAnyPlane) {
    Camera& camera = Make({100.0f, 100.0f});
    camera.nearClipPlane(1.0f);
    camera.farClipPlane(100.0f);
    const Frustum frustum(camera.cullingMatrix());
    struct Case {
        Vector3 centre;
        bool kept;
    };
    const float edge = 10.0f * std::tan(30.0f * Deg2Rad);  // half the view's height at distance 10
    // The boxes have half size 1. At z = 0.2 one reaches to 1.2, past the near plane at 1; at z =
    // 100.5 one starts at 99.5, before the far plane. Sideways the planes slant: the nearest
    // corner of the box at edge + 1.6 is at edge + 0.6 and depth 11, where the view reaches only
    // 11 × tan(30°), about edge + 0.58, so it is just outside.
    for (const Case& c :
         {Case{{0.0f, 0.0f, 10.0f}, true}, Case{{0.0f, 0.0f, -3.0f}, false},
          Case{{0.0f, 0.0f, 0.2f}, true},  // reaches past the near plane
          Case{{0.0f, 0.0f, 102.0f}, false}, Case{{0.0f, 0.0f, 100.5f}, true},
          Case{{edge + 0.9f, 0.0f, 10.0f}, true}, Case{{edge + 1.6f, 0.0f, 10.0f}, false},
          Case{{0.0f, -edge - 1.6f, 10.0f}, false}, Case{{-edge - 1.6f, 0.0f, 10.0f}, false}}) {
        EXPECT_EQ(frustum.Intersects(Bounds(c.centre, {2.0f, 2.0f, 2.0f})), c.kept) << c.centre;
    }
    // Default bounds are empty and must be dropped, not treated as a point at the origin.
    EXPECT_FALSE(frustum.Intersects(Bounds()));
}

}  // namespace
}  // namespace engine
