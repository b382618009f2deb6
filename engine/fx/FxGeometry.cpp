/*
 * Appends quads and ribbons to vertex and index arrays sized once at construction. Both kinds of
 * append check the room left in the two arrays before writing, then advance the shared counts.
 * Clear resets only the counts and the flag, so old vertices stay in the storage until
 * overwritten.
 */
#include "engine/fx/FxGeometry.h"

#include <algorithm>

namespace engine {

FxMeshBuffer::FxMeshBuffer(std::size_t maxVertices, std::size_t maxIndices)
    : vertices_(maxVertices), indices_(maxIndices) {}

void FxMeshBuffer::Clear() {
    vertexCount_ = 0;
    indexCount_ = 0;
    truncated_ = false;
}

bool FxMeshBuffer::AddQuad(const FxVertex& bottomLeft, const FxVertex& bottomRight, const FxVertex& topLeft,
                           const FxVertex& topRight) {
    if (vertexCount_ + 4 > vertices_.size() || indexCount_ + 6 > indices_.size()) {
        truncated_ = true;
        return false;
    }
    const auto base = static_cast<std::uint32_t>(vertexCount_);
    vertices_[vertexCount_++] = bottomLeft;
    vertices_[vertexCount_++] = bottomRight;
    vertices_[vertexCount_++] = topLeft;
    vertices_[vertexCount_++] = topRight;
    // Bottom-left, top-left, bottom-right and bottom-right, top-left, top-right: clockwise on screen.
    for (const std::uint32_t corner : {0u, 2u, 1u, 1u, 2u, 3u}) {
        indices_[indexCount_++] = base + corner;
    }
    return true;
}

std::span<FxVertex> FxMeshBuffer::AppendStrip(std::size_t pairs) {
    const std::size_t roomPairs = (vertices_.size() - vertexCount_) / 2;
    const std::size_t roomSegments = (indices_.size() - indexCount_) / 6;
    // A ribbon of n pairs has n - 1 segments, hence the + 1. With room for 10 vertices and 12
    // indices, 6 requested pairs are cut to min(6, 5, 3) = 3.
    const std::size_t fit = std::min({pairs, roomPairs, roomSegments + 1});
    if (fit < pairs) {
        truncated_ = true;
    }
    // One pair makes no quad. A request for 0 or 1 pairs ends here without setting the truncated
    // flag.
    if (fit < 2) {
        return {};
    }
    const auto base = static_cast<std::uint32_t>(vertexCount_);
    for (std::uint32_t segment = 0; segment + 1 < fit; ++segment) {
        // This pair is the near edge, the next one the far edge of the segment.
        const std::uint32_t near = base + 2 * segment;
        for (const std::uint32_t corner : {0u, 2u, 1u, 1u, 2u, 3u}) {
            indices_[indexCount_++] = near + corner;
        }
    }
    const std::span<FxVertex> strip(vertices_.data() + vertexCount_, fit * 2);
    // The pairs count as used before the caller fills them, so each returned vertex must be
    // written before the buffer is drawn.
    vertexCount_ += fit * 2;
    return strip;
}

}  // namespace engine
