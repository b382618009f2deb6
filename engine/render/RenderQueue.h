#pragma once

#include <cstdint>
#include <vector>

#include "engine/fx/FxGeometry.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectSprites.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Engine;
class Light;
class MeshRenderer;
class ParticleSystem;
class Trail;
class RenderSettings;
class Scene;
class SkyGradient;

// One submesh of one renderer, ready to draw.
struct RenderItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    SubMesh range;
    Matrix4x4 model;
    // Distance from the camera along its view axis, of the renderer's bounds centre.
    float depth = 0.0f;
    int sortingOrder = 0;
    std::uint32_t order = 0;  // as found, so equal keys keep a stable order
};

// One effect's triangles in the view's effect geometry: a particle system's quads or a trail's ribbon.
struct EffectDrawItem {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
    FxBlend blend = FxBlend::Alpha;
    const Texture* texture = nullptr;  // null: untextured
    // Distance from the camera along its view axis, of the effect's object.
    float depth = 0.0f;
    std::uint32_t order = 0;
};

// The light, ambient, fog and sky of the loaded scenes, as the first enabled component of each kind
// on an active object gives them.
struct SceneLighting {
    bool hasLight = false;
    Vector3 lightDirection = Vector3::down();  // the way the light travels, unit length
    Color lightColor = Color::white();         // colour × intensity
    Color ambient = Color(0.2f, 0.2f, 0.2f, 1.0f);
    bool fog = false;
    Color fogColor = Color::gray();
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    bool hasSky = false;
    Color skyTop, skyHorizon, skyBottom;
    float skyExponent = 1.0f;
};

// What a back end needs to draw one camera: where, how to clear, and the sorted surfaces.
struct CameraView {
    Camera* camera = nullptr;
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    Rect viewport;                         // pixels of the output, origin bottom left
    const RenderTarget* target = nullptr;  // null: the screen
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    const SceneLighting* lighting = nullptr;
    // Opaque front to back; transparent by sorting order, then back to front.
    const std::vector<RenderItem>* opaque = nullptr;
    const std::vector<RenderItem>* transparent = nullptr;
    // The effects' world-space triangles facing this camera, drawn after the transparent surfaces with
    // depth tested, not written, and no face culling: alpha-blended ones back to front, then the
    // additive ones.
    const FxMeshBuffer* effectGeometry = nullptr;
    const std::vector<EffectDrawItem>* effects = nullptr;
};

// Finds the render components of the loaded scenes and turns a camera's view of them into sorted
// draw lists. Its lists keep their capacity, so a steady frame allocates nothing here.
//
// Particle systems and trails that are enabled on active objects in the camera's culling mask are
// built into one effect buffer of fixed room (kMaxEffectVertices, kMaxEffectIndices) facing the
// camera; what does not fit is dropped, whole quads and segments, and counted.
class RenderQueue {
public:
    static constexpr std::size_t kMaxEffectVertices = 96 * 1024;
    static constexpr std::size_t kMaxEffectIndices = 144 * 1024;

    // Every loaded scene of the engine, then its persistent scene.
    void Collect(Engine& engine);
    // Only these scenes (tests, tools).
    void Collect(const std::vector<Scene*>& scenes);

    // Enabled cameras on active objects, by ascending depth (ties in the order found).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    std::size_t effectCount() const { return particleSystems_.size() + trails_.size(); }
    const SceneLighting& lighting() const { return lighting_; }

    // Culls and sorts the collected renderers for the camera and fills the view; counts what it culled.
    void Build(Camera& camera, CameraView& view);
    const std::vector<RenderItem>& opaque() const { return opaque_; }
    const std::vector<RenderItem>& transparent() const { return transparent_; }
    const std::vector<EffectDrawItem>& effects() const { return effects_; }
    const FxMeshBuffer& effectGeometry() const { return effectGeometry_; }
    int culledLastBuild() const { return culled_; }
    // Whether the last Build had more effect geometry than the buffer holds.
    bool effectsTruncatedLastBuild() const { return effectGeometry_.truncated(); }

private:
    void Begin();
    void Add(const Scene& scene);
    void End();
    void BuildEffects(const Camera& camera, Vector3 forward);

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<const ParticleSystem*> particleSystems_;
    std::vector<const Trail*> trails_;
    const Light* light_ = nullptr;
    const RenderSettings* settings_ = nullptr;
    const SkyGradient* sky_ = nullptr;
    SceneLighting lighting_;
    std::vector<RenderItem> opaque_;
    std::vector<RenderItem> transparent_;
    std::vector<EffectDrawItem> effects_;
    FxMeshBuffer effectGeometry_{kMaxEffectVertices, kMaxEffectIndices};
    EffectSprites sprites_;
    int culled_ = 0;
};

}  // namespace engine
