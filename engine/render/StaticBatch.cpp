/*
 * Bakes the opaque renderers under a root into one mesh per material and shows those in place of
 * the originals. The public call gathers and filters the renderers, has Merge fill the
 * CombinedMeshes, disables the sources, then creates a renderer for each merged mesh under a new
 * child. Vertices are stored relative to root, which is why the same meshes fit another root laid
 * out alike. A filled CombinedMeshes skips the merge, but not the filtering and disabling.
 */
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
    // The null test must come before Validate, and the empty-list test is what lets Merge subtract
    // one from the material count.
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
    // A source vertex's place in the merged mesh of the submesh at hand (kUnused: not yet taken).
    constexpr std::uint32_t kUnused = ~0u;
    std::vector<std::uint32_t> remap;
    for (MeshRenderer* renderer : renderers) {
        const std::shared_ptr<Mesh>& source = renderer->mesh();
        // Goes through world space into root's: with neither rotated nor scaled, a root at x = 100
        // and a renderer at x = 103 give an offset of 3.
        const Matrix4x4 model = toRoot * renderer->transform().localToWorldMatrix();
        const Vector3 c0 = model.GetColumn(0).xyz(), c1 = model.GetColumn(1).xyz(),
                      c2 = model.GetColumn(2).xyz();
        // Cross products of the columns turn normals correctly under uneven scale without an
        // inverse: scale (2, 1, 1) gives (1, 0, 0), (0, 2, 0), (0, 0, 2), so a normal along (1, 1,
        // 0) ends along (1, 2, 0). Under a mirroring they come out negated, hence the sign flip
        // below.
        const Vector3 n0 = Cross(c1, c2), n1 = Cross(c2, c0), n2 = Cross(c0, c1);
        const bool mirrored = Dot(c0, n0) < 0.0f;
        for (int s = 0; s < source->subMeshCount(); ++s) {
            const SubMesh range = source->GetSubMesh(s);
            // Submeshes beyond the material list take its last entry: with two materials, submesh
            // 3 uses index 1.
            const std::shared_ptr<Material>& material =
                renderer
                    ->materials()[std::min(static_cast<std::size_t>(s), renderer->materials().size() - 1)];
            std::shared_ptr<Mesh>& target = meshes[material.get()];
            if (!target) {
                // Materials in the order first met, each with its growing mesh.
                target = std::make_shared<Mesh>("Combined " + material->name);
                into.parts.emplace_back(material, target);
            }
            // Only the vertices this submesh uses, each once: a model's submeshes share one vertex list.
            remap.assign(source->vertices.size(), kUnused);
            auto vertex = [&](std::uint32_t v) {
                if (remap[v] == kUnused) {
                    remap[v] = static_cast<std::uint32_t>(target->vertices.size());
                    target->vertices.push_back(model.MultiplyPoint3x4(source->vertices[v]));
                    // A source without one of these lists gets a default, so the target's lists
                    // stay as long as its vertices.
                    const Vector3 n = source->normals.empty() ? Vector3::up() : source->normals[v];
                    const Vector3 turned = (n0 * n.x + n1 * n.y + n2 * n.z).normalized();
                    target->normals.push_back(mirrored ? -turned : turned);
                    target->colors.push_back(source->colors.empty() ? Color::white() : source->colors[v]);
                    target->uv.push_back(source->uv.empty() ? Vector2::zero() : source->uv[v]);
                }
                return remap[v];
            };
            // Adding before comparing keeps an index count of 0 from wrapping around, and drops an
            // incomplete last triangle: 7 indices give two.
            for (std::uint32_t i = 0; i + 2 < range.indexCount; i += 3) {
                const std::uint32_t* t = source->indices.data() + range.indexStart + i;
                const std::uint32_t a = vertex(t[0]), b = vertex(t[1]), c = vertex(t[2]);
                // A mirroring placement turns the winding; swap two corners to keep the front.
                target->indices.insert(target->indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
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
    // An empty list stands for "not merged yet", so a scenery that yielded no parts goes through
    // Merge again.
    if (kept.parts.empty()) {
        Merge(root, renderers, kept);
    }
    for (MeshRenderer* renderer : renderers) {
        renderer->enabled(false);
    }
    if (kept.parts.empty()) {
        return 0;
    }
    // The baked vertices are in root's space, so Combined and its parts must keep an identity
    // local transform to show in place.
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
