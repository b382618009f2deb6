/*
 * Keeps a mesh with its list of materials, answers which material a submesh takes, and places the
 * mesh's bounds in the world through the object's transform.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    materials_.push_back(std::move(material));
}

const std::shared_ptr<Material>& MeshRenderer::material() const {
    // The getter returns a reference, so the null it gives for an empty list needs an object that
    // outlives the call.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front();
}

void MeshRenderer::material(std::shared_ptr<Material> value) {
    if (materials_.empty()) {
        materials_.push_back(std::move(value));
    } else {
        materials_.front() = std::move(value);
    }
}

const Material* MeshRenderer::MaterialFor(int subMesh) const {
    if (materials_.empty()) {
        return nullptr;
    }
    // With two materials, submesh 5 takes index 1; size() - 1 relies on the empty check above.
    const std::size_t index = std::min(static_cast<std::size_t>(subMesh), materials_.size() - 1);
    return materials_[index].get();
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_) {
        return {};
    }
    return mesh_->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
