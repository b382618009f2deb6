#pragma once

#include <memory_resource>

namespace engine {

// Where the engine's many small objects that come and go with every scene take their memory: scene
// objects, components, the blocks their handles share, routine frames and the lists that hold them.
// A pool of freed blocks by size (SizeClassPool), so a reloaded scene reuses the memory of the one before
// instead of asking the heap again; it keeps what it was given for the whole run and hands it out again.
//
// Main thread only, as the engine. Under AddressSanitizer it is the plain heap, so that a use after
// the end of an object is still caught.
std::pmr::memory_resource& ObjectMemory();

}  // namespace engine
