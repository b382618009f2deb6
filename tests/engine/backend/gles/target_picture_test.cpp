// Render targets: read-back size and orientation, the screen, depth textures, and what culling spares.
#include <memory>

#include "engine/render/Light.h"
#include "tests/engine/backend/gles/PictureFixture.h"

namespace engine::testing {
namespace {

using TargetPicture = PictureTest;

TEST_F(TargetPicture, ReadBackHasTheTargetsSizeWithTheTopRowFirst) {
    // A box filling the upper half: row 0 of the image must be the top of the picture.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{37, 19}, std::pair{300, 7}, std::pair{64, 200}}) {
        Engine local;
        Scene& s = local.CreateScene("ReadBack");
        SceneObject& cameraObject = s.CreateObject("Camera");
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.orthographic(true);
        camera.orthographicSize(1.0f);
        camera.clearFlags(CameraClearFlags::SolidColor);
        camera.backgroundColor(Color::black());
        camera.targetTexture(std::make_shared<RenderTarget>(w, h));
        SceneObject& top = s.CreateObject("Top");
        top.transform().position({0.0f, 1.0f, 5.0f});
        top.AddComponent<MeshRenderer>(primitives::Box({100.0f, 2.0f, 1.0f}),
                                       std::make_shared<Material>("Top", Color::red(), Shading::Unlit));
        renderer->RenderFrame(local);
        Bitmap image;
        ASSERT_TRUE(renderer->ReadPixels(*camera.targetTexture(), image));
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        EXPECT_TRUE(PixelIs(image, 0, 0, Color::red())) << w << " x " << h;
        if (h > 1) {
            EXPECT_TRUE(PixelIs(image, w - 1, h - 1, Color::black())) << w << " x " << h;
        }
    }
}

TEST_F(TargetPicture, TheScreenReadsBackAtTheDrawableSize) {
    Camera& camera = AddCamera(Vector3::zero(), 64, 64, Color::green());
    camera.targetTexture(nullptr);
    renderer->RenderFrame(engine);
    Bitmap image;
    ASSERT_TRUE(renderer->ReadScreen(image));
    EXPECT_EQ(image.width, static_cast<int>(platform->drawableSize().x));
    EXPECT_EQ(image.height, static_cast<int>(platform->drawableSize().y));
    EXPECT_EQ(camera.pixelWidth(), image.width);
    EXPECT_TRUE(PixelIs(image, 10, 10, Color::green()));
}

// A finish picture: render one camera on demand into a target of another size than the screen.
TEST_F(TargetPicture, RenderCameraDrawsOneCameraNowIntoItsTarget) {
    Camera& camera = AddCamera(Vector3::zero(), 120, 45, Color::blue());
    AddBox("Box", {0.0f, 0.0f, 5.0f}, Color::red());
    renderer->RenderCamera(camera);
    Bitmap image;
    ASSERT_TRUE(renderer->ReadPixels(*camera.targetTexture(), image));
    EXPECT_EQ(image.width, 120);
    EXPECT_EQ(image.height, 45);
    EXPECT_TRUE(PixelIs(image, 60, 22, Color::red()));
    EXPECT_TRUE(PixelIs(image, 2, 2, Color::blue()));
    EXPECT_EQ(renderer->stats().cameras, 1);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
}

TEST_F(TargetPicture, ATargetsColourIsATextureOtherMaterialsShow) {
    Camera& mirror = AddCamera(Vector3::zero(), 16, 16, Color::green());
    mirror.depth(-1.0f);
    Camera& camera = AddCamera({100.0f, 0.0f, 0.0f});
    auto material = std::make_shared<Material>("Screen", Color::white(), Shading::Unlit);
    material->texture = mirror.targetTexture()->colorTexture();
    AddQuad("Screen", {100.0f, 0.0f, 2.0f}, {2.0f, 2.0f, 1.0f}, material);
    const Bitmap image = Draw(camera);
    EXPECT_TRUE(PixelIs(image, 32, 32, Color::green()));
}

// The depth of a near box and a far wall, drawn by a camera asking for its depth texture, shown on a
// quad by a second camera: nearer is darker in the red channel.
TEST_F(TargetPicture, ADepthTextureHoldsTheOpaqueSurfacesDepth) {
    Camera& depthCamera = AddCamera(Vector3::zero(), 64, 64);
    depthCamera.renderDepthTexture(true);
    depthCamera.depth(-1.0f);
    depthCamera.nearClipPlane(1.0f);
    depthCamera.farClipPlane(20.0f);
    AddBox("Near", {0.0f, 0.0f, 3.0f}, Color::white());
    AddQuad("Far", {0.0f, 0.0f, 15.0f}, {40.0f, 40.0f, 1.0f},
            std::make_shared<Material>("Far", Color::white(), Shading::Unlit));

    Camera& viewer = AddCamera({100.0f, 0.0f, 0.0f});
    auto shown = std::make_shared<Material>("Depth", Color::white(), Shading::Unlit);
    AddQuad("Shown", {100.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 1.0f}, shown);
    renderer->RenderFrame(engine);  // makes the depth texture
    ASSERT_NE(depthCamera.depthTexture(), nullptr);
    shown->texture = depthCamera.depthTexture();
    const Bitmap image = Draw(viewer);
    Save(image, "depth_texture");

    const int nearDepth = image.at(32, 32)[0];
    const int farDepth = image.at(4, 4)[0];
    EXPECT_LT(nearDepth + 20, farDepth);
    EXPECT_GT(farDepth, 200);  // a perspective depth buffer crowds far surfaces near 1
}

TEST_F(TargetPicture, BoundsOutsideTheViewAreCulledAndNotDrawn) {
    Camera& camera = AddCamera(Vector3::zero());
    AddBox("Ahead", {0.0f, 0.0f, 5.0f}, Color::red());
    AddBox("Behind", {0.0f, 0.0f, -5.0f}, Color::red());
    AddBox("FarLeft", {-50.0f, 0.0f, 5.0f}, Color::red());
    AddBox("BeyondFar", {0.0f, 0.0f, 2000.0f}, Color::red());
    Draw(camera);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(renderer->stats().culled, 3);
    EXPECT_EQ(renderer->stats().triangles, 12);
}

// As a race camera does: before culling, widen the culling volume to the largest field of view, so
// objects just outside the picture are kept (their shadows and effects may reach in), while the
// picture itself keeps the normal view.
TEST_F(TargetPicture, ABeginCameraListenerCanWidenTheCullingVolume) {
    Camera& camera = AddCamera(Vector3::zero());
    AddBox("Ahead", {0.0f, 0.0f, 5.0f}, Color::red());
    AddBox("JustOutside", {6.0f, 0.0f, 5.0f}, Color::green());
    const Bitmap normal = Draw(camera);
    EXPECT_EQ(renderer->stats().culled, 1);

    renderer->m_onBeginCameraRendering.AddListener([](Camera& c) {
        const float fieldOfView = c.fieldOfView();
        c.fieldOfView(180.0f);
        c.cullingMatrix(c.projectionMatrix() * c.worldToCameraMatrix());
        c.fieldOfView(fieldOfView);
    });
    const Bitmap widened = Draw(camera);
    EXPECT_EQ(renderer->stats().culled, 0);
    EXPECT_EQ(camera.fieldOfView(), 60.0f);
    EXPECT_EQ(normal, widened);  // the same picture: the extra box lies outside it
}

}  // namespace
}  // namespace engine::testing
