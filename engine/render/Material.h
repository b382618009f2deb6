#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

// How a surface takes light: Unlit shows its colour as it is; Lit adds the scene's one directional
// light (Lambert) to the ambient colour.
enum class Shading { Unlit, Lit };
// Opaque surfaces write depth and draw front to back; Alpha blends by alpha and Additive adds the
// colour times alpha, both drawn back to front after the opaque ones, testing depth without writing it.
enum class BlendMode { Opaque, Alpha, Additive };

// The look of a surface. The colour is color × vertex colour × texture (when set); alpha likewise.
// Distance fog (RenderSettings) applies when fog is true. Shared by any number of renderers.
struct Material {
    std::string name;
    Color color = Color::white();
    Shading shading = Shading::Lit;
    BlendMode blend = BlendMode::Opaque;
    std::shared_ptr<Texture> texture;
    // Draw back faces too (no face culling).
    bool doubleSided = false;
    bool fog = true;
    // False for overlays drawn over everything (the depth buffer is neither tested nor written).
    bool depthTest = true;

    Material() = default;
    Material(std::string name_, Color color_, Shading shading_ = Shading::Lit,
             BlendMode blend_ = BlendMode::Opaque)
        : name(std::move(name_)), color(color_), shading(shading_), blend(blend_) {}

    bool transparent() const { return blend != BlendMode::Opaque; }
};

}  // namespace engine
