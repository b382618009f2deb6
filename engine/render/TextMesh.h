#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/FontFace.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class TextMeshAlignment { Left, Center, Right };
enum class TextBaseline { Top, Middle, Baseline, Bottom };

struct TextStyle {
    TextMeshAlignment alignment = TextMeshAlignment::Left;
    TextBaseline baseline = TextBaseline::Baseline;
    // Pixels of the font per world unit: 1 for a pixel-sized overlay, e.g. 100 for a sign in the world.
    float pixelsPerUnit = 1.0f;
    Color color = Color::white();
};

// Fills mesh with the text's glyph quads in the x-y plane facing -z (towards a camera looking along
// +z), x to the right, y up; the origin is where the style's alignment and baseline meet. The mesh's
// lists keep their capacity, so rebuilding a changing text allocates nothing once it has been that long.
// The mesh's texture coordinates fit the face's atlas at its size then: build it again after the atlas
// has grown (its width changed).
// Draw it with TextMaterial(face).
class TextMeshBuilder {
public:
    void Build(FontFace& face, std::string_view text, const TextStyle& style, Mesh& mesh);

private:
    std::vector<GlyphQuad> quads_;
};

// Unlit, alpha-blended, double-sided, without fog, showing the face's atlas.
std::shared_ptr<Material> TextMaterial(const FontFace& face, Color color = Color::white());

}  // namespace engine
