/*
 * Creates and refreshes the GL objects behind meshes, textures and render targets. Each is kept in
 * the GpuSlot of its engine object, where Ours finds it or puts a new one. Mesh and Texture
 * compare the slot's uploadedVersion with the object's version and upload again only after a
 * change, while Target builds its framebuffer and textures once. The uploader and its resources
 * share a token: it tells whose resources they are, and the destructors call GL only while its
 * value is true. Mesh and Texture build their data in the shared scratch_ buffer.
 */
#include "engine/backend/gles/GlResources.h"

#include <algorithm>
#include <cstring>

#include "engine/backend/gles/GlShaders.h"
#include "engine/log/Log.h"

namespace engine::gles {
namespace {

// Interleaved: position 3 floats, normal 3 floats, colour 4 bytes, texture coordinates 2 floats.
constexpr GLsizei kVertexSize = 36;

// Copies bytes because `at` points into a byte buffer, which may not be written through a float
// pointer.
void PutFloats(std::uint8_t* at, const float* values, int count) {
    std::memcpy(at, values, static_cast<std::size_t>(count) * sizeof(float));
}

}  // namespace

// Makes no GL call once *token_ is false. GL ignores the name 0, so a mesh that was refused before
// it got any buffers needs no special case.
GlMesh::~GlMesh() {
    if (*token_) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
}

GlTexture::~GlTexture() {
    if (*token_) {
        glDeleteTextures(1, &texture);
    }
}

// The attached textures are not deleted here: they belong to the GlTexture resources in their own
// slots.
GlTarget::~GlTarget() {
    if (*token_) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
    }
}

// Returns the slot's resource if it is a T made with this uploader's token. Otherwise, also for an
// empty slot, it puts a new T there and sets uploadedVersion to 0, so that the caller sees
// contents still to be uploaded. Names made under another token mean nothing here and are not
// reused.
template <class T>
T* Uploader::Ours(GpuSlot& slot) const {
    auto* resource = dynamic_cast<T*>(slot.resource.get());
    if (resource && resource->token() == token_) {
        return resource;
    }
    auto made = std::make_unique<T>(token_);
    resource = made.get();
    slot.resource = std::move(made);
    slot.uploadedVersion = 0;
    return resource;
}

GlMesh* Uploader::Mesh(const engine::Mesh& mesh) {
    GpuSlot& slot = mesh.gpu();
    GlMesh* gl = Ours<GlMesh>(slot);
    if (slot.uploadedVersion == mesh.version()) {
        return gl->broken ? nullptr : gl;
    }
    // Recorded before the check, so a broken mesh is logged once per version and later calls
    // return null quietly.
    slot.uploadedVersion = mesh.version();
    const std::string problem = mesh.Validate();
    gl->broken = !problem.empty();
    if (gl->broken) {
        log::Error("Mesh '" + mesh.name + "' " + problem + "; it is not drawn");
        return nullptr;
    }
    // The vertex array remembers the attribute layout, the vertex buffer it reads and the index
    // buffer, so this setup is needed only once per mesh.
    if (gl->vao == 0) {
        glGenVertexArrays(1, &gl->vao);
        glGenBuffers(1, &gl->vertexBuffer);
        glGenBuffers(1, &gl->indexBuffer);
        glBindVertexArray(gl->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gl->vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->indexBuffer);
        glEnableVertexAttribArray(kAttributePosition);
        glEnableVertexAttribArray(kAttributeNormal);
        glEnableVertexAttribArray(kAttributeColor);
        glEnableVertexAttribArray(kAttributeUv);
        // The offsets follow from the sizes: position at 0, normal at 12, colour at 24, texture
        // coordinates at 28, and 36 bytes in all. The packing loop below has to use the same ones.
        glVertexAttribPointer(kAttributePosition, 3, GL_FLOAT, GL_FALSE, kVertexSize, nullptr);
        glVertexAttribPointer(kAttributeNormal, 3, GL_FLOAT, GL_FALSE, kVertexSize,
                              reinterpret_cast<const void*>(std::uintptr_t{12}));
        // GL_TRUE maps the colour bytes 0 to 255 onto 0 to 1 for the shader.
        glVertexAttribPointer(kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexSize,
                              reinterpret_cast<const void*>(std::uintptr_t{24}));
        glVertexAttribPointer(kAttributeUv, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                              reinterpret_cast<const void*>(std::uintptr_t{28}));
    } else {
        // This brings back the index buffer too, but the GL_ARRAY_BUFFER binding is not part of a
        // vertex array and has to be set separately.
        glBindVertexArray(gl->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gl->vertexBuffer);
    }
    const std::size_t count = mesh.vertices.size();
    scratch_.assign(count * kVertexSize, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* at = scratch_.data() + i * kVertexSize;
        const Vector3 p = mesh.vertices[i];
        // Missing normals, colours or coordinates get a default for each vertex. An array that is
        // not empty is indexed by vertex, so it needs an entry for each one.
        const Vector3 n = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
        const Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
        const Vector2 uv = mesh.uv.empty() ? Vector2::zero() : mesh.uv[i];
        const float position[3] = {p.x, p.y, p.z}, normal[3] = {n.x, n.y, n.z}, coords[2] = {uv.x, uv.y};
        PutFloats(at, position, 3);
        PutFloats(at + 12, normal, 3);
        at[24] = ToByte(c.r);
        at[25] = ToByte(c.g);
        at[26] = ToByte(c.b);
        at[27] = ToByte(c.a);
        PutFloats(at + 28, coords, 2);
    }
    // Replaces the whole storage, so the new version may have a different number of vertices or
    // indices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    return gl;
}

GLuint Uploader::Texture(const engine::Texture& texture) {
    GpuSlot& slot = texture.gpu();
    if (texture.gpuOnly()) {
        // Does not go through Ours, which would put an empty resource into the slot. There is no
        // image to upload, so without a texture made under this token the answer is 0.
        auto* gl = dynamic_cast<GlTexture*>(slot.resource.get());
        return gl && gl->token() == token_ ? gl->texture : 0;
    }
    GlTexture* gl = Ours<GlTexture>(slot);
    if (slot.uploadedVersion == texture.version() && gl->texture != 0) {
        return gl->texture;
    }
    slot.uploadedVersion = texture.version();
    if (gl->texture == 0) {
        glGenTextures(1, &gl->texture);
    }
    glBindTexture(GL_TEXTURE_2D, gl->texture);
    const Bitmap& image = texture.image();
    // Texture coordinates put v = 0 at the bottom, and GL's first row is v = 0: rows go up bottom first.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    scratch_.resize(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        // With a height of 4, image row 0 lands in row 3 of the buffer and row 3 in row 0.
        std::memcpy(scratch_.data() + static_cast<std::size_t>(image.height - 1 - y) * row, image.at(0, y),
                    row);
    }
    // Rows of 4-byte pixels are always a multiple of 4 long, so GL expects no padding between
    // them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // An empty image still gets a 1 x 1 texture, with no pixels supplied.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(image.width, 1), std::max(image.height, 1), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.empty() ? nullptr : scratch_.data());
    const GLint filter = texture.filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.wrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return gl->texture;
}

// Builds the framebuffer on the first call and returns the same one afterwards, without looking at
// the size again. A new framebuffer is left bound but an existing one is not bound, so callers
// cannot rely on the binding.
GlTarget& Uploader::Target(const RenderTarget& target) {
    GpuSlot& slot = target.gpu();
    GlTarget* gl = Ours<GlTarget>(slot);
    if (gl->framebuffer != 0) {
        return *gl;
    }
    glGenFramebuffers(1, &gl->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer);

    // Stores the new texture in the engine texture's own slot, which is where Texture looks for
    // it. It allocates storage without contents and clamps at the edges whatever the texture's
    // wrap setting.
    auto makeTexture = [&](const engine::Texture& texture, GLenum internal, GLenum format, GLenum type) {
        GlTexture* made = Ours<GlTexture>(texture.gpu());
        glGenTextures(1, &made->texture);
        glBindTexture(GL_TEXTURE_2D, made->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), target.width(), target.height(), 0,
                     format, type, nullptr);
        const GLint filter = texture.filter() == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return made->texture;
    };
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           makeTexture(*target.colorTexture(), GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE), 0);
    // A depth texture takes precedence over a renderbuffer, and with neither the target has no
    // depth. 16 bits are taken as asked; any other positive number gives 24.
    if (target.depthTexture()) {
        glFramebufferTexture2D(
            GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
            makeTexture(*target.depthTexture(), GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT),
            0);
    } else if (target.depthBits() > 0) {
        glGenRenderbuffers(1, &gl->depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, gl->depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              target.depthBits() == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                              target.width(), target.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl->depthBuffer);
    }
    // A failure is only logged and the target is still returned. As its framebuffer is no longer
    // 0, later calls return early and do not log again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::Error("A render target of " + std::to_string(target.width()) + " x " +
                   std::to_string(target.height()) + " cannot be made (framebuffer status " +
                   std::to_string(status) + ")");
    }
    return *gl;
}

}  // namespace engine::gles
