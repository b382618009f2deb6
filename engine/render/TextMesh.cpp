/*
 * Turns a string into a mesh of one textured quad per glyph, and makes the material to draw it
 * with. Build lets the face lay the text out in font pixels, shifts the whole block by one offset
 * for alignment and baseline, then scales to world units. The glyph list is a member reused
 * between calls, so one builder must not build two texts at once.
 */
#include "engine/render/TextMesh.h"

namespace engine {

void TextMeshBuilder::Build(FontFace& face, std::string_view text, const TextStyle& style, Mesh& mesh) {
    face.Layout(text, quads_);
    const Vector2 size = face.Measure(text);
    const FontPixelMetrics& metrics = face.metrics();
    float dx = 0.0f;
    if (style.alignment == TextMeshAlignment::Center) {
        dx = -size.x * 0.5f;
    } else if (style.alignment == TextMeshAlignment::Right) {
        dx = -size.x;
    }
    // Lines go down from the first baseline; the block spans ascent above it to the last line's bottom.
    const float top = static_cast<float>(metrics.ascent);
    // With ascent 12 and height 40 the block spans 12 down to -28: Top shifts it by -12, Middle by
    // 8 (20 to -20), Bottom by 28 (40 to 0).
    const float bottom = top - size.y;
    float dy = 0.0f;
    switch (style.baseline) {
        case TextBaseline::Top:
            dy = -top;
            break;
        case TextBaseline::Middle:
            dy = -(top + bottom) * 0.5f;
            break;
        case TextBaseline::Baseline:
            break;
        case TextBaseline::Bottom:
            dy = -bottom;
            break;
    }
    // Applied after the offsets, which are in font pixels too; a size of zero or less falls back
    // to one unit per pixel.
    const float scale = style.pixelsPerUnit > 0.0f ? 1.0f / style.pixelsPerUnit : 1.0f;
    mesh.vertices.clear();
    mesh.normals.clear();
    mesh.colors.clear();
    mesh.uv.clear();
    mesh.indices.clear();
    mesh.subMeshes.clear();
    for (const GlyphQuad& quad : quads_) {
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        const float x0 = (quad.rect.xMin() + dx) * scale, x1 = (quad.rect.xMax() + dx) * scale;
        const float y0 = (quad.rect.yMin() + dy) * scale, y1 = (quad.rect.yMax() + dy) * scale;
        const float u0 = quad.uv.xMin(), u1 = quad.uv.xMax(), v0 = quad.uv.yMin(), v1 = quad.uv.yMax();
        mesh.vertices.insert(mesh.vertices.end(),
                             {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}});
        mesh.uv.insert(mesh.uv.end(), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
        for (int i = 0; i < 4; ++i) {
            mesh.normals.push_back(Vector3::back());
            mesh.colors.push_back(style.color);
        }
        // Indices count from the quad's own first vertex: the second quad starts at 4 and adds 4,
        // 5, 6 and 4, 6, 7.
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    mesh.RecalculateBounds();
    mesh.Changed();
}

std::shared_ptr<Material> TextMaterial(const FontFace& face, Color color) {
    auto material =
        std::make_shared<Material>("Text " + face.file(), color, Shading::Unlit, BlendMode::Alpha);
    material->texture = face.atlas();
    material->doubleSided = true;
    material->fog = false;
    return material;
}

}  // namespace engine
