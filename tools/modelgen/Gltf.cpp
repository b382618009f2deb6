/*
 * Flattens a tree of model nodes into a single tinygltf model in memory, then saves it as binary
 * glTF. WriteGlb drives a Writer: AddNode walks the tree, and each mesh it meets is split into
 * primitives whose vertex and index bytes are appended to one shared buffer. Views, accessors,
 * materials, meshes and nodes refer to each other by index into the model's arrays, so entries are
 * only ever appended and an index stays valid once handed out. Finish must come last, since it
 * gives the model away.
 */
#include "tools/modelgen/Gltf.h"

#include <tiny_gltf.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace modelgen {

namespace {

class Writer {
public:
    explicit Writer(const Palette& palette) : palette_(palette) {
        model_.asset.version = "2.0";
        model_.asset.generator = "dragrace modelgen";
        model_.buffers.emplace_back();
    }

    // Returns the node's index, which the parent stores in its children list. The slot is reserved
    // before the recursion, so a parent is numbered ahead of its children and the root of the
    // first call gets 0.
    int AddNode(const Node& node) {
        const int index = static_cast<int>(model_.nodes.size());
        model_.nodes.emplace_back();
        tinygltf::Node gltf;
        gltf.name = node.name;
        if (!(node.translation == Vec3{})) {
            gltf.translation = {node.translation.x, node.translation.y, node.translation.z};
        }
        if (!node.mesh.empty()) {
            gltf.mesh = AddMesh(node.name, node.mesh);
        }
        for (const Node& child : node.children) {
            gltf.children.push_back(AddNode(child));
        }
        // Filled in only now, by index: the recursive calls grow model_.nodes and may move it, so
        // a reference taken at the top would dangle.
        model_.nodes[static_cast<std::size_t>(index)] = std::move(gltf);
        return index;
    }

    // Moves the model out, so the Writer must not be used afterwards.
    tinygltf::Model Finish(int root) {
        tinygltf::Scene scene;
        scene.name = model_.nodes[static_cast<std::size_t>(root)].name;
        scene.nodes = {root};
        model_.scenes.push_back(scene);
        model_.defaultScene = 0;
        return std::move(model_);
    }

private:
    // Finds or creates the material for a palette name. Looking the name up first lets meshes in
    // different nodes share one entry instead of adding a duplicate per primitive.
    int Material(const std::string& name) {
        for (std::size_t i = 0; i < model_.materials.size(); ++i) {
            if (model_.materials[i].name == name) {
                return static_cast<int>(i);
            }
        }
        // Qualified because inside Writer the plain name Material means this method.
        const modelgen::Material* colour = palette_.Find(name);
        if (colour == nullptr) {
            throw std::logic_error("colour '" + name + "' was not checked against the palette");
        }
        tinygltf::Material material;
        material.name = name;
        material.pbrMetallicRoughness.baseColorFactor = {colour->rgba[0], colour->rgba[1], colour->rgba[2],
                                                         colour->rgba[3]};
        material.pbrMetallicRoughness.metallicFactor = colour->metallic;
        material.pbrMetallicRoughness.roughnessFactor = colour->roughness;
        if (colour->emissive) {
            material.emissiveFactor = {colour->rgba[0], colour->rgba[1], colour->rgba[2]};
        }
        model_.materials.push_back(material);
        return static_cast<int>(model_.materials.size() - 1);
    }

    // Appends bytes to the one buffer, 4-byte aligned, as a view of their own.
    int View(const void* data, std::size_t bytes, int target) {
        // glTF wants accessor data aligned to its component size, and 4 covers both floats and
        // 16-bit indices. Three 16-bit indices take 6 bytes, so a view starting at 72 ends at 78
        // and the next one starts at 80.
        auto& buffer = model_.buffers[0].data;
        while (buffer.size() % 4 != 0) {
            buffer.push_back(0);
        }
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* begin = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), begin, begin + bytes);
        model_.bufferViews.push_back(view);
        return static_cast<int>(model_.bufferViews.size() - 1);
    }

    // Needs at least one value, because the bounds start from the first. They are stored only on
    // request: glTF requires min and max for POSITION but not for NORMAL.
    int Vectors(const std::vector<Vec3>& values, bool bounds) {
        std::vector<float> flat;
        flat.reserve(values.size() * 3);
        Vec3 low = values.front(), high = values.front();
        for (const Vec3& v : values) {
            flat.insert(flat.end(), {v.x, v.y, v.z});
            low = Min(low, v);
            high = Max(high, v);
        }
        tinygltf::Accessor accessor;
        accessor.bufferView = View(flat.data(), flat.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = TINYGLTF_TYPE_VEC3;
        accessor.count = values.size();
        if (bounds) {
            accessor.minValues = {low.x, low.y, low.z};
            accessor.maxValues = {high.x, high.y, high.z};
        }
        model_.accessors.push_back(accessor);
        return static_cast<int>(model_.accessors.size() - 1);
    }

    int Indices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
        tinygltf::Accessor accessor;
        // With 65535 vertices the highest index is 65534, so the value 65535, which glTF reserves
        // in 16-bit indices, cannot come up. One vertex more switches to 32 bits.
        if (vertexCount <= std::numeric_limits<std::uint16_t>::max()) {
            std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
            accessor.bufferView = View(narrow.data(), narrow.size() * sizeof(std::uint16_t),
                                       TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        } else {
            accessor.bufferView = View(indices.data(), indices.size() * sizeof(std::uint32_t),
                                       TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        }
        accessor.type = TINYGLTF_TYPE_SCALAR;
        accessor.count = indices.size();
        model_.accessors.push_back(accessor);
        return static_cast<int>(model_.accessors.size() - 1);
    }

    int AddMesh(const std::string& name, const Mesh& mesh) {
        tinygltf::Mesh gltf;
        gltf.name = name;
        for (const std::string& material : mesh.materials()) {
            const Surface& surface = mesh.surface(material);
            tinygltf::Primitive primitive;
            primitive.mode = TINYGLTF_MODE_TRIANGLES;
            primitive.material = Material(material);
            primitive.attributes["POSITION"] = Vectors(surface.positions, true);
            primitive.attributes["NORMAL"] = Vectors(surface.normals, false);
            primitive.indices = Indices(surface.indices, surface.positions.size());
            gltf.primitives.push_back(primitive);
        }
        model_.meshes.push_back(gltf);
        return static_cast<int>(model_.meshes.size() - 1);
    }

    const Palette& palette_;
    tinygltf::Model model_;
};

}  // namespace

void WriteGlb(const Node& root, const Palette& palette, const std::filesystem::path& file) {
    Writer writer(palette);
    // AddNode runs first, as its result is Finish's argument. The whole file is then built in
    // memory, so a failure up to that point leaves the disk untouched.
    const tinygltf::Model model = writer.Finish(writer.AddNode(root));
    std::ostringstream bytes;
    tinygltf::TinyGLTF gltf;
    if (!gltf.WriteGltfSceneToStream(&model, bytes, false, true)) {
        throw std::runtime_error(file.string() + ": the glTF writer failed");
    }
    // The partial file sits beside the target, which keeps the rename within one directory. The
    // inner block closes the stream before the rename, as Windows may refuse to rename an open
    // file.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const std::string data = bytes.str();
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            throw std::runtime_error(partial.string() + ": cannot be written");
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    if (error) {
        throw std::runtime_error(file.string() + ": cannot be replaced: " + error.message());
    }
}

}  // namespace modelgen
