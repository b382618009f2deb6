#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// How an effect's geometry is combined with what is behind it: "alpha" (source over, drawn back to
// front after opaque geometry) or "additive" (source added; order does not matter).
enum class FxBlend : std::uint8_t { Alpha, Additive };

// One vertex of effect geometry, in world space: a renderer uploads the array as it is
// (3 + 4 + 2 floats, 36 bytes, no padding) and multiplies the colour with its texture at uv.
struct FxVertex {
    Vector3 position;
    Color color;
    Vector2 uv;
};
static_assert(sizeof(FxVertex) == 36);

// The camera that effect geometry faces: its world position and rotation (+z is where it looks).
struct FxView {
    Vector3 position;
    Quaternion rotation;
};

// Caller-owned storage that effects append their geometry to: an indexed triangle list. Its room is
// fixed at construction, so filling it each frame allocates nothing; what does not fit is dropped
// whole (a quad or a strip segment), and `truncated` says so.
//
// Quads are wound clockwise as seen by the camera they face (the engine's front faces, left-handed).
// A ribbon lying on the ground is seen from either side, so draw effects without face culling.
class FxMeshBuffer {
public:
    FxMeshBuffer(std::size_t maxVertices, std::size_t maxIndices);

    void Clear();
    std::span<const FxVertex> vertices() const { return {vertices_.data(), vertexCount_}; }
    std::span<const std::uint32_t> indices() const { return {indices_.data(), indexCount_}; }
    std::size_t vertexCount() const { return vertexCount_; }
    std::size_t indexCount() const { return indexCount_; }
    bool truncated() const { return truncated_; }

    // A quad from its corners: bottom-left, bottom-right, top-left, top-right as the camera sees them.
    // False (and nothing written) when it does not fit.
    bool AddQuad(const FxVertex& bottomLeft, const FxVertex& bottomRight, const FxVertex& topLeft,
                 const FxVertex& topRight);
    // Room for a ribbon of `pairs` vertex pairs (left, right) along its length, consecutive pairs
    // making a quad: the indices are written and the vertices returned for the caller to fill, pair
    // after pair. Fewer pairs when the buffer is nearly full (then truncated); none when not even two
    // fit.
    std::span<FxVertex> AppendStrip(std::size_t pairs);

private:
    std::vector<FxVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::size_t vertexCount_ = 0;
    std::size_t indexCount_ = 0;
    bool truncated_ = false;
};

}  // namespace engine
