#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

// Meshes built in code: normals face out, texture coordinates run 0 ... 1 over each face (v up).
namespace primitives {

// A box of the given size centred on the origin: 24 vertices, one submesh.
std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one(), Color color = Color::white());
// A square in the x-y plane facing -z (towards a camera that looks along +z), side 1.
std::shared_ptr<Mesh> Quad(Color color = Color::white());
// A rectangle in the x-z plane facing up, width along x and length along z, centred on the origin.
std::shared_ptr<Mesh> Plane(float width, float length, Color color = Color::white());

// Appends one face to a mesh: the rectangle centre ± halfU ± halfV, facing normal (the cross of halfU and
// halfV must point against normal, which the builders above ensure).
void AppendQuad(Mesh& mesh, Vector3 center, Vector3 halfU, Vector3 halfV, Vector3 normal, Color color);

}  // namespace primitives
}  // namespace engine
