#include "engine/fx/FxGeometry.h"

namespace engine {

FxMeshBuffer::FxMeshBuffer(std::size_t maxVertices, std::size_t maxIndices)
    : vertices_(maxVertices), indices_(maxIndices) {}

void FxMeshBuffer::Clear() {
    vertexCount_ = 0;
    indexCount_ = 0;
    stripOpen_ = false;
    truncated_ = false;
}

bool FxMeshBuffer::AddQuad(const FxVertex& bottomLeft, const FxVertex& bottomRight, const FxVertex& topLeft,
                           const FxVertex& topRight) {
    stripOpen_ = false;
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

bool FxMeshBuffer::BeginStrip() {
    stripOpen_ = false;
    if (vertexCount_ + 2 > vertices_.size()) {
        truncated_ = true;
        return false;
    }
    return true;
}

bool FxMeshBuffer::AddStripPair(const FxVertex& left, const FxVertex& right) {
    const bool joins = stripOpen_;
    if (vertexCount_ + 2 > vertices_.size() || (joins && indexCount_ + 6 > indices_.size())) {
        truncated_ = true;
        stripOpen_ = false;
        return false;
    }
    const auto base = static_cast<std::uint32_t>(vertexCount_);
    vertices_[vertexCount_++] = left;
    vertices_[vertexCount_++] = right;
    if (joins) {
        // The previous pair is the near edge, this one the far edge of the segment.
        for (const std::uint32_t corner : {0u, 2u, 1u, 1u, 2u, 3u}) {
            indices_[indexCount_++] = base - 2 + corner;
        }
    }
    stripOpen_ = true;
    return true;
}

}  // namespace engine
