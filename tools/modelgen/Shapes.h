#pragma once

// Turns described parts into flat-shaded polygons.

#include <cstddef>

#include "tools/modelgen/Description.h"
#include "tools/modelgen/Mesh.h"

namespace modelgen {

// Adds `part` to `mesh`. The part's own "at", "rotation" and "mirror" apply first, then `placement`
// (the copy of a repeated node). `instance` picks the colour from a list of colours; `distance`
// fills a "{distance}" text. An extrusion whose arch misses its lowest edge throws
// engine::asset::FieldError naming the part's field.
void AddPart(Mesh& mesh, const Part& part, const Transform& placement, std::size_t instance, float distance);

// The seven-segment blocks of `text` (digits and '-'), `height` tall, centred on the origin in the
// X-Y plane, reading along +X and facing +Z, `depth` thick. Calls `box(centre, size)` per segment.
template <class Box>
void ForEachSegment(const std::string& text, float height, float depth, Box&& box);

}  // namespace modelgen

#include "tools/modelgen/Shapes.inl"
