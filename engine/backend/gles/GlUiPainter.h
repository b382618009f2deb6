#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "engine/backend/gles/GlResources.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiMesh.h"

namespace engine::gles {

// Draws UI meshes: one stream vertex buffer refilled per canvas, one index buffer of quads that only
// grows, one draw call per batch. Alpha-blended, both faces, depth-tested only for world canvases,
// never writing depth. Leaves the GL state changed (the renderer's cache must forget it).
class UiPainter {
public:
    // Throws std::runtime_error when the program does not build.
    explicit UiPainter(Uploader& uploader);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // white: the texture bound for batches that need none.
    void Draw(const UiMesh& mesh, const Matrix4x4& drawToClip, bool depthTest, GLuint white,
              RenderStats& stats);

private:
    void Reserve(std::uint32_t quads);

    Uploader& uploader_;
    GLuint program_ = 0;
    GLint drawToClip_ = -1;
    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    std::uint32_t vertexCapacity_ = 0;  // quads
    std::uint32_t indexCapacity_ = 0;   // quads
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine::gles
