// Depth, layers, camera order and transparent blending, measured on the pixels.
#include <memory>

#include "engine/scene/LayerMask.h"
#include "tests/engine/backend/gles/PictureFixture.h"

namespace engine::testing {
namespace {

using DrawOrderPicture = PictureTest;

// Two triangles that cross each other in depth: red is near on the left and far on the right, green the
// opposite. Only a depth buffer gets both halves right, whichever is drawn first.
std::shared_ptr<Mesh> Slanted(float leftZ, float rightZ) {
    auto mesh = std::make_shared<Mesh>("Slanted");
    mesh->vertices = {{-2.0f, -1.5f, leftZ}, {2.0f, -1.5f, rightZ}, {0.0f, 1.5f, (leftZ + rightZ) * 0.5f}};
    mesh->indices = {0, 1, 2};  // counter-clockwise as the camera at -z sees it: left, right, top
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

class InterlockingTriangles : public DrawOrderPicture, public ::testing::WithParamInterface<bool> {};

TEST_P(InterlockingTriangles, EachIsInFrontWhereItIsNearer) {
    Camera& camera = AddCamera(Vector3::zero());
    auto add = [&](const char* name, float leftZ, float rightZ, Color color) {
        scene.CreateObject(name).AddComponent<MeshRenderer>(
            Slanted(leftZ, rightZ), std::make_shared<Material>(name, color, Shading::Unlit));
    };
    if (GetParam()) {
        add("Red", 3.0f, 7.0f, Color::red());
        add("Green", 7.0f, 3.0f, Color::green());
    } else {
        add("Green", 7.0f, 3.0f, Color::green());
        add("Red", 3.0f, 7.0f, Color::red());
    }
    const Bitmap image = Draw(camera);
    Save(image, GetParam() ? "interlocking_red_first" : "interlocking_green_first");

    EXPECT_TRUE(PixelIs(image, 20, 38, Color::red()));
    EXPECT_TRUE(PixelIs(image, 44, 38, Color::green()));
}

INSTANTIATE_TEST_SUITE_P(BothOrders, InterlockingTriangles, ::testing::Bool());

TEST_F(DrawOrderPicture, ACameraDrawsOnlyTheLayersOfItsMask) {
    Camera& camera = AddCamera(Vector3::zero());
    AddBox("Cars", {-1.0f, 0.0f, 5.0f}, Color::red()).gameObject().layer(8);
    AddBox("Scenery", {1.0f, 0.0f, 5.0f}, Color::blue()).gameObject().layer(9);

    camera.cullingMask(LayerMask::Bit(8));
    Bitmap image = Draw(camera);
    EXPECT_TRUE(PixelIs(image, 26, 32, Color::red()));
    EXPECT_TRUE(PixelIs(image, 38, 32, Color::black()));

    camera.cullingMask(LayerMask::Bit(9));
    image = Draw(camera);
    EXPECT_TRUE(PixelIs(image, 26, 32, Color::black()));
    EXPECT_TRUE(PixelIs(image, 38, 32, Color::blue()));

    camera.cullingMask(LayerMask::Bit(8) | LayerMask::Bit(9));
    image = Draw(camera);
    EXPECT_TRUE(PixelIs(image, 26, 32, Color::red()));
    EXPECT_TRUE(PixelIs(image, 38, 32, Color::blue()));
}

// Cameras draw in ascending depth: the deeper one draws last, over the other, whatever the order they
// were made in. With a depth-only clear it keeps what the first drew and adds its own layer.
TEST_F(DrawOrderPicture, CamerasDrawInDepthOrderOverEachOther) {
    auto target = std::make_shared<RenderTarget>(64, 64);
    AddBox("Cars", {0.0f, 0.0f, 5.0f}, Color::red()).gameObject().layer(8);
    Camera& overlay = AddCamera(Vector3::zero());
    Camera& base = AddCamera(Vector3::zero(), 64, 64, Color::blue());
    overlay.targetTexture(target);
    base.targetTexture(target);
    overlay.depth(1.0f);
    base.depth(0.0f);
    base.cullingMask(LayerMask::Bit(0));
    overlay.cullingMask(LayerMask::Bit(8));
    overlay.clearFlags(CameraClearFlags::Depth);

    const Bitmap image = Draw(base);
    Save(image, "camera_depth_order");
    EXPECT_TRUE(PixelIs(image, 32, 32, Color::red()));
    EXPECT_TRUE(PixelIs(image, 4, 4, Color::blue()));

    overlay.clearFlags(CameraClearFlags::SolidColor);
    EXPECT_TRUE(PixelIs(Draw(base), 4, 4, Color::black()));
}

TEST_F(DrawOrderPicture, AViewportRectangleLimitsDrawingAndClearing) {
    Camera& left = AddCamera(Vector3::zero(), 64, 64, Color::red());
    Camera& right = AddCamera(Vector3::zero(), 64, 64, Color::green());
    right.targetTexture(left.targetTexture());
    left.rect({0.0f, 0.0f, 0.5f, 1.0f});
    right.rect({0.5f, 0.0f, 0.5f, 1.0f});
    right.depth(1.0f);
    const Bitmap image = Draw(left);
    EXPECT_TRUE(PixelIs(image, 10, 32, Color::red()));
    EXPECT_TRUE(PixelIs(image, 54, 32, Color::green()));
    EXPECT_EQ(left.pixelWidth(), 32);
}

// Half-transparent red before half-transparent blue before white: drawn back to front the nearer red
// dominates, (0.75, 0.25, 0.5); drawn the other way round blue would, (0.5, 0.25, 0.75).
TEST_F(DrawOrderPicture, TransparentSurfacesBlendBackToFront) {
    Camera& camera = AddCamera(Vector3::zero());
    auto material = [](const char* name, Color color) {
        return std::make_shared<Material>(name, color, Shading::Unlit, BlendMode::Alpha);
    };
    AddQuad("White", {0.0f, 0.0f, 9.0f}, {20.0f, 20.0f, 1.0f},
            std::make_shared<Material>("White", Color::white(), Shading::Unlit));
    // Made near first, so the order found is the wrong one for blending.
    AddQuad("Red", {0.0f, 0.0f, 4.0f}, {2.0f, 2.0f, 1.0f}, material("Red", Color(1.0f, 0.0f, 0.0f, 0.5f)));
    AddQuad("Blue", {0.0f, 0.0f, 6.0f}, {4.0f, 4.0f, 1.0f}, material("Blue", Color(0.0f, 0.0f, 1.0f, 0.5f)));
    const Bitmap image = Draw(camera);
    Save(image, "transparent_order");

    EXPECT_TRUE(PixelIs(image, 32, 32, Color(0.75f, 0.25f, 0.5f, 1.0f), 4));
    EXPECT_TRUE(PixelIs(image, 32, 14, Color(0.5f, 0.5f, 1.0f, 1.0f), 4));  // blue over white only
    EXPECT_TRUE(PixelIs(image, 2, 2, Color::white()));
}

TEST_F(DrawOrderPicture, AdditiveSurfacesAddTheirLightAndHideNothing) {
    Camera& camera = AddCamera(Vector3::zero(), 64, 64, Color(0.0f, 0.0f, 0.5f, 1.0f));
    AddQuad("Glow", {0.0f, 0.0f, 4.0f}, {2.0f, 2.0f, 1.0f},
            std::make_shared<Material>("Glow", Color(1.0f, 0.5f, 0.0f, 0.5f), Shading::Unlit,
                                       BlendMode::Additive));
    const Bitmap image = Draw(camera);
    EXPECT_TRUE(PixelIs(image, 32, 32, Color(0.5f, 0.25f, 0.5f, 1.0f), 4));
}

// An opaque surface behind a transparent one is still drawn, and a transparent one does not hide
// what lies behind it in the depth buffer.
TEST_F(DrawOrderPicture, TransparentSurfacesDoNotWriteDepth) {
    Camera& camera = AddCamera(Vector3::zero());
    AddQuad(
        "Veil", {0.0f, 0.0f, 3.0f}, {3.0f, 3.0f, 1.0f},
        std::make_shared<Material>("Veil", Color(0.0f, 1.0f, 0.0f, 0.5f), Shading::Unlit, BlendMode::Alpha));
    AddQuad(
        "Glass", {0.0f, 0.0f, 4.0f}, {3.0f, 3.0f, 1.0f},
        std::make_shared<Material>("Glass", Color(1.0f, 0.0f, 0.0f, 0.5f), Shading::Unlit, BlendMode::Alpha));
    const Bitmap image = Draw(camera);
    // Red over black at half, then green over that at half.
    EXPECT_TRUE(PixelIs(image, 32, 32, Color(0.25f, 0.5f, 0.0f, 1.0f), 4));
}

}  // namespace
}  // namespace engine::testing
