#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
// The renderers a merge takes: enabled, with a valid mesh and only opaque materials (transparent
// surfaces keep their own renderer, drawn back to front among the others).
bool Mergeable(const MeshRenderer& renderer) {
    const std::shared_ptr<Mesh>& source = renderer.mesh();
    if (!renderer.enabled() || !source || renderer.materials().empty() || !source->Validate().empty()) {
        return false;
    }
    for (const auto& material : renderer.materials()) {
        if (!material || material->transparent()) {
            return false;
        }
    }
    return true;
}

void Merge(SceneObject& root, const std::vector<MeshRenderer*>& renderers, CombinedMeshes& into) {
    const Matrix4x4 toRoot = root.transform().worldToLocalMatrix();
    std::map<const Material*, std::shared_ptr<Mesh>> meshes;
    for (MeshRenderer* renderer : renderers) {
        const std::shared_ptr<Mesh>& source = renderer->mesh();
        const Matrix4x4 model = toRoot * renderer->transform().localToWorldMatrix();
        const Vector3 c0 = model.GetColumn(0).xyz(), c1 = model.GetColumn(1).xyz(),
                      c2 = model.GetColumn(2).xyz();
        const bool mirrored = Dot(c0, Cross(c1, c2)) < 0.0f;
        for (int s = 0; s < source->subMeshCount(); ++s) {
            const SubMesh range = source->GetSubMesh(s);
            const std::shared_ptr<Material>& material =
                renderer
                    ->materials()[std::min(static_cast<std::size_t>(s), renderer->materials().size() - 1)];
            std::shared_ptr<Mesh>& target = meshes[material.get()];
            if (!target) {
                // Materials in the order first met, each with its growing mesh.
                target = std::make_shared<Mesh>("Combined " + material->name);
                into.parts.emplace_back(material, target);
            }
            const auto base = static_cast<std::uint32_t>(target->vertices.size());
            // Only the vertices this submesh uses would be tighter; scenery meshes are small.
            for (std::size_t v = 0; v < source->vertices.size(); ++v) {
                target->vertices.push_back(model.MultiplyPoint3x4(source->vertices[v]));
                const Vector3 n = source->normals.empty() ? Vector3::up() : source->normals[v];
                target->normals.push_back(Cross(c1, c2) * n.x + Cross(c2, c0) * n.y + Cross(c0, c1) * n.z);
                target->normals.back() =
                    (mirrored ? -target->normals.back() : target->normals.back()).normalized();
                target->colors.push_back(source->colors.empty() ? Color::white() : source->colors[v]);
                target->uv.push_back(source->uv.empty() ? Vector2::zero() : source->uv[v]);
            }
            for (std::uint32_t i = 0; i < range.indexCount; i += 3) {
                const std::uint32_t* t = source->indices.data() + range.indexStart + i;
                // A mirroring placement turns the winding; swap two corners to keep the front.
                target->indices.insert(target->indices.end(), {base + t[0], base + (mirrored ? t[2] : t[1]),
                                                               base + (mirrored ? t[1] : t[2])});
            }
        }
    }
    for (const auto& part : into.parts) {
        part.second->RecalculateBounds();
    }
    into.merged = static_cast<int>(renderers.size());
}
}  // namespace

int CombineStaticMeshes(SceneObject& root) {
    CombinedMeshes made;
    return CombineStaticMeshes(root, made);
}

int CombineStaticMeshes(SceneObject& root, CombinedMeshes& kept) {
    std::vector<MeshRenderer*> renderers = root.GetComponentsInChildren<MeshRenderer>();
    std::erase_if(renderers, [](const MeshRenderer* renderer) { return !Mergeable(*renderer); });
    if (kept.parts.empty()) {
        Merge(root, renderers, kept);
    }
    for (MeshRenderer* renderer : renderers) {
        renderer->enabled(false);
    }
    if (kept.parts.empty()) {
        return 0;
    }
    SceneObject& combined = root.scene().CreateObject("Combined", &root.transform());
    combined.layer(root.layer());
    for (const auto& [material, mesh] : kept.parts) {
        SceneObject& part = root.scene().CreateObject(material->name, &combined.transform());
        part.layer(root.layer());
        part.AddComponent<MeshRenderer>(mesh, material);
    }
    return static_cast<int>(renderers.size());
}

}  // namespace engine
