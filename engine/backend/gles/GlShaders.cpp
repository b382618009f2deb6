/*
 * Holds the GLSL ES 3.00 sources for the surfaces, the sky and the UI, and turns a vertex and
 * fragment pair into a linked program. BuildProgram compiles both stages through Compile, links
 * them and returns a program name that the caller must delete. A failure at any of these steps
 * releases the objects made so far and throws with the driver's log. Attribute locations in the
 * sources must agree with the vertex arrays set up elsewhere, and uniforms are looked up by name,
 * so a rename here has to be matched there.
 */
#include "engine/backend/gles/GlShaders.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace engine::gles {

// The normal matrix can change a normal's length, so v_normal is not unit length here; the
// fragment stage normalizes it after interpolation.
const std::string_view kSurfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform vec3 u_cameraPosition;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
// From the camera to the point: interpolates exactly, so the fragment's own distance is its length
// (interpolating lengths would fog the near middle of a long triangle like its far corners).
out vec3 v_fromCamera;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normalMatrix * a_normal;
    v_color = a_color;
    v_uv = a_uv;
    v_fromCamera = world.xyz - u_cameraPosition;
    gl_Position = u_viewProjection * world;
}
)";

// u_lightDirection is the way the light travels, hence the minus in the diffuse term, and it must
// be unit length for that term to stay within 0 to 1. The normal is flipped on back faces, so
// lighting depends on the winding chosen with glFrontFace. With fog from 10 to 50, a point 30 away
// gets f = (30 - 10) / 40 = 0.5; the 0.0001 floor avoids a division by zero when start equals end.
const std::string_view kSurfaceFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_fromCamera;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform float u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_fog;  // start, end, on
uniform vec3 u_fogColor;
out vec4 o_color;
void main() {
    vec4 base = u_color * v_color * texture(u_texture, v_uv);
    vec3 rgb = base.rgb;
    if (u_lit > 0.5) {
        vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
        float diffuse = max(dot(n, -u_lightDirection), 0.0);
        rgb = base.rgb * (u_ambient + u_lightColor * diffuse);
    }
    if (u_fog.z > 0.5) {
        float f = clamp((length(v_fromCamera) - u_fog.x) / max(u_fog.y - u_fog.x, 0.0001), 0.0, 1.0);
        rgb = mix(rgb, u_fogColor, f);
    }
    o_color = vec4(rgb, base.a);
}
)";

const std::string_view kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
    // One triangle covering the viewport: (-1, -1), (3, -1), (-1, 3).
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected onto the far plane to get its view direction. The exponent shapes the
// gradient by height: direction.y = 0.25 with exponent 0.5 gives t = 0.5, half way from the
// horizon colour to the top colour.
const std::string_view kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inverseViewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_exponent;
out vec4 o_color;
void main() {
    vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - u_cameraPosition);
    float t = pow(abs(direction.y), u_exponent);
    vec3 rgb = direction.y >= 0.0 ? mix(u_horizon, u_top, t) : mix(u_horizon, u_bottom, t);
    o_color = vec4(rgb, 1.0);
}
)";

const std::string_view kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_look;  // grayscale, textured
uniform mat4 u_drawToClip;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_look;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_look = a_look;
    gl_Position = u_drawToClip * vec4(a_position, 0.0, 1.0);
}
)";

// With v_look.y at 0 the texel becomes plain white, so the vertex colour passes through whatever
// texture is bound.
const std::string_view kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec2 v_look;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 texel = mix(vec4(1.0), texture(u_texture, v_uv), v_look.y);
    vec4 color = v_color * texel;
    float luminance = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    o_color = vec4(mix(color.rgb, vec3(luminance), v_look.x), color.a);
}
)";

namespace {

// The caller owns the returned shader; on failure it is deleted before the throw.
GLuint Compile(std::string_view name, GLenum stage, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    // The explicit length is needed because a string_view need not end in a null character.
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint size = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
        // The reported size counts the terminator. At least one zeroed character is kept, so an
        // empty log still reads as an empty string.
        std::vector<GLchar> log(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error("The " + std::string(name) +
                                 (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + std::string(log.data()));
    }
    return shader;
}

}  // namespace

GLuint BuildProgram(std::string_view name, std::string_view vertex, std::string_view fragment) {
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = 0;
    try {
        fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        // The vertex shader has no owner but this function, so it would leak if the fragment stage
        // threw.
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion and goes away with the program, so both
    // can be released here whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint size = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
        std::vector<GLchar> log(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteProgram(program);
        throw std::runtime_error("The " + std::string(name) +
                                 " program does not link: " + std::string(log.data()));
    }
    return program;
}

}  // namespace engine::gles
