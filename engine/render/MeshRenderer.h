#pragma once

#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws a mesh at its object's place: submesh i with material i (the last material for submeshes
// beyond the list). Drawn while enabled on an active object whose layer the camera's culling mask
// holds and whose world bounds meet the camera's culling volume. Without a mesh or a material nothing
// is drawn.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void mesh(std::shared_ptr<Mesh> value) { mesh_ = std::move(value); }

    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void materials(std::vector<std::shared_ptr<Material>> value) { materials_ = std::move(value); }
    // The first material (null when there is none); setting it replaces the first, or adds one.
    const std::shared_ptr<Material>& material() const;
    void material(std::shared_ptr<Material> value);
    // The material of a submesh, null when there are none.
    const Material* MaterialFor(int subMesh) const;

    // Among transparent surfaces, a higher order draws later (over); distance decides within one order.
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }

    // The mesh's bounds in world space (empty without a mesh).
    Bounds bounds() const;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    int sortingOrder_ = 0;
};

}  // namespace engine
