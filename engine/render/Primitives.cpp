#include "engine/render/Primitives.h"

namespace engine::primitives {

void AppendQuad(Mesh& mesh, Vector3 center, Vector3 halfU, Vector3 halfV, Vector3 normal, Color color) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    const Vector3 corners[4] = {center - halfU - halfV, center + halfU - halfV, center + halfU + halfV,
                                center - halfU + halfV};
    const Vector2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        mesh.vertices.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.colors.push_back(color);
        mesh.uv.push_back(uvs[i]);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mesh.indices.push_back(first + i);
    }
}

std::shared_ptr<Mesh> Box(Vector3 size, Color color) {
    auto mesh = std::make_shared<Mesh>("Box");
    const Vector3 h = size * 0.5f;
    // Seen from outside each face runs counter-clockwise: u = normal x v.
    const Vector3 axes[6][2] = {{Vector3::right(), Vector3::up()},   {Vector3::left(), Vector3::up()},
                                {Vector3::up(), Vector3::forward()}, {Vector3::down(), Vector3::forward()},
                                {Vector3::forward(), Vector3::up()}, {Vector3::back(), Vector3::up()}};
    for (const auto& [n, v] : axes) {
        const Vector3 u = Cross(n, v);
        AppendQuad(*mesh, Scale(n, h), Scale(u, h), Scale(v, h), n, color);
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Quad(Color color) {
    auto mesh = std::make_shared<Mesh>("Quad");
    // Facing -z: seen from there right is +x, so u = +x, v = +y, and Cross(u, v) = +z points away.
    AppendQuad(*mesh, Vector3::zero(), {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, Vector3::back(), color);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Plane(float width, float length, Color color) {
    auto mesh = std::make_shared<Mesh>("Plane");
    // Seen from above (looking down, forward on screen is +z): right is +x, up on screen is +z.
    AppendQuad(*mesh, Vector3::zero(), {width * 0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, length * 0.5f}, Vector3::up(),
               color);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine::primitives
