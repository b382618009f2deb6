/*
 * Reads a binary glTF back into plain lists that are easy to check: nodes with their parents and
 * world placements, and triangles with world-space corners, normals, colour and material. LoadGlb
 * walks the default scene depth first, multiplying each node's LocalPlacement onto its parent's
 * placement. For each primitive it opens AccessorReaders, which check their byte range once on
 * construction, then expands the indices into separate triangles. Find and IsUnder answer
 * questions about the finished node list. Broken input ends in an exception instead of a partial
 * model.
 */
#include "tools/modelgen/Inspect.h"

#include <tiny_gltf.h>

#include <cstring>
#include <functional>
#include <stdexcept>

namespace modelgen {

namespace {

Affine LocalPlacement(const tinygltf::Node& node) {
    Affine local;
    if (node.matrix.size() == 16) {
        // Column-major.
        const auto& m = node.matrix;
        // linear.m is stored row by row, so each row here gathers every fourth value of the file's
        // matrix: m[0], m[4], m[8] form the first. The translation is the last column, m[12] to
        // m[14].
        local.linear.m = {static_cast<float>(m[0]), static_cast<float>(m[4]), static_cast<float>(m[8]),
                          static_cast<float>(m[1]), static_cast<float>(m[5]), static_cast<float>(m[9]),
                          static_cast<float>(m[2]), static_cast<float>(m[6]), static_cast<float>(m[10])};
        local.translation = {static_cast<float>(m[12]), static_cast<float>(m[13]), static_cast<float>(m[14])};
        return local;
    }
    if (node.rotation.size() == 4) {
        const auto x = static_cast<float>(node.rotation[0]), y = static_cast<float>(node.rotation[1]);
        const auto z = static_cast<float>(node.rotation[2]), w = static_cast<float>(node.rotation[3]);
        // The standard matrix of a unit quaternion stored as x, y, z, w. For a quarter turn about
        // Z, z and w are both about 0.7071, so the first row becomes 0, -1, 0 and the second 1, 0,
        // 0, which carries +X to +Y.
        local.linear.m = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
                          2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                          2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
    }
    if (node.scale.size() == 3) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Multiplies whole columns, which scales along the node's own axes before the
                // rotation, the order glTF prescribes. It therefore has to follow the rotation
                // block, which overwrites the matrix.
                local.linear.m[static_cast<std::size_t>(row * 3 + column)] *=
                    static_cast<float>(node.scale[column]);
            }
        }
    }
    if (node.translation.size() == 3) {
        local.translation = {static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                             static_cast<float>(node.translation[2])};
    }
    return local;
}

// Element `i` of an accessor as up to 3 floats (or one index), bounds-checked against its buffer.
class AccessorReader {
public:
    // Keeps pointers into the model and a reference to the file name, so both must outlive the
    // reader.
    AccessorReader(const tinygltf::Model& model, int index, const std::string& file) : file_(file) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
            throw std::runtime_error(file + ": accessor " + std::to_string(index) + " does not exist");
        }
        accessor_ = &model.accessors[static_cast<std::size_t>(index)];
        if (accessor_->bufferView < 0 ||
            static_cast<std::size_t>(accessor_->bufferView) >= model.bufferViews.size()) {
            throw std::runtime_error(file + ": accessor " + std::to_string(index) + " has no buffer view");
        }
        const auto& view = model.bufferViews[static_cast<std::size_t>(accessor_->bufferView)];
        const auto& buffer = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
        // For a view without a stride of its own, tinygltf returns the packed element size; it
        // returns a negative value for a layout it cannot use, which the check below rejects.
        const int stride = accessor_->ByteStride(view);
        const auto size =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor_->componentType)) *
            tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor_->type));
        if (stride <= 0 || size <= 0) {
            throw std::runtime_error(file + ": accessor " + std::to_string(index) + " has a bad layout");
        }
        stride_ = static_cast<std::size_t>(stride);
        const std::size_t begin = view.byteOffset + accessor_->byteOffset;
        // The last element needs only its own size, not a full stride. Three float VEC3s
        // interleaved at stride 24 from offset 0 need 24 * 2 + 12 = 60 bytes, not 72.
        const std::size_t needed =
            accessor_->count == 0 ? 0
                                  : begin + stride_ * (accessor_->count - 1) + static_cast<std::size_t>(size);
        if (needed > view.byteOffset + view.byteLength || needed > buffer.size()) {
            throw std::runtime_error(file + ": accessor " + std::to_string(index) + " runs past its buffer");
        }
        data_ = buffer.data() + begin;
    }

    std::size_t count() const { return accessor_->count; }

    // Does not check i: callers must keep it below count(). The type is checked here and not in
    // the constructor because the same class also reads indices.
    Vec3 Vector(std::size_t i) const {
        if (accessor_->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            accessor_->type != TINYGLTF_TYPE_VEC3) {
            throw std::runtime_error(file_ + ": a position or normal accessor is not float VEC3");
        }
        float v[3];
        // Copied instead of cast, since the bytes carry no promise of float alignment.
        std::memcpy(v, data_ + stride_ * i, sizeof v);
        return {v[0], v[1], v[2]};
    }

    // Widens each of the three unsigned index types to 32 bits, so the caller need not know which
    // one the file uses. As with Vector, i must be below count().
    std::uint32_t Index(std::size_t i) const {
        const unsigned char* p = data_ + stride_ * i;
        switch (accessor_->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return v;
            }
            default:
                throw std::runtime_error(file_ + ": indices are not unsigned integers");
        }
    }

private:
    const tinygltf::Accessor* accessor_ = nullptr;
    const unsigned char* data_ = nullptr;
    std::size_t stride_ = 0;
    const std::string& file_;
};

}  // namespace

// Gives the first match in depth-first order, or null. The pointer aims into nodes, so it lasts
// only as long as that vector is left unchanged.
const LoadedNode* LoadedModel::Find(const std::string& name) const {
    for (const LoadedNode& node : nodes) {
        if (node.name == name) {
            return &node;
        }
    }
    return nullptr;
}

// A node counts as under itself, because the walk starts at index. It ends at a root, whose parent
// is -1; a negative index gives false at once.
bool LoadedModel::IsUnder(int index, const std::string& ancestor) const {
    for (int i = index; i >= 0; i = nodes[static_cast<std::size_t>(i)].parent) {
        if (nodes[static_cast<std::size_t>(i)].name == ancestor) {
            return true;
        }
    }
    return false;
}

LoadedModel LoadGlb(const std::filesystem::path& file) {
    const std::string name = file.string();
    tinygltf::Model gltf;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    if (!loader.LoadBinaryFromFile(&gltf, &error, &warning, name)) {
        throw std::runtime_error(name + ": not a readable glTF binary: " + error);
    }
    if (gltf.scenes.empty()) {
        throw std::runtime_error(name + ": holds no scene");
    }
    // A negative defaultScene means the file names none, and the first scene is used.
    const auto& scene = gltf.scenes[static_cast<std::size_t>(gltf.defaultScene >= 0 ? gltf.defaultScene : 0)];
    LoadedModel model;
    // Counts the materials listed in the file, whether or not a triangle uses them.
    model.materialCount = gltf.materials.size();
    std::vector<bool> seen(gltf.nodes.size(), false);
    // A std::function, so that the lambda can call itself by name.
    const std::function<void(int, int, const Affine&)> visit = [&](int index, int parent,
                                                                   const Affine& above) {
        // Rejecting a node seen before also stops a cycle of children from recursing forever.
        if (index < 0 || static_cast<std::size_t>(index) >= gltf.nodes.size() ||
            seen[static_cast<std::size_t>(index)]) {
            throw std::runtime_error(name + ": node " + std::to_string(index) + " is missing or used twice");
        }
        seen[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& node = gltf.nodes[static_cast<std::size_t>(index)];
        const Affine world = above * LocalPlacement(node);
        // The position in model.nodes, which follows visiting order and can differ from the file's
        // index. Children and triangles refer to this one.
        const int self = static_cast<int>(model.nodes.size());
        model.nodes.push_back({node.name, parent, world, node.mesh >= 0});
        if (node.mesh >= 0) {
            const auto& mesh = gltf.meshes.at(static_cast<std::size_t>(node.mesh));
            for (const auto& primitive : mesh.primitives) {
                // Counted per node that shows the mesh, so a mesh shared by two nodes adds its
                // primitives twice.
                ++model.primitiveCount;
                // -1 is tinygltf's value for a mode left unset, and glTF's default is triangles.
                if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
                    throw std::runtime_error(name + ": mesh '" + mesh.name + "' is not made of triangles");
                }
                const auto position = primitive.attributes.find("POSITION");
                const auto normal = primitive.attributes.find("NORMAL");
                if (position == primitive.attributes.end() || normal == primitive.attributes.end()) {
                    throw std::runtime_error(name + ": mesh '" + mesh.name + "' lacks positions or normals");
                }
                const AccessorReader positions(gltf, position->second, name);
                const AccessorReader normals(gltf, normal->second, name);
                // Equal counts let the single range check on an index further down cover both
                // readers.
                if (normals.count() != positions.count()) {
                    throw std::runtime_error(name + ": mesh '" + mesh.name +
                                             "' has a normal count unlike its positions");
                }
                std::array<float, 4> color{1, 1, 1, 1};
                std::string material;
                if (primitive.material >= 0) {
                    const auto& m = gltf.materials.at(static_cast<std::size_t>(primitive.material));
                    material = m.name;
                    for (std::size_t c = 0; c < 4 && c < m.pbrMetallicRoughness.baseColorFactor.size(); ++c) {
                        color[c] = static_cast<float>(m.pbrMetallicRoughness.baseColorFactor[c]);
                    }
                }
                std::vector<std::uint32_t> indices;
                if (primitive.indices >= 0) {
                    const AccessorReader reader(gltf, primitive.indices, name);
                    for (std::size_t i = 0; i < reader.count(); ++i) {
                        indices.push_back(reader.Index(i));
                    }
                } else {
                    // Without indices, glTF takes the vertices in stored order, three to a
                    // triangle.
                    for (std::uint32_t i = 0; i < positions.count(); ++i) {
                        indices.push_back(i);
                    }
                }
                // Adding to i avoids the unsigned wrap that size() - 2 would give on an empty
                // list. Leftover indices are dropped: seven give triangles at 0 and 3, and the
                // last is ignored.
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                    Triangle triangle;
                    for (std::size_t k = 0; k < 3; ++k) {
                        if (indices[i + k] >= positions.count()) {
                            throw std::runtime_error(name + ": mesh '" + mesh.name +
                                                     "' has an index out of range");
                        }
                        triangle.points[k] = world.Point(positions.Vector(indices[i + k]));
                        // Normals are directions, so only the linear part applies and the
                        // translation stays out; normalizing removes the length a scale adds.
                        triangle.normals[k] = Normalized(world.linear * normals.Vector(indices[i + k]));
                    }
                    triangle.color = color;
                    triangle.material = material;
                    triangle.node = self;
                    model.triangles.push_back(triangle);
                }
            }
        }
        for (int child : node.children) {
            visit(child, self, world);
        }
    };
    // Only nodes reachable from this scene's roots are loaded. Each root gets parent -1, the mark
    // IsUnder stops at.
    for (int root : scene.nodes) {
        visit(root, -1, Affine{});
    }
    return model;
}

}  // namespace modelgen
