#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// What a render back end keeps for one mesh, texture or target (buffer and texture objects). Derived in
// the back end; freed with the resource that holds it.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

// A resource's place for its back-end object and the version of the data it was made from: the back
// end uploads again when the resource's version has moved past uploadedVersion.
struct GpuSlot {
    std::unique_ptr<GpuResource> resource;
    std::uint64_t uploadedVersion = 0;
};

}  // namespace engine
