#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GpuResource.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

namespace engine::gles {

// Shared by a renderer and the GPU objects it made: false once its context is gone, so an object that
// outlives the renderer does not call into a dead context, and a later renderer makes its own.
using ContextToken = std::shared_ptr<bool>;

class GlMesh final : public GpuResource {
public:
    explicit GlMesh(ContextToken token) : token_(std::move(token)) {}
    ~GlMesh() override;
    const ContextToken& token() const { return token_; }

    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    bool broken = false;  // failed validation; not drawn until changed

private:
    ContextToken token_;
};

class GlTexture final : public GpuResource {
public:
    explicit GlTexture(ContextToken token) : token_(std::move(token)) {}
    ~GlTexture() override;
    const ContextToken& token() const { return token_; }

    GLuint texture = 0;

private:
    ContextToken token_;
};

class GlTarget final : public GpuResource {
public:
    explicit GlTarget(ContextToken token) : token_(std::move(token)) {}
    ~GlTarget() override;
    const ContextToken& token() const { return token_; }

    GLuint framebuffer = 0;
    GLuint depthBuffer = 0;  // a renderbuffer when the depth is not a texture

private:
    ContextToken token_;
};

// Makes or refreshes GPU objects for resources; keeps one scratch buffer for the uploads.
class Uploader {
public:
    explicit Uploader(ContextToken token) : token_(std::move(token)) {}

    // The mesh's objects, uploaded when new or changed; null when the mesh is invalid (logged once
    // per change).
    GlMesh* Mesh(const engine::Mesh& mesh);
    // The texture object; 0 for a target's texture that has not been drawn yet.
    GLuint Texture(const engine::Texture& texture);
    // The target's framebuffer, with its colour (and depth) textures.
    GlTarget& Target(const RenderTarget& target);

private:
    template <class T>
    T* Ours(GpuSlot& slot) const;

    ContextToken token_;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace engine::gles
