/*
 * Draws camera views, their sky and effects, depth-only passes and UI canvases with OpenGL ES 3,
 * and reads pictures back. A frame runs from BeginFrame, which forgets the cached GL state, to
 * EndFrame, which limits how far the GPU may lag behind. Within a view the order is clear, sky,
 * opaque items, transparent items, then effects, all but the sky using one surface program. State
 * caches blending, culling, depth and the bound texture, so code that changes these directly must
 * update or invalidate the cache. The uploader supplies the GL objects for meshes, textures and
 * targets.
 */
#include "engine/backend/gles/GlesRenderer.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/backend/gles/GlResources.h"
#include "engine/backend/gles/GlShaders.h"
#include "engine/backend/gles/GlUiPainter.h"
#include "engine/log/Log.h"
#include "engine/render/SkyGradient.h"

namespace engine {
namespace {

// The constructor fills this struct and the next by position, so the order of the fields must
// match the order of the lookups there.
struct SurfaceUniforms {
    GLint model, viewProjection, normalMatrix, cameraPosition, color, texture, lit, lightDirection,
        lightColor, ambient, fog, fogColor;
};
struct SkyUniforms {
    GLint inverseViewProjection, cameraPosition, top, horizon, bottom, exponent;
};

// glGetString gives null when no context is current; that becomes an empty string, which the
// constructor reports as a missing context.
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// The normal matrix: the cofactors of the model's 3 × 3 part (the inverse transpose up to a positive
// scale, which the shader's normalize removes), negated for a mirroring model so normals keep pointing out.
void NormalMatrix(const Matrix4x4& m, float out[9], bool& mirrored) {
    const Vector3 c0 = m.GetColumn(0).xyz(), c1 = m.GetColumn(1).xyz(), c2 = m.GetColumn(2).xyz();
    // Cofactors need no division, so a model flattened to zero scale still gives finite values.
    // For scale (2, 1, 1) they are (1, 0, 0), (0, 2, 0) and (0, 0, 2), turning normal (1, 1, 0)
    // into (1, 2, 0), which leans away from the stretched axis as it should.
    Vector3 n0 = Cross(c1, c2), n1 = Cross(c2, c0), n2 = Cross(c0, c1);
    const float det = Dot(c0, n0);
    // A negative determinant means the model reverses the winding of its triangles. Scale (-1, 1,
    // 1) gives -1, and callers pass the flag to SetCull so the front face is swapped to match.
    mirrored = det < 0.0f;
    if (mirrored) {
        n0 = -n0;
        n1 = -n1;
        n2 = -n2;
    }
    // Column after column, the order glUniformMatrix3fv expects without transposing.
    const float values[9] = {n0.x, n0.y, n0.z, n1.x, n1.y, n1.z, n2.x, n2.y, n2.z};
    std::memcpy(out, values, sizeof(values));
}

}  // namespace

// The GL names and cached state behind the renderer. The order of members matters: token must be
// initialized before uploader, which copies it, and ui is declared after uploader because it keeps
// a reference to it.
struct GlesRenderer::State {
    gles::ContextToken token = std::make_shared<bool>(true);
    gles::Uploader uploader{token};
    std::unique_ptr<gles::UiPainter> ui;
    GLuint surface = 0;
    GLuint sky = 0;
    GLuint skyVao = 0;
    GLuint white = 0;
    // The effects' geometry of one camera, streamed each time it draws into buffers of fixed room.
    GLuint effectVao = 0;
    GLuint effectVertices = 0;
    GLuint effectIndices = 0;
    SurfaceUniforms u{};
    SkyUniforms s{};
    // Cached GL state, so a draw sets only what changed.
    int blend = -1;  // BlendMode, or -1 unknown
    int cull = -1;
    int frontFaceMirrored = -1;
    int depthTest = -1;
    int depthWrite = -1;
    // Zero is a valid binding in GL, so the unknown state needs a value that no real texture name
    // is expected to have.
    GLuint boundTexture = ~0u;
    // The end of the frame before, to hold the driver to two frames in flight (null before the first).
    GLsync lastFrame = nullptr;

    // The unknown values match no request, so the next call of each setter reaches GL whatever the
    // context's real state is.
    void Invalidate() {
        blend = cull = frontFaceMirrored = depthTest = depthWrite = -1;
        boundTexture = ~0u;
    }
    void SetBlend(BlendMode mode) {
        if (blend == static_cast<int>(mode)) {
            return;
        }
        // The factors are left alone when blending goes off; they are set again on every change to
        // a blended mode.
        blend = static_cast<int>(mode);
        if (mode == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        // Alpha keeps the destination's coverage (a read-back stays opaque where the background was).
        if (mode == BlendMode::Alpha) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            // Additive light is scaled by its own alpha and leaves the destination's alpha
            // untouched.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        }
    }
    // The winding is tracked even with culling off, because gl_FrontFacing in the surface shader
    // depends on it to light double-sided materials from the correct side.
    void SetCull(bool on, bool mirrored) {
        if (cull != static_cast<int>(on)) {
            cull = on;
            on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        if (frontFaceMirrored != static_cast<int>(mirrored)) {
            frontFaceMirrored = mirrored;
            glFrontFace(mirrored ? GL_CW : GL_CCW);
        }
    }
    void SetDepth(bool test, bool write) {
        if (depthTest != static_cast<int>(test)) {
            depthTest = test;
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        }
        if (depthWrite != static_cast<int>(write)) {
            depthWrite = write;
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }
    void BindTexture(GLuint texture) {
        if (boundTexture != texture) {
            boundTexture = texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
    }
};

// Needs a current context. When a constructor throws, the destructor does not run and State holds
// plain GL names, so each later step that can throw has to delete the programs built before it.
GlesRenderer::GlesRenderer() : state_(std::make_unique<State>()) {
    const std::string version = GlString(GL_VERSION);
    int major = 0;
    if (version.rfind("OpenGL ES ", 0) == 0) {
        // Skips the 10 characters of the prefix, so "OpenGL ES 3.2" parses as 3. A version string
        // without that prefix, such as a desktop one, leaves major at 0 and is refused.
        major = std::atoi(version.c_str() + 10);
    }
    if (major < 3) {
        throw std::runtime_error("OpenGL ES 3.0 is needed, but the graphics context is " +
                                 (version.empty() ? std::string("missing") : "\"" + version + "\""));
    }
    State& s = *state_;
    s.surface = gles::BuildProgram("surface", gles::kSurfaceVertex, gles::kSurfaceFragment);
    try {
        s.sky = gles::BuildProgram("sky", gles::kSkyVertex, gles::kSkyFragment);
    } catch (...) {
        glDeleteProgram(s.surface);
        throw;
    }
    // A uniform that the driver dropped as unused gives -1, which the glUniform calls silently
    // ignore.
    auto at = [&](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    s.u = {at(s.surface, "u_model"),        at(s.surface, "u_viewProjection"),
           at(s.surface, "u_normalMatrix"), at(s.surface, "u_cameraPosition"),
           at(s.surface, "u_color"),        at(s.surface, "u_texture"),
           at(s.surface, "u_lit"),          at(s.surface, "u_lightDirection"),
           at(s.surface, "u_lightColor"),   at(s.surface, "u_ambient"),
           at(s.surface, "u_fog"),          at(s.surface, "u_fogColor")};
    s.s = {at(s.sky, "u_inverseViewProjection"),
           at(s.sky, "u_cameraPosition"),
           at(s.sky, "u_top"),
           at(s.sky, "u_horizon"),
           at(s.sky, "u_bottom"),
           at(s.sky, "u_exponent")};
    try {
        s.ui = std::make_unique<gles::UiPainter>(s.uploader);
    } catch (...) {
        glDeleteProgram(s.surface);
        glDeleteProgram(s.sky);
        throw;
    }
    // The sky takes its corners from gl_VertexID, so this vertex array stays without attributes.
    glGenVertexArrays(1, &s.skyVao);
    // Multiplying by white changes nothing, so one surface shader serves both textured and
    // untextured materials.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glUseProgram(s.surface);
    // The sampler's unit is stored in the program, so setting it once is enough as long as surface
    // textures go to unit 0.
    glUniform1i(s.u.texture, 0);
    // Equal depths pass, so a surface drawn later at the same depth replaces the earlier one. This
    // is not part of the cached state.
    glDepthFunc(GL_LEQUAL);

    glGenVertexArrays(1, &s.effectVao);
    glGenBuffers(1, &s.effectVertices);
    glGenBuffers(1, &s.effectIndices);
    glBindVertexArray(s.effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.effectVertices);
    // Only room is reserved here; DrawEffects fills it with glBufferSubData, which cannot grow the
    // store, so a camera's effects must stay within these limits.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(RenderQueue::kMaxEffectVertices * sizeof(FxVertex)),
                 nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.effectIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(RenderQueue::kMaxEffectIndices * sizeof(std::uint32_t)), nullptr,
                 GL_STREAM_DRAW);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(FxVertex));
    // The normal attribute stays disabled, so the shader gets the constant value that DrawEffects
    // sets for it.
    glEnableVertexAttribArray(gles::kAttributePosition);
    glEnableVertexAttribArray(gles::kAttributeColor);
    glEnableVertexAttribArray(gles::kAttributeUv);
    glVertexAttribPointer(gles::kAttributePosition, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(FxVertex, position)));
    glVertexAttribPointer(gles::kAttributeColor, 4, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(FxVertex, color)));
    glVertexAttribPointer(gles::kAttributeUv, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(FxVertex, uv)));
    glBindVertexArray(0);
}

// The context must still be current, since everything here is deleted by GL name. The shared flag
// becomes false as the last step, which tells GPU objects that outlive the renderer that their
// context is gone.
GlesRenderer::~GlesRenderer() {
    State& s = *state_;
    // The painter deletes its own GL objects, so it goes while the context can still take the
    // calls.
    s.ui.reset();
    glDeleteProgram(s.surface);
    glDeleteProgram(s.sky);
    glDeleteVertexArrays(1, &s.skyVao);
    glDeleteVertexArrays(1, &s.effectVao);
    glDeleteBuffers(1, &s.effectVertices);
    glDeleteBuffers(1, &s.effectIndices);
    glDeleteTextures(1, &s.white);
    if (s.lastFrame != nullptr) {
        glDeleteSync(s.lastFrame);
    }
    *s.token = false;
}

std::string GlesRenderer::contextDescription() const {
    return GlString(GL_VERSION) + " / " + GlString(GL_RENDERER);
}

// Other code may have used the context between frames, so nothing cached is carried over.
void GlesRenderer::BeginFrame() {
    state_->Invalidate();
}

void GlesRenderer::EndFrame() {
    // At most two frames in flight: once this frame is submitted, wait for the one before it. Without
    // a limit a driver that queues work (Mesa's llvmpipe, which a swap does not hold back) takes on
    // frame after frame, and its memory grows with every one.
    State& s = *state_;
    // Frame 1 finds no fence and only leaves its own; frame 2 waits for the fence of frame 1, then
    // leaves another, and so on.
    if (s.lastFrame != nullptr) {
        constexpr GLuint64 kOneSecond = 1'000'000'000;
        // The flush bit makes sure the fence has been submitted, or the wait might never see it
        // signal. The result is not checked: a stalled driver costs at most a second here, and the
        // frame loop then carries on.
        glClientWaitSync(s.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
        glDeleteSync(s.lastFrame);
    }
    s.lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlesRenderer::ClearScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor and the write masks, so all of them are opened first to reach the
    // whole screen.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The depth mask was set without SetDepth, so the cache is brought in line by hand.
    state_->depthWrite = 1;
}

// Fills the target's depth from the view's opaque items alone, covering the whole target rather
// than the view's viewport. Nothing is added to the render statistics.
void GlesRenderer::DrawDepthPass(const CameraView& view, const RenderTarget& target) {
    State& s = *state_;
    glBindFramebuffer(GL_FRAMEBUFFER, s.uploader.Target(target).framebuffer);
    glViewport(0, 0, target.width(), target.height());
    glDisable(GL_SCISSOR_TEST);
    // Depth writes must be on before the clear, because the depth mask applies to glClear too.
    s.SetDepth(true, true);
    // With colour writes off, the shading result is discarded, so the material, light and fog
    // uniforms can keep whatever values they had.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(s.surface);
    const Matrix4x4 viewProjection = view.projection * view.view;
    glUniformMatrix4fv(s.u.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    s.SetBlend(BlendMode::Opaque);
    for (const RenderItem& item : *view.opaque) {
        gles::GlMesh* mesh = s.uploader.Mesh(*item.mesh);
        if (!mesh || item.range.indexCount == 0) {
            continue;
        }
        float normal[9];
        bool mirrored = false;
        // Only the mirrored flag is used here, to cull the correct side.
        NormalMatrix(item.model, normal, mirrored);
        s.SetCull(!item.material->doubleSided, mirrored);
        glUniformMatrix4fv(s.u.model, 1, GL_FALSE, item.model.m.data());
        glBindVertexArray(mesh->vao);
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(item.range.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::uintptr_t{item.range.indexStart} * sizeof(std::uint32_t)));
    }
    // The colour mask is not cached, and later views count on it being open.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Expects the cache to match the real GL state. Binds the view's target, or the screen when it has
// none, and sets the surface uniforms that DrawEffects relies on.
void GlesRenderer::DrawView(const CameraView& view, RenderStats& stats) {
    State& s = *state_;
    GLuint framebuffer = 0;
    if (view.target) {
        framebuffer = s.uploader.Target(*view.target).framebuffer;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const Rect& r = view.viewport;
    const auto x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    const auto w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
    // Sizes are cut to whole pixels, so a width of 0.8 counts as 0. An empty view returns before
    // its clear, leaving the picture and the statistics as they were.
    if (w <= 0 || h <= 0) {
        return;
    }
    glViewport(x, y, w, h);
    const SceneLighting& lighting = *view.lighting;
    const Matrix4x4 viewProjection = view.projection * view.view;

    // Clear within the viewport only.
    if (view.clear != CameraClearFlags::Nothing) {
        // The viewport does not limit glClear; only the scissor does. Without it, a view on half
        // the screen would wipe the other half.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        s.SetDepth(true, true);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        // Every clearing mode resets depth, but the remaining one keeps the colour. Skybox clears
        // colour as well, so the background shows when the scene has no sky.
        if (view.clear == CameraClearFlags::SolidColor || view.clear == CameraClearFlags::Skybox) {
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClearDepthf(1.0f);
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    if (view.clear == CameraClearFlags::Skybox && lighting.hasSky) {
        // The sky is drawn first and leaves no depth, so everything after it lands on top, however
        // far away.
        s.SetDepth(false, false);
        s.SetBlend(BlendMode::Opaque);
        s.SetCull(false, false);
        glUseProgram(s.sky);
        // The sky ignores the camera's position: directions come from the rotation and projection only.
        Matrix4x4 rotationOnly = view.view;
        // Column 3 holds the view's translation. With it zeroed the eye sits at the origin, which
        // is why the camera position passed below is zero.
        rotationOnly(0, 3) = rotationOnly(1, 3) = rotationOnly(2, 3) = 0.0f;
        const Matrix4x4 inverse = (view.projection * rotationOnly).inverse();
        glUniformMatrix4fv(s.s.inverseViewProjection, 1, GL_FALSE, inverse.m.data());
        glUniform3f(s.s.cameraPosition, 0.0f, 0.0f, 0.0f);
        glUniform3f(s.s.top, lighting.skyTop.r, lighting.skyTop.g, lighting.skyTop.b);
        glUniform3f(s.s.horizon, lighting.skyHorizon.r, lighting.skyHorizon.g, lighting.skyHorizon.b);
        glUniform3f(s.s.bottom, lighting.skyBottom.r, lighting.skyBottom.g, lighting.skyBottom.b);
        glUniform1f(s.s.exponent, lighting.skyExponent);
        glBindVertexArray(s.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        ++stats.triangles;
    }

    glUseProgram(s.surface);
    glUniformMatrix4fv(s.u.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    glUniform3f(s.u.cameraPosition, view.position.x, view.position.y, view.position.z);
    // Without a light its colour is black, so lit materials show the ambient alone; the direction
    // then only has to be a valid vector.
    const Vector3 light = lighting.hasLight ? lighting.lightDirection : Vector3::down();
    const Color lightColor = lighting.hasLight ? lighting.lightColor : Color::black();
    glUniform3f(s.u.lightDirection, light.x, light.y, light.z);
    glUniform3f(s.u.lightColor, lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(s.u.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);

    // A model's submeshes come one after another: its matrix, its material and its vertex array are
    // set once for the run (every uniform set makes the driver copy the program's constants again).
    const Material* lastMaterial = nullptr;
    // Starting empty for every view makes the first item set everything, whatever uniforms the
    // effects of an earlier view left behind. The pointers refer to the view's own items, so its
    // lists must not change while drawing.
    const Matrix4x4* lastModel = nullptr;
    GLuint lastVao = 0;
    // Kept outside the lambda because NormalMatrix is skipped for a repeated model, while SetCull
    // needs the flag for each item.
    bool mirrored = false;
    auto draw = [&](const RenderItem& item) {
        const Material& material = *item.material;
        gles::GlMesh* mesh = s.uploader.Mesh(*item.mesh);
        if (!mesh || item.range.indexCount == 0) {
            return;
        }
        // Matrices are compared by value, so separate items with equal matrices share one upload.
        if (lastModel == nullptr || lastModel->m != item.model.m) {
            float normal[9];
            NormalMatrix(item.model, normal, mirrored);
            glUniformMatrix4fv(s.u.model, 1, GL_FALSE, item.model.m.data());
            glUniformMatrix3fv(s.u.normalMatrix, 1, GL_FALSE, normal);
            lastModel = &item.model;
        }
        s.SetCull(!material.doubleSided, mirrored);
        // Materials are compared by address, so a material edited in the middle of a view would
        // not be picked up by the items that follow.
        if (&material != lastMaterial) {
            GLuint texture = material.texture ? s.uploader.Texture(*material.texture) : 0;
            // A target's texture that has not been drawn yet comes back as 0 and is replaced by
            // white, like a missing texture.
            s.BindTexture(texture != 0 ? texture : s.white);
            s.SetBlend(material.blend);
            // Blended materials are tested against depth but do not write it, so they cannot hide
            // other blended surfaces drawn after them.
            s.SetDepth(material.depthTest, material.blend == BlendMode::Opaque && material.depthTest);
            glUniform4f(s.u.color, material.color.r, material.color.g, material.color.b, material.color.a);
            glUniform1f(s.u.lit, material.shading == Shading::Lit ? 1.0f : 0.0f);
            const bool fog = lighting.fog && material.fog;
            glUniform3f(s.u.fog, lighting.fogStart, lighting.fogEnd, fog ? 1.0f : 0.0f);
            // Added light fades out into fog rather than adding the fog's colour.
            const Color fogColor = material.blend == BlendMode::Additive ? Color::black() : lighting.fogColor;
            glUniform3f(s.u.fogColor, fogColor.r, fogColor.g, fogColor.b);
            lastMaterial = &material;
        }
        if (mesh->vao != lastVao) {
            glBindVertexArray(mesh->vao);
            lastVao = mesh->vao;
        }
        // GL wants the start in bytes: a submesh starting at index 36 begins at 36 × 4 = 144.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(item.range.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::uintptr_t{item.range.indexStart} * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(item.range.indexCount / 3);
    };
    for (const RenderItem& item : *view.opaque) {
        draw(item);
    }
    // These come after all opaque items so that they blend over finished colours, in the order the
    // list gives.
    for (const RenderItem& item : *view.transparent) {
        draw(item);
    }
    if (view.effects != nullptr && !view.effects->empty()) {
        DrawEffects(view, stats);
    }
    glBindVertexArray(0);
}

// Continues DrawView: the surface program must be in use with this view's view-projection matrix
// and camera position already set. All effects of the camera share one upload, and each item draws
// its own range of the indices.
void GlesRenderer::DrawEffects(const CameraView& view, RenderStats& stats) {
    State& s = *state_;
    const FxMeshBuffer& geometry = *view.effectGeometry;
    glBindVertexArray(s.effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.effectVertices);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(geometry.vertexCount() * sizeof(FxVertex)),
                    geometry.vertices().data());
    // Goes to the index buffer recorded in effectVao, which is why that vertex array is bound
    // first.
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(geometry.indexCount() * sizeof(std::uint32_t)),
                    geometry.indices().data());
    // World-space geometry, unlit, seen from both sides; normals are not read.
    glVertexAttrib3f(gles::kAttributeNormal, 0.0f, 1.0f, 0.0f);
    glUniformMatrix4fv(s.u.model, 1, GL_FALSE, Matrix4x4::identity().m.data());
    const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix3fv(s.u.normalMatrix, 1, GL_FALSE, normal);
    // The colour comes from the vertices, so the material colour is neutral white.
    glUniform4f(s.u.color, 1.0f, 1.0f, 1.0f, 1.0f);
    glUniform1f(s.u.lit, 0.0f);
    s.SetCull(false, false);
    // Solid surfaces hide effects behind them, but effects do not hide each other.
    s.SetDepth(true, false);
    const SceneLighting& lighting = *view.lighting;
    for (const EffectDrawItem& item : *view.effects) {
        const bool additive = item.blend == FxBlend::Additive;
        s.SetBlend(additive ? BlendMode::Additive : BlendMode::Alpha);
        GLuint texture = item.texture ? s.uploader.Texture(*item.texture) : 0;
        s.BindTexture(texture != 0 ? texture : s.white);
        glUniform3f(s.u.fog, lighting.fogStart, lighting.fogEnd, lighting.fog ? 1.0f : 0.0f);
        // Mixing towards black scales the added light by 1 - f, so an additive effect disappears
        // in full fog instead of brightening it.
        const Color fogColor = additive ? Color::black() : lighting.fogColor;
        glUniform3f(s.u.fogColor, fogColor.r, fogColor.g, fogColor.b);
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::uintptr_t{item.indexStart} * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(item.indexCount / 3);
    }
}

// Call this before drawing screen canvases, since DrawUi sets neither framebuffer nor viewport and
// would otherwise draw into the last view's.
void GlesRenderer::BeginScreenCanvases() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(screenSize().x), static_cast<GLsizei>(screenSize().y));
    glDisable(GL_SCISSOR_TEST);
}

// The painter changes blending, depth, culling and texture behind the cache, so the cache is
// dropped afterwards. Only world canvases are tested against depth.
void GlesRenderer::DrawUi(const UiMesh& mesh, const Matrix4x4& drawToClip, bool world, RenderStats& stats) {
    State& s = *state_;
    s.ui->Draw(mesh, drawToClip, world, s.white, stats);
    s.Invalidate();
}

namespace {

// Returns false with a logged error on failure. An empty size leaves the image untouched, but a GL
// error comes after the resize, so the image is only meaningful when the result is true.
bool ReadFramebuffer(GLuint framebuffer, int width, int height, Bitmap& image) {
    if (width <= 0 || height <= 0) {
        log::Error("Nothing to read back: the picture is " + std::to_string(width) + " x " +
                   std::to_string(height));
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    image.Resize(width, height);
    // Pixels are 4 bytes, so rows always meet this alignment and are packed without gaps: 3 pixels
    // take 12 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log::Error("Reading back the picture failed (GL error " + std::to_string(error) + ")");
        return false;
    }
    // GL's rows run bottom first; a Bitmap's top first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // Swaps rows in place from the outside in. With height 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(image.at(0, y), image.at(0, y) + row, image.at(0, height - 1 - y));
    }
    return true;
}

}  // namespace

// Asking the uploader for the target also creates its framebuffer when it has none yet. The read
// leaves that framebuffer bound.
bool GlesRenderer::ReadPixels(const RenderTarget& target, Bitmap& image) {
    return ReadFramebuffer(state_->uploader.Target(target).framebuffer, target.width(), target.height(),
                           image);
}

// Reads the default framebuffer, so it belongs before the buffer swap, after which the content is
// normally undefined.
bool GlesRenderer::ReadScreen(Bitmap& image) {
    return ReadFramebuffer(0, static_cast<int>(screenSize().x), static_cast<int>(screenSize().y), image);
}

}  // namespace engine
