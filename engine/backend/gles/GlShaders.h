#pragma once

#include <GLES3/gl3.h>

#include <string_view>

namespace engine::gles {

// The renderer's programs, GLSL ES 3.00. Attribute locations are fixed (see kAttribute...).
inline constexpr GLuint kAttributePosition = 0;
inline constexpr GLuint kAttributeNormal = 1;
inline constexpr GLuint kAttributeColor = 2;
inline constexpr GLuint kAttributeUv = 3;

// Surfaces: colour × vertex colour × texture, optionally Lambert-lit by one directional light over the
// ambient, then mixed towards the fog colour by distance.
extern const std::string_view kSurfaceVertex;
extern const std::string_view kSurfaceFragment;
// The sky gradient, drawn as one triangle over the viewport at the far plane.
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;

// UI quads (UiVertex): colour times the texture where the vertex asks for it, then blended towards its
// luminance (0.299, 0.587, 0.114) by the vertex's grayscale. Attributes: position 0, uv 1, colour 2,
// grayscale and textured 3.
extern const std::string_view kUiVertex;
extern const std::string_view kUiFragment;

// Compiles and links; throws std::runtime_error with the driver's log.
GLuint BuildProgram(std::string_view name, std::string_view vertex, std::string_view fragment);

}  // namespace engine::gles
