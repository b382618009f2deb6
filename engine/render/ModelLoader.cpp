// glTF 2.0 binaries into the engine's models, with every index and byte range checked before use:
// a broken file is an AssetError naming the element, never a read out of bounds.
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/log/Log.h"
#include "engine/render/Model.h"
#include "engine/render/Primitives.h"
#include "engine/resources/AssetError.h"
#include "engine/util/StreamBytes.h"

namespace engine {
namespace {

// More would not be a model for this game; the limit keeps a forged count from exhausting memory.
constexpr std::size_t kMaxElements = std::size_t{1} << 24;

// Keeps a loader message on one line of the log. The tail is cut before newlines become spaces, so
// "a\nb\n" ends as "a b" with no trailing blank.
std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Gives the path of a list element, such as accessors[3]. It is used both in error messages and as
// the name of meshes, materials and textures that have none.
std::string Field(std::string_view kind, std::size_t index) {
    return std::string(kind) + "[" + std::to_string(index) + "]";
}

// One accessor's elements, checked to lie inside their buffer.
struct Elements {
    const std::uint8_t* data = nullptr;  // null: every element is zero
    // Bytes from the start of one element to the start of the next; larger than the element itself
    // when attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Reads one number as float. The caller keeps element below count and component below
    // components; nothing is checked here, because Access has already proved that range lies
    // inside the buffer.
    float Component(std::size_t element, int component) const {
        if (!data) {
            return 0.0f;
        }
        const std::uint8_t* p = data + element * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                // Copied instead of cast, because Access does not require offsets to be aligned
                // for the component type.
                float v;
                std::memcpy(&v, p + component * 4, 4);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
                const float v = p[component];
                return normalized ? v / 255.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const float v = static_cast<std::int8_t>(p[component]);
                // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so
                // the result is clamped to -1. Signed shorts below need the same.
                return normalized ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p + component * 2, 2);
                return normalized ? v / 65535.0f : static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, p + component * 2, 2);
                return normalized ? std::max(v / 32767.0f, -1.0f) : static_cast<float>(v);
            }
            default: {
                std::uint32_t v;
                std::memcpy(&v, p + component * 4, 4);
                return static_cast<float>(v);
            }
        }
    }

    // Reads an integer without going through float, which cannot hold every whole number above
    // 16777216. ReadIndices admits just the three unsigned types before calling this, so the
    // default branch means a 32-bit index.
    std::uint32_t Index(std::size_t element) const {
        if (!data) {
            return 0;
        }
        const std::uint8_t* p = data + element * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            default: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
    }
};

// Builds one Model from one parsed glTF file. Materials, meshes and nodes keep their glTF indices,
// so links between them carry over unchanged once checked. Geometry and placements are mirrored
// along x, and that has to be done alike for positions, normals, translations, rotations and
// matrices, or parts would no longer fit together. A failed check throws, and the half-built model
// goes away with the converter.
class Converter {
public:
    // Keeps a reference to gltf, which must outlive the converter. The file name is stored at once
    // because Fail reads it from model_.
    Converter(const tinygltf::Model& gltf, std::string file) : gltf_(gltf) { model_.file = std::move(file); }

    // Call once per converter, since the finished model is moved out at the end.
    Model Run() {
        for (const std::string& extension : gltf_.extensionsRequired) {
            if (extension != "KHR_materials_unlit") {
                Fail("extensionsRequired", "needs extension " + extension + ", which is not supported");
            }
        }
        // Sized before materials are converted, because ConvertTexture indexes into it without
        // growing it.
        textureCache_.assign(gltf_.textures.size(), nullptr);
        // All file materials come before any mesh: DefaultMaterial appends to the same list, and
        // an earlier append would shift the indices that primitives refer to.
        for (std::size_t i = 0; i < gltf_.materials.size(); ++i) {
            model_.materials.push_back(ConvertMaterial(i));
        }
        for (std::size_t i = 0; i < gltf_.meshes.size(); ++i) {
            ConvertMesh(i);
        }
        ConvertNodes();
        return std::move(model_);
    }

private:
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw AssetError(model_.file, field, problem);
    }

    // Rejects negative indices too, so callers with an optional link test for a negative value
    // first and call this when a link is present. Index 5 into a list of 3 meshes reports "names
    // mesh 5, but the file has 3".
    template <class T>
    void CheckIndex(int index, const std::vector<T>& list, const std::string& field,
                    std::string_view what) const {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
            Fail(field, "names " + std::string(what) + " " + std::to_string(index) + ", but the file has " +
                            std::to_string(list.size()));
        }
    }

    // Follows accessor to buffer view to buffer, checking each link and range on the way. The
    // result borrows a pointer into gltf_'s buffer and owns nothing. Callers still check
    // components and count against what their attribute needs.
    Elements Access(int index, const std::string& field) const {
        CheckIndex(index, gltf_.accessors, field, "accessor");
        const tinygltf::Accessor& accessor = gltf_.accessors[static_cast<std::size_t>(index)];
        const std::string where = Field("accessors", static_cast<std::size_t>(index));
        if (accessor.sparse.isSparse) {
            Fail(where + ".sparse", "sparse accessors are not supported");
        }
        const int componentSize =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        // The size helpers return a negative number for types they do not know, so this must come
        // before the casts to size_t. Doubles have a valid size but no branch in
        // Elements::Component.
        if (componentSize <= 0 || components <= 0 ||
            accessor.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE) {
            Fail(where, "has an unknown component type or element type");
        }
        // Checked before the accessor without a buffer view is accepted below, as no buffer size
        // would limit that one's count.
        if (accessor.count > kMaxElements) {
            Fail(where + ".count",
                 "has " + std::to_string(accessor.count) + " elements, more than a model may have");
        }
        Elements elements;
        elements.count = accessor.count;
        elements.componentType = accessor.componentType;
        elements.components = components;
        elements.normalized = accessor.normalized;
        const std::size_t elementSize =
            static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
        elements.stride = elementSize;
        if (accessor.bufferView < 0) {
            return elements;  // glTF's all-zero accessor
        }
        CheckIndex(accessor.bufferView, gltf_.bufferViews, where + ".bufferView", "buffer view");
        const tinygltf::BufferView& view = gltf_.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        const std::string viewField = Field("bufferViews", static_cast<std::size_t>(accessor.bufferView));
        CheckIndex(view.buffer, gltf_.buffers, viewField + ".buffer", "buffer");
        const std::vector<unsigned char>& buffer = gltf_.buffers[static_cast<std::size_t>(view.buffer)].data;
        // Compares with the bytes left after the offset, since adding offset and length could wrap
        // around. The subtraction is valid because the first test has ruled out an offset past the
        // end. With 100 bytes, offset 80 and length 30, 30 > 20 fails.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset) {
            Fail(viewField,
                 "reaches past the end of its buffer (" + std::to_string(buffer.size()) + " bytes)");
        }
        // Zero means tightly packed, so the element size set above stays. Otherwise elements may
        // not overlap or split a component: 12-byte positions accept a stride of 16 but not 8 or
        // 14.
        if (view.byteStride != 0) {
            if (view.byteStride < elementSize ||
                view.byteStride % static_cast<std::size_t>(componentSize) != 0) {
                Fail(viewField + ".byteStride", "is " + std::to_string(view.byteStride) +
                                                    " for elements of " + std::to_string(elementSize) +
                                                    " bytes");
            }
            elements.stride = view.byteStride;
        }
        // An empty accessor skips this, because count - 1 would wrap around.
        if (elements.count > 0) {
            const std::size_t available = view.byteLength;
            // The last element needs its own size, not a whole stride. Three 12-byte elements at
            // stride 16 start at 0, 16 and 32 and need 44 bytes, not 48. As above, each test makes
            // the next one's subtraction valid.
            const std::size_t lastStart = (elements.count - 1) * elements.stride;
            if (accessor.byteOffset > available || lastStart > available - accessor.byteOffset ||
                elementSize > available - accessor.byteOffset - lastStart) {
                Fail(where,
                     "reaches past the end of " + viewField + " (" + std::to_string(available) + " bytes)");
            }
        }
        elements.data = buffer.data() + view.byteOffset + accessor.byteOffset;
        return elements;
    }

    // Converts a texture the first time a material asks for it. Materials naming the same index
    // share one Texture, textures that no material's base colour names are not converted, and
    // model_.textures is in order of first use, not file order.
    std::shared_ptr<Texture> ConvertTexture(int index, const std::string& field) {
        CheckIndex(index, gltf_.textures, field, "texture");
        // A reference into the cache, so assigning it at the end stores the result for later
        // calls. It stays valid because the cache is not resized after Run has set it up.
        std::shared_ptr<Texture>& cached = textureCache_[static_cast<std::size_t>(index)];
        if (cached) {
            return cached;
        }
        const tinygltf::Texture& texture = gltf_.textures[static_cast<std::size_t>(index)];
        const std::string where = Field("textures", static_cast<std::size_t>(index));
        CheckIndex(texture.source, gltf_.images, where + ".source", "image");
        const tinygltf::Image& source = gltf_.images[static_cast<std::size_t>(texture.source)];
        const std::string imageField = Field("images", static_cast<std::size_t>(texture.source));
        // Width and height must be positive before they are cast to unsigned, and the pixel loop
        // assumes one byte per channel and at most four channels.
        if (source.width <= 0 || source.height <= 0 || source.bits != 8 || source.component < 1 ||
            source.component > 4) {
            Fail(imageField, "is not an 8-bit picture that could be decoded");
        }
        const std::size_t pixels =
            static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height);
        const std::size_t channels = static_cast<std::size_t>(source.component);
        // Guards the loop below, which reads pixels * channels bytes from the decoded image.
        if (source.image.size() < pixels * channels) {
            Fail(imageField, "holds fewer bytes than its size needs");
        }
        Bitmap image;
        image.Resize(source.width, source.height);
        for (std::size_t i = 0; i < pixels; ++i) {
            const unsigned char* in = source.image.data() + i * channels;
            std::uint8_t* out = image.pixels.data() + i * 4;
            // One channel is gray, two are gray and alpha, three RGB and four RGBA; output is four
            // bytes in each case. A two-channel pixel (200, 128) becomes (200, 200, 200, 128), and
            // a missing alpha becomes 255.
            const bool gray = channels < 3;
            out[0] = in[0];
            out[1] = gray ? in[0] : in[1];
            out[2] = gray ? in[0] : in[2];
            out[3] = channels == 2 ? in[1] : (channels == 4 ? in[3] : 255);
        }
        // Named after the image, not the glTF texture; an unnamed image falls back to the
        // texture's path, such as textures[2].
        auto result = std::make_shared<Texture>(std::move(image), source.name.empty() ? where : source.name);
        if (texture.sampler >= 0) {
            CheckIndex(texture.sampler, gltf_.samplers, where + ".sampler", "sampler");
            const tinygltf::Sampler& sampler = gltf_.samplers[static_cast<std::size_t>(texture.sampler)];
            // An unset magnification filter ends up bilinear. The minification filter is not read.
            result->filter(sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? TextureFilter::Point
                                                                                : TextureFilter::Bilinear);
            // The horizontal mode decides for the whole texture, and mirrored repeat becomes plain
            // repeat.
            result->wrap(sampler.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ? TextureWrap::Clamp
                                                                              : TextureWrap::Repeat);
        } else {
            // glTF prescribes repeat for a texture without a sampler, so this is set explicitly.
            result->wrap(TextureWrap::Repeat);
        }
        model_.textures.push_back(result);
        cached = result;
        return result;
    }

    // Reads base colour, its texture, alpha mode, sidedness and the unlit extension. Other
    // material properties in the file, such as metalness or normal maps, do not reach the result.
    std::shared_ptr<Material> ConvertMaterial(std::size_t index) {
        const tinygltf::Material& source = gltf_.materials[index];
        const std::string where = Field("materials", index);
        auto material = std::make_shared<Material>();
        material->name = source.name.empty() ? where : source.name;
        const std::vector<double>& factor = source.pbrMetallicRoughness.baseColorFactor;
        // The four reads below index the list directly, so its length is settled first.
        if (factor.size() != 4) {
            Fail(where + ".pbrMetallicRoughness.baseColorFactor",
                 "needs 4 numbers, found " + std::to_string(factor.size()));
        }
        material->color = Color(static_cast<float>(factor[0]), static_cast<float>(factor[1]),
                                static_cast<float>(factor[2]), static_cast<float>(factor[3]));
        // Negative when the material has no base colour texture; material->texture is then left
        // untouched.
        const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0) {
            material->texture =
                ConvertTexture(texture, where + ".pbrMetallicRoughness.baseColorTexture.index");
        }
        // MASK is accepted but sets nothing, so such a material keeps the same blend mode as an
        // OPAQUE one.
        if (source.alphaMode == "BLEND") {
            material->blend = BlendMode::Alpha;
        } else if (source.alphaMode != "OPAQUE" && source.alphaMode != "MASK") {
            Fail(where + ".alphaMode", "is \"" + source.alphaMode + "\", expected OPAQUE, MASK or BLEND");
        }
        material->doubleSided = source.doubleSided;
        // The presence of the extension is enough; its contents are not read.
        if (source.extensions.count("KHR_materials_unlit") != 0) {
            material->shading = Shading::Unlit;
        }
        return material;
    }

    // Returns the index of one shared white material, created on first need and appended after the
    // file's own. With three file materials it gets index 3, and later primitives without a
    // material reuse it.
    int DefaultMaterial() {
        if (defaultMaterial_ < 0) {
            defaultMaterial_ = static_cast<int>(model_.materials.size());
            model_.materials.push_back(std::make_shared<Material>("Default", Color::white()));
        }
        return defaultMaterial_;
    }

    // Merges the primitives of a glTF mesh into one Mesh, one submesh per primitive, with
    // materials running parallel to subMeshes. Vertices are appended first, because the attribute
    // readers take mesh->vertices.size() as the length their own array must reach.
    void ConvertMesh(std::size_t index) {
        const tinygltf::Mesh& source = gltf_.meshes[index];
        const std::string where = Field("meshes", index);
        auto mesh = std::make_shared<Mesh>(source.name.empty() ? where : source.name);
        std::vector<int> materials;
        bool computeNormals = false;
        for (std::size_t p = 0; p < source.primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = source.primitives[p];
            const std::string field = where + "." + Field("primitives", p);
            // A negative mode means the file gave none, for which glTF prescribes triangles.
            const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
            if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                mode != TINYGLTF_MODE_TRIANGLE_FAN) {
                Fail(field + ".mode", "is " + std::to_string(mode) + "; only triangles are drawn");
            }
            const auto position = primitive.attributes.find("POSITION");
            if (position == primitive.attributes.end()) {
                Fail(field + ".attributes", "has no POSITION");
            }
            const Elements positions = Access(position->second, field + ".attributes.POSITION");
            if (positions.components != 3) {
                Fail(field + ".attributes.POSITION", "must hold 3-vectors");
            }
            // Where this primitive's vertices start in the merged mesh. ReadIndices adds it to
            // indices that count from zero within the primitive.
            const std::size_t first = mesh->vertices.size();
            // The limit applies to the merged mesh, not just one accessor. The subtraction cannot
            // wrap, as earlier rounds of this check kept first within the limit, and this also
            // keeps vertex numbers within 32 bits.
            if (positions.count > kMaxElements - first) {
                Fail(field + ".attributes.POSITION", "makes the mesh larger than a model may be");
            }
            for (std::size_t i = 0; i < positions.count; ++i) {
                // Negating x is the mirroring that ReadNormals and ConvertPlacement repeat.
                mesh->vertices.push_back(
                    {-positions.Component(i, 0), positions.Component(i, 1), positions.Component(i, 2)});
            }
            ReadNormals(primitive, field, positions.count, *mesh, computeNormals);
            ReadColors(primitive, field, positions.count, *mesh);
            ReadUvs(primitive, field, positions.count, *mesh);

            const auto indexStart = static_cast<std::uint32_t>(mesh->indices.size());
            ReadIndices(primitive, field, mode, positions.count, first, *mesh);
            // Stores start and length within the shared index list: primitives of 36 and 12
            // indices give {0, 36} and {36, 12}. The length is taken after unrolling, so strips
            // and fans count as separate triangles.
            mesh->subMeshes.push_back(
                {indexStart, static_cast<std::uint32_t>(mesh->indices.size()) - indexStart});
            if (primitive.material >= 0) {
                CheckIndex(primitive.material, gltf_.materials, field + ".material", "material");
                materials.push_back(primitive.material);
            } else {
                materials.push_back(DefaultMaterial());
            }
        }
        // Done once after the loop, when all vertices and triangles are in place. A single
        // primitive without normals is enough to trigger it for the whole mesh.
        if (computeNormals) {
            mesh->RecalculateNormals();
        }
        mesh->RecalculateBounds();
        model_.meshes.push_back(std::move(mesh));
        // Pushed together with the mesh so both lists share an index; InstantiateModel looks up
        // meshes and meshMaterials with the same number.
        model_.meshMaterials.push_back(std::move(materials));
    }

    // Appends one normal per vertex of this primitive, or sets computeNormals when the file has
    // none. The flag is not cleared here, so one primitive's request survives the ones after it.
    void ReadNormals(const tinygltf::Primitive& primitive, const std::string& field, std::size_t count,
                     Mesh& mesh, bool& computeNormals) const {
        const auto found = primitive.attributes.find("NORMAL");
        if (found == primitive.attributes.end()) {
            computeNormals = true;
            // Fills the gap with placeholder entries. Without them the normals of the next
            // primitive would land on this primitive's vertices.
            mesh.normals.resize(mesh.vertices.size());
            return;
        }
        const Elements normals = Access(found->second, field + ".attributes.NORMAL");
        if (normals.components != 3 || normals.count != count) {
            Fail(field + ".attributes.NORMAL", "must hold one 3-vector per position");
        }
        for (std::size_t i = 0; i < count; ++i) {
            // Mirrored like the positions, then brought back to unit length, since stored normals
            // may be rounded or not quite unit.
            mesh.normals.push_back(
                Vector3(-normals.Component(i, 0), normals.Component(i, 1), normals.Component(i, 2))
                    .normalized());
        }
    }

    // A primitive without colours next to one with them gets white; without texture coordinates, zeros.
    void ReadColors(const tinygltf::Primitive& primitive, const std::string& field, std::size_t count,
                    Mesh& mesh) const {
        const auto found = primitive.attributes.find("COLOR_0");
        if (found == primitive.attributes.end()) {
            // While no primitive has had colours the array stays empty, so a mesh entirely without
            // them carries none.
            if (!mesh.colors.empty()) {
                mesh.colors.resize(mesh.vertices.size(), Color::white());
            }
            return;
        }
        const Elements colors = Access(found->second, field + ".attributes.COLOR_0");
        if ((colors.components != 3 && colors.components != 4) || colors.count != count) {
            Fail(field + ".attributes.COLOR_0", "must hold one RGB or RGBA colour per position");
        }
        // Gives white to the vertices of earlier primitives that had no colours. With 100 such
        // vertices and 20 new ones, vertices.size() is 120, so the array grows to 100 here and to
        // 120 in the loop. If it already holds 100, nothing changes.
        mesh.colors.resize(mesh.vertices.size() - count, Color::white());
        for (std::size_t i = 0; i < count; ++i) {
            mesh.colors.push_back({colors.Component(i, 0), colors.Component(i, 1), colors.Component(i, 2),
                                   colors.components == 4 ? colors.Component(i, 3) : 1.0f});
        }
    }

    void ReadUvs(const tinygltf::Primitive& primitive, const std::string& field, std::size_t count,
                 Mesh& mesh) const {
        const auto found = primitive.attributes.find("TEXCOORD_0");
        if (found == primitive.attributes.end()) {
            if (!mesh.uv.empty()) {
                mesh.uv.resize(mesh.vertices.size());
            }
            return;
        }
        const Elements uvs = Access(found->second, field + ".attributes.TEXCOORD_0");
        if (uvs.components != 2 || uvs.count != count) {
            Fail(field + ".attributes.TEXCOORD_0", "must hold one 2-vector per position");
        }
        // The same backfill as for colours: earlier primitives get their entries before this one's
        // are appended.
        mesh.uv.resize(mesh.vertices.size() - count);
        for (std::size_t i = 0; i < count; ++i) {
            // Turns the v axis over, as glTF counts it from the top of the picture: 0 becomes 1,
            // and 0.25 becomes 0.75.
            mesh.uv.push_back({uvs.Component(i, 0), 1.0f - uvs.Component(i, 1)});
        }
    }

    // Collects the primitive's indices in local, then writes them to the mesh as separate
    // triangles, whatever the mode. The file's winding is kept; strips and fans are unrolled to
    // match it.
    void ReadIndices(const tinygltf::Primitive& primitive, const std::string& field, int mode,
                     std::size_t count, std::size_t first, Mesh& mesh) const {
        std::vector<std::uint32_t> local;
        if (primitive.indices >= 0) {
            const Elements indices = Access(primitive.indices, field + ".indices");
            if (indices.components != 1 || (indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                            indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
                Fail(field + ".indices", "must be unsigned integer scalars");
            }
            local.reserve(indices.count);
            for (std::size_t i = 0; i < indices.count; ++i) {
                const std::uint32_t index = indices.Index(i);
                // Compared with this primitive's own vertex count. A larger index could still fall
                // inside the merged mesh and would then silently pick a vertex of another
                // primitive.
                if (index >= count) {
                    Fail(field + ".indices", "index " + std::to_string(i) + " names vertex " +
                                                 std::to_string(index) + " of " + std::to_string(count));
                }
                local.push_back(index);
            }
        } else {
            // Without indices the vertices are used in stored order, as if the file had listed 0,
            // 1, 2 and so on.
            for (std::size_t i = 0; i < count; ++i) {
                local.push_back(static_cast<std::uint32_t>(i));
            }
        }
        // Moves local indices to the merged mesh: with 100 vertices before this primitive, local
        // index 3 becomes 103.
        const auto base = static_cast<std::uint32_t>(first);
        auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            mesh.indices.push_back(base + a);
            mesh.indices.push_back(base + b);
            mesh.indices.push_back(base + c);
        };
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            // Leftover indices are an error for a plain list. Strips and fans need no such test;
            // fewer than three indices simply give no triangle there.
            if (local.size() % 3 != 0) {
                Fail(field + ".indices",
                     std::to_string(local.size()) + " indices do not make whole triangles");
            }
            for (std::size_t i = 0; i + 2 < local.size(); i += 3) {
                triangle(local[i], local[i + 1], local[i + 2]);
            }
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            // Each index after the second adds a triangle. Every other one has its first two
            // corners swapped, or it would face the opposite way: 0 1 2 3 4 gives (0, 1, 2), (2,
            // 1, 3), (2, 3, 4).
            for (std::size_t i = 0; i + 2 < local.size(); ++i) {
                if (i % 2 == 0) {
                    triangle(local[i], local[i + 1], local[i + 2]);
                } else {
                    triangle(local[i + 1], local[i], local[i + 2]);
                }
            }
        } else {
            // All triangles share the first index: 0 1 2 3 gives (1, 2, 0) and (2, 3, 0). Putting
            // the shared corner last does not change the winding. The bound is written as i + 1 <
            // size so that an empty list does not wrap around.
            for (std::size_t i = 1; i + 1 < local.size(); ++i) {
                triangle(local[i], local[i + 1], local[0]);
            }
        }
    }

    // Copies the nodes, links children to parents, proves that the links form trees and then picks
    // the roots. The order matters: the loop test needs all parent links, and the root test needs
    // to know which nodes have a parent.
    void ConvertNodes() {
        const std::size_t count = gltf_.nodes.size();
        // Full size from the start, because a node may name a child that comes later in the list,
        // and the reference to node must survive the loop.
        model_.nodes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const tinygltf::Node& source = gltf_.nodes[i];
            const std::string where = Field("nodes", i);
            ModelNode& node = model_.nodes[i];
            node.name = source.name;
            if (source.mesh >= 0) {
                CheckIndex(source.mesh, gltf_.meshes, where + ".mesh", "mesh");
                node.mesh = source.mesh;
            }
            ConvertPlacement(source, where, node);
            for (int child : source.children) {
                CheckIndex(child, gltf_.nodes, where + ".children", "node");
                ModelNode& childNode = model_.nodes[static_cast<std::size_t>(child)];
                // A negative parent means not yet claimed. This also catches a child listed twice
                // under the same node, since the first mention has claimed it, and a node that
                // lists itself.
                if (childNode.parent >= 0 || static_cast<std::size_t>(child) == i) {
                    Fail(where + ".children", "node " + std::to_string(child) + " has more than one parent");
                }
                childNode.parent = static_cast<int>(i);
                node.children.push_back(child);
            }
        }
        // One parent each is not yet a tree: a loop of nodes has no root. Every node must reach one.
        for (std::size_t i = 0; i < count; ++i) {
            // Climbing from any node in a tree visits at most count nodes, so one step more proves
            // a loop. With two nodes that are each other's parent, the third step exceeds 2 and
            // fails.
            std::size_t steps = 0;
            for (int at = static_cast<int>(i); at >= 0;
                 at = model_.nodes[static_cast<std::size_t>(at)].parent) {
                if (++steps > count) {
                    Fail(Field("nodes", i), "lies on a loop of parents");
                }
            }
        }
        // Takes the scene the file marks as default, else the first one, else -1 for a file
        // without scenes.
        int sceneIndex = gltf_.defaultScene >= 0 ? gltf_.defaultScene : (gltf_.scenes.empty() ? -1 : 0);
        if (sceneIndex >= 0) {
            CheckIndex(sceneIndex, gltf_.scenes, "scene", "scene");
            for (int root : gltf_.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
                CheckIndex(root, gltf_.nodes,
                           Field("scenes", static_cast<std::size_t>(sceneIndex)) + ".nodes", "node");
                // A root with a parent, or one listed twice, would make InstantiateModel create
                // the same node more than once.
                if (model_.nodes[static_cast<std::size_t>(root)].parent >= 0 ||
                    std::find(model_.roots.begin(), model_.roots.end(), root) != model_.roots.end()) {
                    Fail(Field("scenes", static_cast<std::size_t>(sceneIndex)) + ".nodes",
                         "node " + std::to_string(root) + " is not a root or is listed twice");
                }
                model_.roots.push_back(root);
            }
        } else {
            // With no scene to list them, each node without a parent becomes a root, in file
            // order.
            for (std::size_t i = 0; i < count; ++i) {
                if (model_.nodes[i].parent < 0) {
                    model_.roots.push_back(static_cast<int>(i));
                }
            }
        }
    }

    // Fills position, rotation and scale from either a matrix or separate parts; a matrix wins
    // when the file has both. Parts the file leaves out keep the values ModelNode starts with.
    void ConvertPlacement(const tinygltf::Node& source, const std::string& where, ModelNode& node) const {
        if (!source.matrix.empty()) {
            if (source.matrix.size() != 16) {
                Fail(where + ".matrix", "needs 16 numbers");
            }
            // Mirrored on both sides (S M S with S = diag(-1, 1, 1)), then taken apart into T, R, S.
            Matrix4x4 m;
            // glTF stores matrices column by column, hence c * 4 + r. The sign flips where exactly
            // one of row and column is 0: element 12, the x translation at row 0 and column 3, is
            // negated, while element 0 is negated twice and stays.
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < 4; ++r) {
                    const float sign = (r == 0) != (c == 0) ? -1.0f : 1.0f;
                    m(r, c) = sign * static_cast<float>(source.matrix[static_cast<std::size_t>(c * 4 + r)]);
                }
            }
            node.position = m.GetPosition();
            // The first three columns are the node's axes, each stretched by its scale, so their
            // lengths are the scale factors. Any shear in the matrix has no place in the three
            // parts and is lost.
            Vector3 axes[3] = {m.GetColumn(0).xyz(), m.GetColumn(1).xyz(), m.GetColumn(2).xyz()};
            node.scale = {axes[0].magnitude(), axes[1].magnitude(), axes[2].magnitude()};
            // A negative triple product means the axes are mirrored, which no rotation can
            // express, and lengths alone would hide it. The mirroring is put into the x scale.
            if (Dot(Cross(axes[0], axes[1]), axes[2]) < 0.0f) {
                node.scale.x = -node.scale.x;
                axes[0] = -axes[0];
            }
            // Avoids dividing by zero. The z and y axes settle the rotation, so a zero x scale
            // does no harm; with a zero y or z scale the node keeps its initial rotation.
            if (node.scale.y != 0.0f && node.scale.z != 0.0f) {
                node.rotation = Quaternion::LookRotation(axes[2] / node.scale.z, axes[1] / node.scale.y);
            }
            return;
        }
        if (!source.translation.empty()) {
            if (source.translation.size() != 3) {
                Fail(where + ".translation", "needs 3 numbers");
            }
            node.position = {-static_cast<float>(source.translation[0]),
                             static_cast<float>(source.translation[1]),
                             static_cast<float>(source.translation[2])};
        }
        if (!source.rotation.empty()) {
            if (source.rotation.size() != 4) {
                Fail(where + ".rotation", "needs 4 numbers");
            }
            // Mirroring along x keeps turns about x and reverses those about y and z. A quarter
            // turn about y, roughly (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
            node.rotation =
                Quaternion(static_cast<float>(source.rotation[0]), -static_cast<float>(source.rotation[1]),
                           -static_cast<float>(source.rotation[2]), static_cast<float>(source.rotation[3]))
                    .normalized();
        }
        if (!source.scale.empty()) {
            if (source.scale.size() != 3) {
                Fail(where + ".scale", "needs 3 numbers");
            }
            // Taken over without a sign change, because mirroring on both sides cancels out for a
            // pure scale.
            node.scale = {static_cast<float>(source.scale[0]), static_cast<float>(source.scale[1]),
                          static_cast<float>(source.scale[2])};
        }
    }

    const tinygltf::Model& gltf_;
    Model model_;
    // Indexed by glTF texture index; null until ConvertTexture has converted that entry.
    std::vector<std::shared_ptr<Texture>> textureCache_;
    // Index into model_.materials, or -1 until a primitive without a material needs one.
    int defaultMaterial_ = -1;
};

// The shared path of both load functions: cheap checks on the raw bytes, then tinygltf, then
// Converter. Whatever fails here surfaces as an AssetError carrying file as its name.
Model Parse(std::span<const std::uint8_t> bytes, const std::string& file, const std::string& baseDir) {
    // 12 bytes is the length of the GLB header; testing the size first also keeps memcmp inside
    // the data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        throw AssetError(file, "", "is not a glTF binary (.glb): it does not start with \"glTF\"");
    }
    // The loader takes its length as unsigned int, and the cast below would cut a larger size down
    // to a wrong one.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        throw AssetError(file, "", "is larger than a glTF binary may be");
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string error, warning;
    if (!loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(),
                                     static_cast<unsigned int>(bytes.size()), baseDir)) {
        // The loader may fail with an empty error text, in which case the warning is the best
        // explanation left.
        throw AssetError(file, "", "is not a readable glTF binary: " + Trim(error.empty() ? warning : error));
    }
    if (!warning.empty()) {
        log::Warning(file + ": " + Trim(warning));
    }
    // The temporary Converter ends with this statement, before gltf, which it refers to, is
    // destroyed.
    return Converter(gltf, file).Run();
}

}  // namespace

// Searches in file order for an exact match and returns the node's index, or -1. Among nodes with
// equal names the lowest index wins.
int Model::FindNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Model LoadModel(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // The error_code overload keeps exists from throwing its own exception while the
        // AssetError is being put together.
        std::error_code ignored;
        throw AssetError(name, "",
                         std::filesystem::exists(file, ignored) ? "cannot be read" : "file not found");
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadAll(in, bytes)) {
        throw AssetError(name, "", "cannot be read");
    }
    // The file's folder goes along as the base directory, where tinygltf looks for files the model
    // refers to by relative path.
    return Parse(bytes, name, file.parent_path().string());
}

// For bytes already in memory. The name is a label: it appears in errors and warnings and ends up
// in the model's file field.
Model LoadModelFromMemory(std::span<const std::uint8_t> bytes, const std::string& nameForErrors) {
    return Parse(bytes, nameForErrors, "");
}

// Lets a caller carry on without the asset. Just AssetError is caught, so other exceptions, such
// as running out of memory, still pass through. Callers can tell the result apart by its
// placeholder flag.
Model LoadModelOrPlaceholder(const std::filesystem::path& file) {
    try {
        return LoadModel(file);
    } catch (const AssetError& error) {
        log::Error(std::string(error.what()) + "; showing a placeholder instead");
        return PlaceholderModel(file.string());
    }
}

// Builds a one-node model by hand that satisfies the same index rules as a converted one: node 0
// uses mesh 0, whose single material entry is 0.
Model PlaceholderModel(std::string file) {
    Model model;
    model.file = std::move(file);
    model.placeholder = true;
    std::shared_ptr<Mesh> box = primitives::Box(Vector3::one(), Color::white());
    // Lifts the box by half its height, so a box centred on the origin stands on it instead. The
    // bounds are recalculated afterwards because the vertices have moved.
    for (Vector3& v : box->vertices) {
        v.y += 0.5f;
    }
    box->RecalculateBounds();
    box->name = "Placeholder";
    model.meshes.push_back(std::move(box));
    model.meshMaterials.push_back({0});
    // Magenta and unlit, so it stands out whatever the lighting of the scene.
    model.materials.push_back(
        std::make_shared<Material>("Placeholder", Color(1.0f, 0.0f, 1.0f, 1.0f), Shading::Unlit));
    ModelNode node;
    node.name = "Placeholder";
    node.mesh = 0;
    model.nodes.push_back(std::move(node));
    // With exactly one root, InstantiateModel returns this node's object directly and adds no
    // holder.
    model.roots.push_back(0);
    return model;
}

}  // namespace engine
