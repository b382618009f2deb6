/*
 * Lets a test build a small scene, render it and check single pixels. A test adds cameras and
 * shapes, calls Draw to render the engine and read one camera's target back, then compares pixels
 * with PixelIs. The engine and scene exist as soon as the fixture is constructed, the platform and
 * renderer only from SetUp on, so a derived fixture can override SetUp to open a different window.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Engine.h"

namespace engine::testing {

// A real OpenGL ES 3 context on SDL's offscreen driver, a renderer and a scene to draw. Pictures are
// saved under pictures/ in the working folder, to be looked at.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.offscreen = true;
        options.width = 64;
        options.height = 64;
        options.resizable = false;
        // The platform comes first: the renderer needs its OpenGL context, and the screen size is
        // read from it.
        platform = std::make_unique<SdlPlatform>(options);
        renderer = std::make_unique<GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
    }

    // A camera at position looking along +z (or the given rotation), drawing into a target.
    Camera& AddCamera(Vector3 position, int width = 64, int height = 64, Color background = Color::black()) {
        SceneObject& object = scene.CreateObject("Camera");
        object.transform().position(position);
        Camera& camera = object.AddComponent<Camera>();
        camera.clearFlags(CameraClearFlags::SolidColor);
        camera.backgroundColor(background);
        // Each camera starts with a target of its own. Cameras that should draw over each other
        // must be given the same one afterwards.
        camera.targetTexture(std::make_shared<RenderTarget>(width, height));
        return camera;
    }

    // The size goes into the mesh and the transform's scale stays untouched, unlike AddQuad, which
    // scales a shared kind of quad through its transform.
    MeshRenderer& AddBox(const std::string& name, Vector3 position, Color color,
                         Shading shading = Shading::Unlit, Vector3 size = Vector3::one()) {
        SceneObject& object = scene.CreateObject(name);
        object.transform().position(position);
        return object.AddComponent<MeshRenderer>(primitives::Box(size),
                                                 std::make_shared<Material>(name, color, shading));
    }

    MeshRenderer& AddQuad(const std::string& name, Vector3 position, Vector3 scale,
                          std::shared_ptr<Material> material) {
        SceneObject& object = scene.CreateObject(name);
        object.transform().position(position);
        object.transform().localScale(scale);
        return object.AddComponent<MeshRenderer>(primitives::Quad(), std::move(material));
    }

    // RenderFrame draws the whole engine, not just this camera, which only selects the target to
    // read. It must have a target, since the pointer is dereferenced.
    Bitmap Draw(Camera& camera) {
        renderer->RenderFrame(engine);
        Bitmap image;
        EXPECT_TRUE(renderer->ReadPixels(*camera.targetTexture(), image));
        return image;
    }

    static void Save(const Bitmap& image, const std::string& name) {
        const std::filesystem::path folder = std::filesystem::current_path() / "pictures";
        SavePng(image, folder / (name + ".png"));
    }

    // Channels 0 ... 255 of a pixel, the image's row 0 at the top.
    static ::testing::AssertionResult PixelIs(const Bitmap& image, int x, int y, Color expected,
                                              int tolerance = 3) {
        const std::uint8_t* p = image.at(x, y);
        const int want[4] = {ToByte(expected.r), ToByte(expected.g), ToByte(expected.b), ToByte(expected.a)};
        for (int c = 0; c < 4; ++c) {
            if (std::abs(int{p[c]} - want[c]) > tolerance) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int{p[0]} << " " << int{p[1]} << " "
                       << int{p[2]} << " " << int{p[3]} << ", expected " << want[0] << " " << want[1] << " "
                       << want[2] << " " << want[3];
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Members are destroyed in reverse order, so the engine goes first, then the renderer, and the
    // platform with its context last.
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<GlesRenderer> renderer;
    Engine engine;
    // Bound to a scene of the engine above, so it must stay declared after it.
    Scene& scene = engine.CreateScene("Pictures");
};

}  // namespace engine::testing
