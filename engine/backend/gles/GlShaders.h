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

// Compiles and links; throws std::runtime_error with the driver's log.
GLuint BuildProgram(std::string_view name, std::string_view vertex, std::string_view fragment);

}  // namespace engine::gles
