// Models from glTF binaries on screen: a textured one, and the placeholder for one that is missing.
#include <fstream>

#include "engine/log/Log.h"
#include "engine/render/Model.h"
#include "tests/engine/backend/gles/PictureFixture.h"
#include "tests/engine/render/GltfBuilder.h"

namespace engine::testing {
namespace {

using ModelPicture = PictureTest;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A square facing glTF's +z with a texture whose top half is red and bottom half blue: seen from the
// front (a camera at +z looking back), the picture's top is red.
TEST_F(ModelPicture, ATexturedModelShowsItsPictureTheRightWayUp) {
    Bitmap picture(4, 4, Color::blue());
    for (int x = 0; x < 4; ++x) {
        picture.SetPixel(x, 0, Color::red());
        picture.SetPixel(x, 1, Color::red());
    }
    const auto png = std::filesystem::path(::testing::TempDir()) / "model-texture.png";
    ASSERT_TRUE(SavePng(picture, png));
    const std::vector<std::uint8_t> pngBytes = ReadBytes(png);

    GltfBuilder b;
    const int mesh = b.AddMesh("Sign");
    tinygltf::Primitive& square =
        b.AddPrimitive(mesh, {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 1, 2, 0, 2, 3}, 0);
    // glTF's texture coordinates start at the image's top left.
    square.attributes["TEXCOORD_0"] = b.AddFloats({0, 1, 1, 1, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC2, 4);
    const int view = static_cast<int>(b.model.bufferViews.size());
    b.AddAccessor(pngBytes.data(), pngBytes.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                  TINYGLTF_TYPE_SCALAR, static_cast<int>(pngBytes.size()));
    tinygltf::Image image;
    image.bufferView = view;
    image.mimeType = "image/png";
    b.model.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = 0;
    b.model.textures.push_back(texture);
    b.AddMaterial("Sign", {1, 1, 1, 1});
    b.model.materials[0].pbrMetallicRoughness.baseColorTexture.index = 0;
    b.model.extensionsUsed.push_back("KHR_materials_unlit");
    b.model.materials[0].extensions["KHR_materials_unlit"] = tinygltf::Value(tinygltf::Value::Object());
    b.AddNode("Sign", -1, {}, mesh);
    const std::vector<std::uint8_t> glb = b.Write();
    const Model model = LoadModelFromMemory(glb, "Sign.glb");
    ASSERT_EQ(model.textures.size(), 1u);
    for (auto& t : model.textures) {
        t->filter(TextureFilter::Point);
    }
    InstantiateModel(model, scene);

    Camera& camera = AddCamera({0.0f, 0.0f, 3.0f});
    camera.transform().eulerAngles({0.0f, 180.0f, 0.0f});
    const Bitmap shot = Draw(camera);
    Save(shot, "model_textured");
    EXPECT_TRUE(PixelIs(shot, 32, 24, Color::red()));
    EXPECT_TRUE(PixelIs(shot, 32, 40, Color::blue()));
    std::filesystem::remove(png);
}

TEST_F(ModelPicture, AMissingModelIsAMagentaBoxInThePicture) {
    CaptureLogSink log;
    InstantiateModel(LoadModelOrPlaceholder("Models/Car99.glb"), scene)
        .transform()
        .position({0.0f, -0.5f, 4.0f});
    Camera& camera = AddCamera(Vector3::zero());
    const Bitmap shot = Draw(camera);
    EXPECT_TRUE(PixelIs(shot, 32, 32, Color(1.0f, 0.0f, 1.0f, 1.0f)));
    EXPECT_EQ(log.Count(LogLevel::Error, "Models/Car99.glb: file not found; showing a placeholder instead"),
              1);
}

}  // namespace
}  // namespace engine::testing
