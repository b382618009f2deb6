#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace engine::testing {

// Writes small glTF binaries for the loader's tests: geometry goes into one buffer, accessors and
// views are made as the data is added.
class GltfBuilder {
public:
    GltfBuilder() {
        model.asset.version = "2.0";
        model.buffers.emplace_back();
        model.scenes.emplace_back();
        model.defaultScene = 0;
    }

    // An accessor over new bytes; returns its index.
    int AddFloats(const std::vector<float>& values, int type, int count) {
        return AddAccessor(values.data(), values.size() * sizeof(float), TINYGLTF_COMPONENT_TYPE_FLOAT, type,
                           count);
    }
    int AddIndices(const std::vector<std::uint16_t>& values) {
        return AddAccessor(values.data(), values.size() * sizeof(std::uint16_t),
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                           static_cast<int>(values.size()));
    }
    int AddAccessor(const void* data, std::size_t bytes, int componentType, int type, int count) {
        std::vector<unsigned char>& buffer = model.buffers[0].data;
        while (buffer.size() % 4 != 0) {
            buffer.push_back(0);
        }
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        model.bufferViews.push_back(view);
        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = static_cast<std::size_t>(count);
        model.accessors.push_back(accessor);
        return static_cast<int>(model.accessors.size()) - 1;
    }

    // A mesh of one triangle primitive per call of AddPrimitive; returns the mesh index.
    int AddMesh(const std::string& name) {
        tinygltf::Mesh mesh;
        mesh.name = name;
        model.meshes.push_back(mesh);
        return static_cast<int>(model.meshes.size()) - 1;
    }
    tinygltf::Primitive& AddPrimitive(int mesh, const std::vector<float>& positions,
                                      const std::vector<std::uint16_t>& indices, int material = -1) {
        tinygltf::Primitive primitive;
        primitive.attributes["POSITION"] =
            AddFloats(positions, TINYGLTF_TYPE_VEC3, static_cast<int>(positions.size() / 3));
        if (!indices.empty()) {
            primitive.indices = AddIndices(indices);
        }
        primitive.material = material;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        auto& primitives = model.meshes[static_cast<std::size_t>(mesh)].primitives;
        primitives.push_back(primitive);
        return primitives.back();
    }

    int AddMaterial(const std::string& name, std::vector<double> color) {
        tinygltf::Material material;
        material.name = name;
        material.pbrMetallicRoughness.baseColorFactor = std::move(color);
        model.materials.push_back(material);
        return static_cast<int>(model.materials.size()) - 1;
    }

    // A node under parent (-1: a root of the scene); returns its index.
    int AddNode(const std::string& name, int parent = -1, std::vector<double> translation = {},
                int mesh = -1) {
        tinygltf::Node node;
        node.name = name;
        node.translation = std::move(translation);
        node.mesh = mesh;
        model.nodes.push_back(node);
        const int index = static_cast<int>(model.nodes.size()) - 1;
        if (parent < 0) {
            model.scenes[0].nodes.push_back(index);
        } else {
            model.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
        }
        return index;
    }

    std::vector<std::uint8_t> Write() {
        if (model.buffers.size() == 1 && model.buffers[0].data.empty()) {
            model.buffers.clear();  // a binary with an empty BIN chunk is invalid
        }
        tinygltf::TinyGLTF writer;
        std::ostringstream out;
        writer.WriteGltfSceneToStream(&model, out, false, true);
        const std::string bytes = out.str();
        return {bytes.begin(), bytes.end()};
    }

    tinygltf::Model model;
};

// One triangle in the x-y plane facing +z (glTF's front, towards a viewer at +z), counter-clockwise
// as that viewer sees it.
inline const std::vector<float> kTriangle = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

}  // namespace engine::testing
