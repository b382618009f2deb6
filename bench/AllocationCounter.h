#pragma once

// Counts the program's heap allocations by replacing the global operator new, so a benchmark can
// report allocations per iteration. Include it in exactly one file of a benchmark program (each
// benchmark here is one file).
#include <cstdlib>
#include <new>

namespace bench {
inline long long allocations = 0;
}  // namespace bench

// g++ sees the malloc behind operator new and the free behind operator delete once both are inlined
// and calls them mismatched; they are the matching pair here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++bench::allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
