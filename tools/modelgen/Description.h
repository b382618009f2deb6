#pragma once

// Model descriptions: the readable JSON files under tools/modelgen/models/ that the generator turns
// into glTF binaries. A description is a "car" or a "scene" (the strip, the scenery).
//
// Common to both:
//   "palette": a palette file beside the description (without ".json"); parts name its colours.
//   "parts": shapes, each an object with "shape" and "color" and, by shape:
//     "box"       "size" [w, h, l]; optional "top" [w, l] (the top face's size, for tapers) and
//                 "shift" [dx, dz] (the top face's offset)
//     "wedge"     "size" [w, h, l]: a ramp, full height at the back (-Z) and nothing at the front
//     "cylinder"  "radius", "length", optional "radius_end" (a cone), "axis" "x"|"y"|"z" (default
//                 "y"), "segments" (default 12)
//     "extrusion" "profile" [[z, y], ...] (a side-view outline, any simple polygon) pushed across
//                 "width"; optional "top_width" (narrower at the outline's highest point) and
//                 "arches" [[z, y, r], ...] cut into its lowest edge (wheel arches)
//     "digits"    "text" (digits; "{distance}" in a repeated node), "height", "depth": block
//                 digits in seven segments, reading along +X, facing +Z
//     "checker"   "size" [w, h, d] and "cells" [columns, rows]: a board whose two faces (+Z and -Z)
//                 are squares of its two colours in turn
//   and optionally "at" [x, y, z] (the shape's centre), "rotation" [x, y, z] degrees, "mirror"
//   (add a copy reflected to -X; digits keep reading forwards). "color" may be an array: the copies
//   of a repeated node take its colours in turn.
//
// A car:  "kind": "car", "scheme" (the car file whose m_colors fill the palette's scheme colours),
//   "wheels" {radius, width, track, front, rear, optional rear_radius, rear_width, tyre, rim},
//   "top" [x, y, z] (where the camera looks), "exhaust" {at, radius, length, color} (the left pipe's
//   mouth; the right one is its mirror), "body" [parts].
// A scene: "kind": "scene", optional "track" (the track settings: lanes, finish), optional "strip"
//   (the road and its paint, laid out from the track), "nodes" [{name, parts, optional at,
//   repeat {from, to, every} or {z: [...]}, mirror, children}]. A z given as text names a mark of
//   the track: "start" or "finish", optionally followed by +N or -N.
//
// Every error names the file and the field ("body[3].size"), through engine::AssetError.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/modelgen/Math.h"

namespace modelgen {

enum class Shape { Box, Wedge, Cylinder, Extrusion, Digits, Checker };

struct Part {
    std::string field;  // where it stands in its file, for errors
    Shape shape = Shape::Box;
    std::vector<std::string> colors;
    Vec3 at;
    Vec3 rotation;
    bool mirror = false;
    // box, wedge
    Vec3 size;
    std::optional<std::array<float, 2>> top;
    std::array<float, 2> shift{0.0f, 0.0f};
    // cylinder
    float radius = 0.0f;
    float radiusEnd = 0.0f;
    float length = 0.0f;
    char axis = 'y';
    int segments = 12;
    // extrusion
    std::vector<std::array<float, 2>> profile;
    float width = 0.0f;
    float topWidth = 0.0f;
    std::vector<std::array<float, 3>> arches;
    // digits
    std::string text;
    float height = 0.0f;
    float depth = 0.0f;
    // checker
    std::array<int, 2> cells{1, 1};
};

struct Material {
    std::string name;
    std::array<float, 4> rgba{1, 1, 1, 1};
    float metallic = 0.0f;
    float roughness = 0.6f;
    bool emissive = false;
};

// Named colours, already resolved against the car's colour scheme where one applies.
struct Palette {
    std::string file;
    std::vector<Material> materials;
    // Entries that take their colour from a car's scheme, for which the model has none.
    std::vector<std::string> needScheme;
    const Material* Find(const std::string& name) const;
};

struct Wheels {
    float radius = 0.0f;
    float width = 0.0f;
    float track = 0.0f;
    float front = 0.0f;
    float rear = 0.0f;
    float rearRadius = 0.0f;
    float rearWidth = 0.0f;
    std::string tyre = "tyre";
    std::string rim = "rim";
};

struct Exhaust {
    Vec3 at;
    float radius = 0.0f;
    float length = 0.0f;
    std::string color;
};

struct CarDescription {
    Wheels wheels;
    Vec3 top;
    Exhaust exhaust;
    std::vector<Part> body;
};

// The track's layout as the race places it (the game's left-handed frame): lane centres at
// x = first + spacing * lane on the start line z = 0, the finish at z = -finishDistance.
struct Track {
    std::string file;
    int laneCount = 0;
    float laneSpacing = 0.0f;
    float finishDistance = 0.0f;
};

struct Repeat {
    std::vector<float> z;  // every copy's z
};

struct SceneNode {
    std::string field;
    std::string name;
    Vec3 at;
    std::vector<Part> parts;
    std::optional<Repeat> repeat;
    bool mirror = false;
    std::vector<SceneNode> children;
};

struct StripLayout {
    float begin = 0.0f;  // the road's z ends
    float end = 0.0f;
    float margin = 0.0f;  // asphalt beyond the outer lane lines
    float lineWidth = 0.0f;
    float dash = 0.0f;  // dashed dividers between lanes: paint, then gap
    float gap = 0.0f;
    float startLine = 0.0f;  // z of the start line's centre
    float startDepth = 0.0f;
    float finishDepth = 0.0f;   // the checker band's length along the road
    float checker = 0.0f;       // one checker square's side
    float numberHeight = 0.0f;  // painted lane numbers behind the start line
    float numberZ = 0.0f;
    float groundSize = 0.0f;  // the ground plane around the road, square
    std::string asphalt, paint, checkerDark, ground;
};

struct SceneDescription {
    std::optional<Track> track;
    std::optional<StripLayout> strip;
    std::vector<SceneNode> nodes;
};

struct Description {
    std::filesystem::path file;
    std::string name;  // the output's name: the file's stem
    Palette palette;
    std::optional<CarDescription> car;
    std::optional<SceneDescription> scene;
};

// Reads a description; `assets` is the data folder the car schemes and the track are read from.
Description LoadDescription(const std::filesystem::path& file, const std::filesystem::path& assets);

}  // namespace modelgen
