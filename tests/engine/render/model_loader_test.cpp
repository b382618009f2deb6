/*
 * Builds small glTF documents in memory, turns them into GLB bytes and loads them, then checks
 * either the arrays of the loaded Model or the scene objects that InstantiateModel makes from it.
 * Much of the checking concerns the change of frame: x is negated in positions and vertices,
 * rotations follow suit, and v is flipped. A parameterised suite starts from one valid document,
 * spoils one thing in it and expects an AssetError that says where. The last tests cover bytes
 * that are no model, a missing file and a file on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/resources/AssetError.h"
#include "engine/scene/Engine.h"
#include "tests/engine/render/GltfBuilder.h"

namespace engine::testing {
namespace {

// The name given here is what AssetError::file() reports, so the broken-file suite compares
// against the same "Car.glb".
Model Load(GltfBuilder& builder) {
    const std::vector<std::uint8_t> bytes = builder.Write();
    return LoadModelFromMemory(bytes, "Car.glb");
}

// A car-like tree: names kept, placements mirrored from glTF's x to the engine's.
TEST(ModelLoader, KeepsTheNodeTreeAndItsNamesForLookups) {
    GltfBuilder b;
    const int mesh = b.AddMesh("BodyMesh");
    b.AddPrimitive(mesh, kTriangle, {0, 1, 2});
    const int graphics = b.AddNode("Graphics");
    // The parent is given by the index that an earlier AddNode returned, so parents have to be
    // added before their children.
    const int body = b.AddNode("Body", graphics, {0.0, 0.5, 0.0}, mesh);
    b.AddNode("Bone_top", body, {0.0, 1.0, 0.0});
    b.AddNode("Wheel_FL", graphics, {0.8, 0.3, 1.2});  // glTF +x is the car's left side
    const Model model = Load(b);

    ASSERT_EQ(model.roots.size(), 1u);
    // The node's own position is already in the engine's frame: x 0.8 becomes -0.8, while y and z
    // stay as they were.
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(model.FindNode("Wheel_FL"))].position,
              Vector3(-0.8f, 0.3f, 1.2f));

    Engine engine;
    Scene& scene = engine.CreateScene("Garage");
    // With a single root in the file, that root itself becomes the returned object and no holder
    // is put above it.
    SceneObject& root = InstantiateModel(model, scene);
    EXPECT_EQ(root.name(), "Graphics");
    // The path starts below the root, so "Graphics" is not part of it. The position is the world
    // one: Body's 0.5 plus the bone's own 1.0 gives y = 1.5.
    Transform* top = root.transform().Find("Body/Bone_top");
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(Approximately(top->position(), {0.0f, 1.5f, 0.0f}));
    ASSERT_NE(root.transform().Find("Wheel_FL"), nullptr);
    EXPECT_LT(root.transform().Find("Wheel_FL")->position().x, 0.0f);  // the left wheel is on the left
    // A renderer goes only to the node that refers to a mesh. Graphics has none, so it must stay a
    // bare object.
    EXPECT_NE(root.transform().Find("Body")->gameObject().GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(root.GetComponent<MeshRenderer>(), nullptr);
}

TEST(ModelLoader, SeveralRootsGetAHolderObject) {
    GltfBuilder b;
    b.AddNode("Strip");
    b.AddNode("Stands");
    Engine engine;
    // Neither root can stand for the whole, so both go under a new object that takes its name from
    // the last argument. The loaded Model is a temporary and is gone after this line; the checks
    // rely on the scene objects alone.
    SceneObject& root = InstantiateModel(Load(b), engine.CreateScene("Race"), nullptr, "Track");
    EXPECT_EQ(root.name(), "Track");
    EXPECT_EQ(root.transform().childCount(), 2);
}

// A rotation of 90 degrees about glTF's +y takes its +z to +x; mirrored, the engine sees +z taken to -x.
TEST(ModelLoader, RotationsAreMirroredWithThePositions) {
    GltfBuilder b;
    const int turned = b.AddNode("Turned");
    // Sine and cosine of 45 degrees, half the turn. glTF stores a quaternion as x, y, z, w, so {0,
    // s, 0, s} turns by 90 degrees about +y.
    const double s = std::sqrt(0.5);
    b.model.nodes[static_cast<std::size_t>(turned)].rotation = {0.0, s, 0.0, s};
    b.AddNode("Ahead", turned, {0.0, 0.0, 1.0});
    Engine engine;
    SceneObject& root = InstantiateModel(Load(b), engine.CreateScene("Race"));
    // The child's own offset (0, 0, 1) has no x to mirror, so the sign here comes from the
    // parent's rotation alone. A loader that mirrored positions but left rotations as they were
    // would put it at (1, 0, 0).
    EXPECT_TRUE(Approximately(root.transform().Find("Ahead")->position(), {-1.0f, 0.0f, 0.0f}));
}

// glTF lists a matrix column by column: the last four numbers hold the move (1, 2, 3), and the
// first three columns each have length 2, which is the scale.
TEST(ModelLoader, AMatrixPlacementIsMirroredAndTakenApart) {
    GltfBuilder b;
    const int node = b.AddNode("Placed");
    // Scale 2, then 90 degrees about +y, then moved to (1, 2, 3), all in glTF's frame.
    b.model.nodes[static_cast<std::size_t>(node)].matrix = {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1, 2, 3, 1};
    b.AddNode("Ahead", node, {0.0, 0.0, 1.0});
    const Model model = Load(b);
    const ModelNode& placed = model.nodes[0];
    EXPECT_TRUE(Approximately(placed.position, {-1.0f, 2.0f, 3.0f}));
    // The scale has to stay positive on the three axes. The mirroring belongs in the position and
    // the rotation; a negative scale here would turn the faces of whatever hangs below the node.
    EXPECT_TRUE(Approximately(placed.scale, {2.0f, 2.0f, 2.0f}));
    Engine engine;
    SceneObject& root = InstantiateModel(model, engine.CreateScene("Race"));
    // glTF: (0, 0, 1) scaled to (0, 0, 2), turned to (2, 0, 0), moved to (3, 2, 3); mirrored (-3, 2, 3).
    EXPECT_TRUE(Approximately(root.transform().Find("Ahead")->position(), {-3.0f, 2.0f, 3.0f}));
}

// Mirroring x keeps the picture: a face glTF shows to a viewer at +z is still a front face for that
// viewer, by the engine's counter-clockwise rule, and its normal still points at +z.
TEST(ModelLoader, FrontFacesStayFrontFaces) {
    GltfBuilder b;
    const int mesh = b.AddMesh("Tri");
    tinygltf::Primitive& primitive = b.AddPrimitive(mesh, kTriangle, {0, 1, 2});
    // The last argument counts elements, not floats: 9 floats make 3 normals, and the 6 floats of
    // the next line make 3 texture coordinates.
    primitive.attributes["NORMAL"] = b.AddFloats({0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3, 3);
    primitive.attributes["TEXCOORD_0"] = b.AddFloats({0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC2, 3);
    b.AddNode("Tri", -1, {}, mesh);
    const Model model = Load(b);
    const Mesh& m = *model.meshes[0];
    ASSERT_EQ(m.vertices.size(), 3u);
    // Vertices are mirrored like node positions, so the corner at x = 1 moves to x = -1.
    EXPECT_EQ(m.vertices[1], Vector3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.normals[0], Vector3(0.0f, 0.0f, 1.0f));
    const Vector3 a = m.vertices[m.indices[0]], bb = m.vertices[m.indices[1]], c = m.vertices[m.indices[2]];
    // The factors are in the order c - a, then bb - a, which suits the winding of the mirrored
    // triangle. For example, corners (0, 0, 0), (-1, 0, 0) and (0, 1, 0) give Cross((0, 1, 0),
    // (-1, 0, 0)) = (0, 0, 1), along the normal. Swapping two indices would make the result
    // negative.
    EXPECT_GT(Dot(Cross(c - a, bb - a), m.normals[0]), 0.0f);
    // v becomes 1 - v: the first corner goes from (0, 0) to (0, 1), the third from (0, 1) to (0,
    // 0).
    EXPECT_EQ(m.uv[0], Vector2(0.0f, 1.0f));  // glTF's v runs down, the engine's up
    EXPECT_EQ(m.uv[2], Vector2(0.0f, 0.0f));
    // The bounds must be taken after mirroring: the triangle's x range 0 to 1 has become -1 to 0.
    EXPECT_EQ(m.bounds().min(), Vector3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m.bounds().max(), Vector3(0.0f, 1.0f, 0.0f));
}

TEST(ModelLoader, PrimitivesBecomeSubmeshesWithTheirMaterials) {
    GltfBuilder b;
    const int red = b.AddMaterial("Paint", {1.0, 0.0, 0.0, 1.0});
    const int glass = b.AddMaterial("Glass", {0.5, 0.5, 1.0, 0.4});
    b.model.materials[static_cast<std::size_t>(glass)].alphaMode = "BLEND";
    b.model.materials[static_cast<std::size_t>(glass)].doubleSided = true;
    const int light = b.AddMaterial("Lamp", {1.0, 1.0, 0.8, 1.0});
    // The presence of the extension is what counts; its value is left empty.
    b.model.materials[static_cast<std::size_t>(light)].extensions["KHR_materials_unlit"] = tinygltf::Value();
    const int mesh = b.AddMesh("Car");
    b.AddPrimitive(mesh, kTriangle, {0, 1, 2}, red);
    b.AddPrimitive(mesh, kTriangle, {0, 1, 2}, glass);
    b.AddPrimitive(mesh, kTriangle, {0, 1, 2}, light);
    // This primitive names no material, which leads to the fallback checked at the end.
    b.AddPrimitive(mesh, kTriangle, {0, 1, 2});
    b.AddNode("Car", -1, {}, mesh);
    const Model model = Load(b);

    const Mesh& m = *model.meshes[0];
    ASSERT_EQ(m.subMeshCount(), 4);
    // The submeshes share one index list, so the second starts after the first one's 3 indices.
    EXPECT_EQ(m.GetSubMesh(1).indexStart, 3u);
    EXPECT_EQ(m.indices[3], 3u);  // the second primitive's vertices follow the first's
    // meshMaterials holds, per mesh and then per submesh, an index into model.materials. The
    // primitive without a material has an entry too, so the lookups below need no special case.
    ASSERT_EQ(model.meshMaterials[0].size(), 4u);
    const Material& paint = *model.materials[static_cast<std::size_t>(model.meshMaterials[0][0])];
    const Material& glassMaterial = *model.materials[static_cast<std::size_t>(model.meshMaterials[0][1])];
    const Material& lamp = *model.materials[static_cast<std::size_t>(model.meshMaterials[0][2])];
    const Material& fallback = *model.materials[static_cast<std::size_t>(model.meshMaterials[0][3])];
    EXPECT_EQ(paint.color, Color::red());
    EXPECT_EQ(paint.blend, BlendMode::Opaque);
    EXPECT_EQ(paint.shading, Shading::Lit);
    EXPECT_EQ(glassMaterial.blend, BlendMode::Alpha);
    EXPECT_TRUE(glassMaterial.doubleSided);
    // The opacity comes from the fourth number of the base colour, and passes from double to
    // float, hence the tolerance.
    EXPECT_NEAR(glassMaterial.color.a, 0.4f, 1e-6f);
    EXPECT_EQ(lamp.shading, Shading::Unlit);
    EXPECT_EQ(fallback.color, Color::white());
}

TEST(ModelLoader, StripsAndFansBecomeTriangleLists) {
    GltfBuilder b;
    // The corners run in a zigzag, (0,0), (1,0), (0,1), (1,1), which is the order a strip needs.
    // The fan goes round the edge instead, so it lists them as 0 1 3 2.
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const int mesh = b.AddMesh("Shapes");
    b.AddPrimitive(mesh, square, {}).mode = TINYGLTF_MODE_TRIANGLE_STRIP;
    b.AddPrimitive(mesh, square, {0, 1, 3, 2}).mode = TINYGLTF_MODE_TRIANGLE_FAN;
    b.AddNode("Shapes", -1, {}, mesh);
    const Model model = Load(b);
    const Mesh& m = *model.meshes[0];
    // Strip 0 1 2 3: (0 1 2), (2 1 3). Fan 0 1 3 2: (1 3 0), (3 2 0); the fan's vertices start at 4.
    const std::vector<std::uint32_t> expected = {0, 1, 2, 2, 1, 3, 5, 7, 4, 7, 6, 4};
    // The fan's numbers are raised by the strip's 4 vertices: (1 3 0) becomes 5 7 4 and (3 2 0)
    // becomes 7 6 4. The comparison is exact, so a triangle that starts at another corner fails
    // here even though it shows the same face.
    EXPECT_EQ(m.indices, expected);
    EXPECT_EQ(m.Validate(), "");
}

TEST(ModelLoader, MissingNormalsAreComputedFacingTheFront) {
    GltfBuilder b;
    const int mesh = b.AddMesh("Tri");
    b.AddPrimitive(mesh, kTriangle, {0, 1, 2});
    b.AddNode("Tri", -1, {}, mesh);
    const Model model = Load(b);
    // Without a NORMAL attribute the direction has to come from the winding. A result of (0, 0,
    // -1) would mean that it was worked out against the front-face rule.
    EXPECT_TRUE(Approximately(model.meshes[0]->normals[0], {0.0f, 0.0f, 1.0f}));
}

// Every broken file is an AssetError that names the file, the element and what is wrong.
struct Broken {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    // Spoils the valid document before it is written to bytes.
    std::function<void(GltfBuilder&)> breakIt;
    // A piece of text that the error message must contain: a path to the element in some cases, a
    // phrase such as "loop of parents" in others.
    const char* field;
};

class BrokenModel : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenModel, IsRefusedWithTheElementNamed) {
    GltfBuilder b;
    // The cases rely on this starting document: mesh 0 with primitive 0, and node 0 as the root
    // that uses it. Adding anything before these would shift the indices the cases name.
    const int mesh = b.AddMesh("Tri");
    b.AddPrimitive(mesh, kTriangle, {0, 1, 2});
    b.AddNode("Root", -1, {}, mesh);
    GetParam().breakIt(b);
    try {
        Load(b);
        // Reached only if loading succeeded. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "accepted";
    } catch (const AssetError& error) {
        EXPECT_EQ(error.file(), "Car.glb");
        EXPECT_NE(std::string(error.what()).find(GetParam().field), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenModel,
    ::testing::Values(
        Broken{"IndexBeyondTheVertices",
               [](GltfBuilder& b) {
                   // The triangle has three vertices, so 2 is the highest index allowed and 7 lies
                   // outside.
                   b.model.meshes[0].primitives[0].indices = b.AddIndices({0, 1, 7});
               },
               "meshes[0].primitives[0].indices"},
        Broken{"AccessorThatDoesNotExist",
               [](GltfBuilder& b) { b.model.meshes[0].primitives[0].indices = 42; }, "accessor"},
        Broken{"ViewPastItsBuffer", [](GltfBuilder& b) { b.model.bufferViews[0].byteLength = 4000; },
               "bufferViews[0]"},
        Broken{"AccessorPastItsView", [](GltfBuilder& b) { b.model.accessors[0].count = 30; },
               "accessors[0]"},
        Broken{"Points", [](GltfBuilder& b) { b.model.meshes[0].primitives[0].mode = TINYGLTF_MODE_POINTS; },
               "primitives[0].mode"},
        Broken{"NoPositions",
               [](GltfBuilder& b) {
                   auto& attributes = b.model.meshes[0].primitives[0].attributes;
                   // The accessor is kept under another attribute before POSITION goes, so the
                   // primitive still has an attribute and only the positions are missing.
                   attributes["NORMAL"] = attributes["POSITION"];
                   attributes.erase("POSITION");
               },
               "has no POSITION"},
        Broken{"ParentLoop",
               [](GltfBuilder& b) {
                   // A gets index 1 below node 0, and the next line makes node 0 a child of A: 0
                   // leads to 1 and back to 0.
                   const int a = b.AddNode("A", 0);
                   b.model.nodes[static_cast<std::size_t>(a)].children.push_back(0);
               },
               "loop of parents"},
        Broken{"TwoParents",
               [](GltfBuilder& b) {
                   // A is node 1 and B is node 2 below it. Listing 2 among node 0's children as
                   // well gives B a second parent without making a loop.
                   const int a = b.AddNode("A");
                   b.AddNode("B", a);
                   b.model.nodes[0].children.push_back(2);
               },
               "more than one parent"},
        Broken{"NodeMeshMissing", [](GltfBuilder& b) { b.model.nodes[0].mesh = 5; }, "nodes[0].mesh"},
        Broken{"UnknownRequiredExtension",
               [](GltfBuilder& b) {
                   // glTF wants a required extension to be listed among the used ones too, so both
                   // lists get it and the document breaks no other rule.
                   b.model.extensionsUsed.push_back("KHR_draco_mesh_compression");
                   b.model.extensionsRequired.push_back("KHR_draco_mesh_compression");
               },
               "KHR_draco_mesh_compression"},
        Broken{"BadAlphaMode",
               [](GltfBuilder& b) {
                   // No primitive uses this material, yet its alpha mode is still checked. glTF
                   // knows OPAQUE, MASK and BLEND.
                   b.AddMaterial("Odd", {1, 1, 1, 1});
                   b.model.materials[0].alphaMode = "GLOW";
               },
               "materials[0].alphaMode"}),
    [](const ::testing::TestParamInfo<Broken>& param) { return std::string(param.param.name); });

TEST(ModelLoader, FilesThatAreNotModelsSayWhatTheyAre) {
    // The blanks bring the text to 12 bytes, the size of a GLB header, so it is the content that
    // gives it away and not its length.
    const std::vector<std::uint8_t> text = {'{', '"', 'a', '"', ':', '1', '}', ' ', ' ', ' ', ' ', ' '};
    EXPECT_THROW(LoadModelFromMemory(text, "Car.glb"), AssetError);
    GltfBuilder b;
    b.AddNode("Root");
    std::vector<std::uint8_t> bytes = b.Write();
    // The header survives the cut and still states the full length, which no longer matches the
    // bytes that are there.
    bytes.resize(bytes.size() / 2);
    try {
        LoadModelFromMemory(bytes, "Half.glb");
        FAIL() << "a truncated file was accepted";
    } catch (const AssetError& error) {
        EXPECT_EQ(error.file(), "Half.glb");
    }
}

TEST(ModelLoader, AMissingFileGivesAPlaceholderAndAnErrorNamingIt) {
    // Has to exist before the loading starts, or the error would be logged unseen.
    CaptureLogSink log;
    const std::filesystem::path missing = std::filesystem::path(::testing::TempDir()) / "NoSuchCar.glb";
    EXPECT_THROW(LoadModel(missing), AssetError);
    const Model model = LoadModelOrPlaceholder(missing);
    EXPECT_TRUE(model.placeholder);
    // A count of 1 covers both calls above: the one that throws leaves the logging to its caller,
    // and the one that returns a placeholder logs once.
    EXPECT_EQ(log.Count(LogLevel::Error, missing.string() + ": file not found"), 1);

    Engine engine;
    SceneObject& root = InstantiateModel(model, engine.CreateScene("Race"));
    auto* renderer = root.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material()->color, Color(1.0f, 0.0f, 1.0f, 1.0f));
    // The placeholder's lowest point is at y = 0, so it stands on the ground where the model was
    // to be placed instead of sinking halfway into it.
    EXPECT_EQ(renderer->mesh()->bounds().min().y, 0.0f);
}

TEST(ModelLoader, LoadsAFileFromDisk) {
    GltfBuilder b;
    b.AddNode("OnDisk");
    const std::vector<std::uint8_t> bytes = b.Write();
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "OnDisk.glb";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadModel opens the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const Model model = LoadModel(file);
    EXPECT_EQ(model.file, file.string());
    EXPECT_EQ(model.nodes[0].name, "OnDisk");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine::testing
