/*
 * Gathers the cameras, renderers, effects and lighting of a set of scenes, then turns them into
 * sorted draw lists for one camera at a time. Collect runs Begin, Add for each scene and End, and
 * has to come before Build, which reads what was gathered. The gathered pointers own nothing, so
 * they hold only while the scenes' components live. Build points the view at lists kept in the
 * queue and refills them on the next call, so a view has to be drawn before the next camera is
 * built.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyGradient.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"

namespace engine {

void RenderQueue::Collect(Engine& engine) {
    Begin();
    for (const auto& scene : engine.loadedScenes()) {
        Add(*scene);
    }
    // The persistent scene goes last, so a light, settings or sky found in a loaded scene wins
    // over one here.
    Add(engine.persistentScene());
    End();
}

void RenderQueue::Collect(const std::vector<Scene*>& scenes) {
    Begin();
    for (const Scene* scene : scenes) {
        Add(*scene);
    }
    End();
}

void RenderQueue::Begin() {
    cameras_.clear();
    renderers_.clear();
    particleSystems_.clear();
    trails_.clear();
    // Add keeps the first of each kind it meets, so these have to be null before the first scene,
    // or the choice of the previous collect would stay.
    light_ = nullptr;
    settings_ = nullptr;
    sky_ = nullptr;
}

void RenderQueue::Add(const Scene& scene) {
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy()) {
            continue;
        }
        for (const auto& component : object->components()) {
            if (!component->enabled()) {
                continue;
            }
            Component* c = component.get();
            // The first cast that matches ends the chain, so a component lands in one place at
            // most.
            if (auto* renderer = dynamic_cast<MeshRenderer*>(c)) {
                renderers_.push_back(renderer);
            } else if (auto* particles = dynamic_cast<const ParticleSystem*>(c)) {
                particleSystems_.push_back(particles);
            } else if (auto* trail = dynamic_cast<const Trail*>(c)) {
                trails_.push_back(trail);
            } else if (auto* camera = dynamic_cast<Camera*>(c)) {
                cameras_.push_back(camera);
            } else if (auto* light = dynamic_cast<const Light*>(c)) {
                // With lights A and then B, light_ is already A when B arrives and stays A;
                // settings and sky work the same way.
                light_ = light_ ? light_ : light;
            } else if (auto* settings = dynamic_cast<const RenderSettings*>(c)) {
                settings_ = settings_ ? settings_ : settings;
            } else if (auto* sky = dynamic_cast<const SkyGradient*>(c)) {
                sky_ = sky_ ? sky_ : sky;
            }
        }
    }
}

void RenderQueue::End() {
    // Insertion sort keeps equal depths in the order found and allocates nothing (a handful of cameras).
    for (std::size_t i = 1; i < cameras_.size(); ++i) {
        Camera* camera = cameras_[i];
        std::size_t j = i;
        // Depths 2, 0, 0 become 0, 0, 2 as the 2 shifts right one place at a time. The strict >
        // stops at an equal depth, which is what keeps ties in the order found.
        for (; j > 0 && cameras_[j - 1]->depth() > camera->depth(); --j) {
            cameras_[j] = cameras_[j - 1];
        }
        cameras_[j] = camera;
    }

    // Starting again from the defaults drops the values of a light, fog or sky that has gone since
    // the last collect.
    lighting_ = SceneLighting{};
    if (light_) {
        lighting_.hasLight = true;
        lighting_.lightDirection = light_->transform().forward().normalized();
        lighting_.lightColor = light_->color() * light_->intensity();
        // Intensity is meant for brightness alone, so alpha is set to 1 after the product.
        lighting_.lightColor.a = 1.0f;
    }
    if (settings_) {
        lighting_.ambient = settings_->ambientLight();
        lighting_.fog = settings_->fog();
        lighting_.fogColor = settings_->fogColor();
        lighting_.fogStart = settings_->fogStartDistance();
        lighting_.fogEnd = settings_->fogEndDistance();
    }
    if (sky_) {
        lighting_.hasSky = true;
        lighting_.skyTop = sky_->topColor();
        lighting_.skyHorizon = sky_->horizonColor();
        lighting_.skyBottom = sky_->bottomColor();
        lighting_.skyExponent = sky_->exponent();
    }
}

void RenderQueue::Build(Camera& camera, CameraView& view) {
    opaque_.clear();
    transparent_.clear();
    culled_ = 0;

    view.camera = &camera;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.position = camera.transform().position();
    view.viewport = camera.pixelRect();
    view.target = camera.targetTexture().get();
    view.clear = camera.clearFlags();
    view.background = camera.backgroundColor();
    view.lighting = &lighting_;
    view.opaque = &opaque_;
    view.transparent = &transparent_;

    // Culling takes the camera's culling matrix rather than the view and projection stored above,
    // so what is culled can be set apart from what is drawn.
    const Frustum frustum(camera.cullingMatrix());
    const std::uint32_t mask = camera.cullingMask();
    const Vector3 forward = camera.transform().forward();
    std::uint32_t order = 0;
    for (MeshRenderer* renderer : renderers_) {
        const Mesh* mesh = renderer->mesh().get();
        if (!mesh || renderer->materials().empty() ||
            !LayerMask::Contains(mask, renderer->gameObject().layer())) {
            continue;
        }
        const Matrix4x4& model = renderer->transform().localToWorldMatrix();
        const Bounds bounds = mesh->bounds().Transformed(model);
        // A mesh whose bounds were never computed is drawn rather than lost.
        if (!bounds.empty && !frustum.Intersects(bounds)) {
            // Counts whole renderers outside the frustum, not submeshes; those skipped above for
            // mesh, materials or layer are left out.
            ++culled_;
            continue;
        }
        // Measured along the view axis, not in a straight line: from the origin facing +z, a
        // centre at (3, 4, 10) has depth 10. It is negative behind the camera. Without bounds the
        // model's position stands in for the centre.
        const float depth =
            Dot((bounds.empty ? model.GetPosition() : bounds.center) - view.position, forward);
        const int count = mesh->subMeshCount();
        for (int i = 0; i < count; ++i) {
            const Material* material = renderer->MaterialFor(i);
            if (!material) {
                continue;
            }
            // Submeshes that follow on in the index list with the same material draw as one range (a
            // shadow that gives every part of a model one material).
            SubMesh range = mesh->GetSubMesh(i);
            // Ranges 0 to 35 and 36 to 47 with one material become a single range of start 0 and
            // count 48. The ++i below also steps the outer loop past the submesh taken in. A gap
            // in the indices or another material ends the run.
            while (i + 1 < count && renderer->MaterialFor(i + 1) == material &&
                   mesh->GetSubMesh(i + 1).indexStart == range.indexStart + range.indexCount) {
                range.indexCount += mesh->GetSubMesh(++i).indexCount;
            }
            // All submeshes of a renderer share its depth. The order number runs on over both
            // lists, so no two items have the same one.
            RenderItem item{mesh, material, range, model, depth, renderer->sortingOrder(), order++};
            (material->transparent() ? transparent_ : opaque_).push_back(item);
        }
    }
    // Nearest first lets the depth test reject hidden surfaces behind. std::sort is not stable, so
    // order settles equal depths.
    std::sort(opaque_.begin(), opaque_.end(), [](const RenderItem& a, const RenderItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    // Sorting order outranks depth: an item of order 0 at depth 2 draws before one of order 1 at
    // depth 50. Within one order the farthest comes first, so nearer surfaces blend over it.
    std::sort(transparent_.begin(), transparent_.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder < b.sortingOrder;
        }
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    BuildEffects(camera, forward);
    view.effectGeometry = &effectGeometry_;
    view.effects = &effects_;
}

void RenderQueue::BuildEffects(const Camera& camera, Vector3 forward) {
    effectGeometry_.Clear();
    effects_.clear();
    const FxView facing{camera.transform().position(), camera.transform().rotation()};
    const std::uint32_t mask = camera.cullingMask();
    std::uint32_t order = 0;
    const auto add = [&](const auto& effect, const std::string& texture) {
        // Effects are tested by layer only; there is no frustum test, and they don't count as
        // culled.
        if (!LayerMask::Contains(mask, effect.gameObject().layer())) {
            return;
        }
        // All effects share one index buffer, and each item remembers its slice: if it held 12
        // indices before BuildGeometry and 30 after, start is 12 and count 18.
        const auto start = static_cast<std::uint32_t>(effectGeometry_.indexCount());
        effect.BuildGeometry(facing, effectGeometry_);
        const auto count = static_cast<std::uint32_t>(effectGeometry_.indexCount()) - start;
        if (count == 0) {
            return;
        }
        // One depth stands for the whole effect, taken at its transform and not at its single
        // particles or points.
        const float depth = Dot(effect.transform().position() - facing.position, forward);
        effects_.push_back({start, count, effect.blend(), sprites_.Find(texture), depth, order++});
    };
    for (const ParticleSystem* system : particleSystems_) {
        // The settings are checked first because the texture name is read from them.
        if (system->settings() && system->particleCount() > 0) {
            add(*system, system->settings()->texture);
        }
    }
    for (const Trail* trail : trails_) {
        if (trail->settings() && trail->pointCount() > 0) {
            add(*trail, trail->settings()->texture);
        }
    }
    // Alpha-blended effects back to front, then the additive ones, whose order does not matter.
    std::sort(effects_.begin(), effects_.end(), [](const EffectDrawItem& a, const EffectDrawItem& b) {
        // This comparison comes before depth, so an alpha effect at depth 1 still draws ahead of
        // an additive one at depth 90.
        if (a.blend != b.blend) {
            return a.blend == FxBlend::Alpha;
        }
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
}

}  // namespace engine
