/*
 * Streams a canvas's quads to the GPU and draws them batch by batch with alpha blending. The
 * constructor records the vertex layout and both buffers in one vertex array, which Draw binds
 * again before Reserve makes room for the quads. Vertices are uploaded anew for each canvas, while
 * the index pattern is the same for every mesh and is rebuilt only when a larger one is needed.
 * Textures come from the shared uploader, which must outlive the painter.
 */
#include "engine/backend/gles/GlUiPainter.h"

#include <algorithm>
#include <cstddef>

#include "engine/backend/gles/GlShaders.h"

namespace engine::gles {
namespace {

constexpr GLuint kUiPosition = 0;
constexpr GLuint kUiUv = 1;
constexpr GLuint kUiColor = 2;
constexpr GLuint kUiLook = 3;

// With a buffer bound, GL reads its pointer argument as a byte offset into that buffer.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

UiPainter::UiPainter(Uploader& uploader) : uploader_(uploader) {
    // This comes first, so a throw leaves no other GL object behind.
    program_ = BuildProgram("UI", kUiVertex, kUiFragment);
    drawToClip_ = glGetUniformLocation(program_, "u_drawToClip");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The element buffer binding is part of the vertex array's state, so it must be made while
    // vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(kUiPosition);
    glEnableVertexAttribArray(kUiUv);
    glEnableVertexAttribArray(kUiColor);
    glEnableVertexAttribArray(kUiLook);
    glVertexAttribPointer(kUiPosition, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, position)));
    glVertexAttribPointer(kUiUv, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, uv)));
    // Normalized bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(kUiColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(UiVertex, color)));
    // Reads two bytes starting at grayscale, so the textured byte has to follow it directly in
    // UiVertex.
    glVertexAttribPointer(kUiLook, 2, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(UiVertex, grayscale)));
    glBindVertexArray(0);
}

UiPainter::~UiPainter() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

// Needs vao_ bound, since the index upload goes to its element buffer. Capacities at least double:
// going from 8 quads to 10 gives 16. For vertices only the number changes here; Draw allocates the
// store from it.
void UiPainter::Reserve(std::uint32_t quads) {
    if (quads > vertexCapacity_) {
        vertexCapacity_ = std::max(quads, vertexCapacity_ * 2);
    }
    if (quads <= indexCapacity_) {
        return;
    }
    // Every quad's two triangles, counter-clockwise from its bottom-left corner.
    indexCapacity_ = std::max(quads, indexCapacity_ * 2);
    indices_.resize(static_cast<std::size_t>(indexCapacity_) * 6);
    for (std::uint32_t q = 0; q < indexCapacity_; ++q) {
        // Four vertices per quad, so quad 1 gets indices 4, 5, 6 and 4, 6, 7.
        const std::uint32_t v = q * 4;
        const std::uint32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        std::copy_n(quad, 6, indices_.begin() + static_cast<std::ptrdiff_t>(q) * 6);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STATIC_DRAW);
}

void UiPainter::Draw(const UiMesh& mesh, const Matrix4x4& drawToClip, bool depthTest, GLuint white,
                     RenderStats& stats) {
    const std::uint32_t quads = mesh.quadCount();
    if (quads == 0) {
        return;
    }
    glUseProgram(program_);
    glUniformMatrix4fv(drawToClip_, 1, GL_FALSE, drawToClip.m.data());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    Reserve(quads);
    // A fresh store each canvas (the driver orphans the old one rather than wait for draws using it).
    const auto bytes = static_cast<GLsizeiptr>(mesh.vertices().size_bytes());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_) * 4 * sizeof(UiVertex), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, mesh.vertices().data());

    glEnable(GL_BLEND);
    // The separate alpha factors accumulate coverage: source alpha 0.5 over 1 stays 0.5 + 1 × 0.5
    // = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& batch : mesh.batches()) {
        // Both a batch without a texture and a target's texture not drawn yet end up with white.
        GLuint texture = batch.texture != nullptr ? uploader_.Texture(*batch.texture) : 0;
        glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : white);
        // Batches share the one index buffer: a batch starting at quad 3 begins 3 × 6 × 4 = 72
        // bytes in.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                       Offset(static_cast<std::size_t>(batch.firstQuad) * 6 * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(batch.quadCount * 2);
    }
    glBindVertexArray(0);
}

}  // namespace engine::gles
