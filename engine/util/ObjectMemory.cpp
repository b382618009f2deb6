#include "engine/util/ObjectMemory.h"

#include "engine/util/SizeClassPool.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_OBJECT_MEMORY_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_OBJECT_MEMORY_FROM_HEAP 1
#endif
#endif

namespace engine {

std::pmr::memory_resource& ObjectMemory() {
#ifdef ENGINE_OBJECT_MEMORY_FROM_HEAP
    return *std::pmr::new_delete_resource();
#else
    // Never destroyed: handles and objects of static lifetime may give their blocks back at exit.
    static SizeClassPool* const pool = new SizeClassPool();
    return *pool;
#endif
}

}  // namespace engine
