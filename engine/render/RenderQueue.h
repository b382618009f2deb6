#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Engine;
class Light;
class MeshRenderer;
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
};

// Finds the render components of the loaded scenes and turns a camera's view of them into sorted
// draw lists. Its lists keep their capacity, so a steady frame allocates nothing here.
class RenderQueue {
public:
    // Every loaded scene of the engine, then its persistent scene.
    void Collect(Engine& engine);
    // Only these scenes (tests, tools).
    void Collect(const std::vector<Scene*>& scenes);

    // Enabled cameras on active objects, by ascending depth (ties in the order found).
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const SceneLighting& lighting() const { return lighting_; }

    // Culls and sorts the collected renderers for the camera and fills the view; counts what it culled.
    void Build(Camera& camera, CameraView& view);
    const std::vector<RenderItem>& opaque() const { return opaque_; }
    const std::vector<RenderItem>& transparent() const { return transparent_; }
    int culledLastBuild() const { return culled_; }

private:
    void Begin();
    void Add(const Scene& scene);
    void End();

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    const Light* light_ = nullptr;
    const RenderSettings* settings_ = nullptr;
    const SkyGradient* sky_ = nullptr;
    SceneLighting lighting_;
    std::vector<RenderItem> opaque_;
    std::vector<RenderItem> transparent_;
    int culled_ = 0;
};

}  // namespace engine
