/*
 * Reads a JSON model description, with the palette, colour scheme and track files it names, and
 * returns it as a checked Description that BuildModel can turn into geometry. LoadDescription
 * drives the work: the kind comes first, then the scheme, the palette that may draw on it, and
 * last the car or the scene. Colour names are checked against the loaded palette and track marks
 * against the loaded track, so those two must be ready before parts, nodes or the strip are read.
 * The readers throw FieldError with a path relative to their own object, Within puts the enclosing
 * field in front as the error travels up, and the outermost handler adds the file name as an
 * AssetError.
 */
#include "tools/modelgen/Description.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"

namespace modelgen {

namespace {

using Json = nlohmann::json;
using engine::asset::FieldError;
using engine::asset::Read;
using engine::asset::ReadOptional;
using engine::asset::Within;

// Opened in binary so the parser gets the file's bytes without newline translation. Failure names
// this file directly: a FieldError thrown from here could be caught in LoadDescription and blamed
// on the description that merely refers to the file.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw engine::AssetError(file.string(), "", "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A typo in an optional field would otherwise pass silently as its default.
void OnlyFields(const Json& node, std::initializer_list<std::string_view> allowed) {
    // Tested before the loop because items() also walks arrays, handing out indices as keys; an
    // array would then be reported as an unknown field "0" instead of a wrong type.
    if (!node.is_object()) {
        engine::asset::ThrowWrongType(node, "an object");
    }
    for (const auto& [key, value] : node.items()) {
        bool known = false;
        for (std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            std::string names;
            for (std::string_view name : allowed) {
                names += names.empty() ? "" : ", ";
                names += name;
            }
            throw FieldError(key, fmt::format("unknown field; this object takes {}", names));
        }
    }
}

Vec3 ToVec3(const std::array<float, 3>& a) {
    return {a[0], a[1], a[2]};
}

// The fallback goes into the array first, so it is what comes back when the field is absent.
Vec3 ReadVec3(const Json& node, std::string_view name, Vec3 fallback = {}) {
    std::array<float, 3> value{fallback.x, fallback.y, fallback.z};
    ReadOptional(node, name, value);
    return ToVec3(value);
}

Vec3 RequireVec3(const Json& node, std::string_view name) {
    std::array<float, 3> value{};
    Read(node, name, value);
    return ToVec3(value);
}

// The comparison is negated so that NaN, for which each comparison is false, is rejected along
// with zero and negative values; infinity needs the separate test.
float Positive(const Json& node, std::string_view name) {
    float value = 0.0f;
    Read(node, name, value);
    if (!(value > 0.0f) || !std::isfinite(value)) {
        throw FieldError(std::string(name), fmt::format("must be greater than 0, found {}", value));
    }
    return value;
}

// The fallback is returned unchecked. Callers pass a value that has already been through Positive,
// so the field that supplies it has to be read first.
float OptionalPositive(const Json& node, std::string_view name, float fallback) {
    return node.contains(std::string(name)) ? Positive(node, name) : fallback;
}

void RequirePositive(Vec3 v, std::string_view name) {
    if (!(v.x > 0.0f && v.y > 0.0f && v.z > 0.0f)) {
        throw FieldError(std::string(name),
                         fmt::format("every size must be greater than 0, found [{}, {}, {}]", v.x, v.y, v.z));
    }
}

// Passes silently if the palette holds the colour; otherwise it throws against the given field,
// which is relative to whatever Within encloses the call.
void RequireColor(const Palette& palette, const std::string& color, const std::string& field) {
    if (palette.Find(color) != nullptr) {
        return;
    }
    // LoadPalette files an entry either under materials or under needScheme. A name found here is
    // therefore spelt correctly and only lacks a scheme, which deserves a different message from
    // an unknown colour.
    for (const std::string& name : palette.needScheme) {
        if (name == color) {
            throw FieldError(field,
                             fmt::format("colour '{}' comes from a car's colour scheme, and this model "
                                         "names no \"scheme\"",
                                         color));
        }
    }
    std::string names;
    for (const Material& material : palette.materials) {
        names += names.empty() ? "" : ", ";
        names += material.name;
    }
    throw FieldError(field, fmt::format("unknown colour '{}'; {} has {}", color, palette.file, names));
}

// ---- palette --------------------------------------------------------------------------------

Palette LoadPalette(const std::filesystem::path& file, const std::optional<engine::SettingsAsset>& scheme) {
    const auto asset = engine::SettingsAsset::Parse(ReadText(file), file.string());
    Palette palette;
    palette.file = file.filename().string();
    // The palette has its own handler because it is loaded inside LoadDescription's try block;
    // without it a bad palette entry would be reported as a fault in the description file.
    try {
        if (!asset.json().is_object()) {
            engine::asset::ThrowWrongType(asset.json(), "an object of named colours");
        }
        for (const auto& [name, entry] : asset.json().items()) {
            // The structured bindings are captured through initialisers, since C++17 lambdas
            // cannot capture them directly. The returned 0 is not used.
            Within(name, [&, &entryName = name, &node = entry] {
                OnlyFields(node, {"rgba", "scheme", "metallic", "roughness", "emissive"});
                Material material;
                material.name = entryName;
                std::string schemeField;
                // A scheme reference takes precedence: when it is present, rgba is not read even
                // if the entry has both. Metallic, roughness and emissive still come from the
                // palette entry in either case.
                if (ReadOptional(node, "scheme", schemeField)) {
                    if (!scheme) {
                        // One palette can serve descriptions with and without a scheme. The entry
                        // is only remembered by name here, and loading fails later, in
                        // RequireColor, if something uses it.
                        palette.needScheme.push_back(entryName);
                        return 0;
                    }
                    material.rgba = scheme->Get<std::array<float, 4>>("m_colors." + schemeField);
                } else {
                    Read(node, "rgba", material.rgba);
                }
                // Runs after both branches, so colours taken from the scheme file are held to the
                // same range as those written in the palette.
                for (std::size_t i = 0; i < 4; ++i) {
                    if (!(material.rgba[i] >= 0.0f && material.rgba[i] <= 1.0f)) {
                        throw FieldError("rgba", "every channel lies in 0...1");
                    }
                }
                ReadOptional(node, "metallic", material.metallic);
                ReadOptional(node, "roughness", material.roughness);
                ReadOptional(node, "emissive", material.emissive);
                palette.materials.push_back(material);
                return 0;
            });
        }
    } catch (const FieldError& error) {
        throw engine::AssetError(asset.file(), error.path(), error.problem());
    }
    return palette;
}

// ---- parts ----------------------------------------------------------------------------------

Part ReadPart(const Json& node, const Palette& palette) {
    // The shape is read first because it decides which other fields are legal. Unknown fields are
    // then rejected, the colours and the common fields are read, and the switch at the end reads
    // what belongs to the one shape.
    std::string shape;
    Read(node, "shape", shape);
    Part part;
    // These fields are common to the shapes, and each branch below appends its own. The list is
    // built at run time, which is why OnlyFields, with its fixed initializer list, is not used for
    // parts.
    std::vector<std::string_view> fields{"shape", "color", "at", "rotation", "mirror"};
    if (shape == "box" || shape == "wedge") {
        part.shape = shape == "box" ? Shape::Box : Shape::Wedge;
        fields.insert(fields.end(), {"size"});
        if (shape == "box") {
            fields.insert(fields.end(), {"top", "shift"});
        }
    } else if (shape == "cylinder") {
        part.shape = Shape::Cylinder;
        fields.insert(fields.end(), {"radius", "radius_end", "length", "axis", "segments"});
    } else if (shape == "extrusion") {
        part.shape = Shape::Extrusion;
        fields.insert(fields.end(), {"profile", "width", "top_width", "arches"});
    } else if (shape == "digits") {
        part.shape = Shape::Digits;
        fields.insert(fields.end(), {"text", "height", "depth"});
    } else if (shape == "checker") {
        part.shape = Shape::Checker;
        fields.insert(fields.end(), {"size", "cells"});
    } else {
        throw FieldError("shape",
                         fmt::format("unknown shape '{}'; one of box, wedge, cylinder, extrusion, digits, "
                                     "checker",
                                     shape));
    }
    for (const auto& [key, value] : node.items()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end()) {
            std::string names;
            for (std::string_view name : fields) {
                names += names.empty() ? "" : ", ";
                names += name;
            }
            throw FieldError(key, fmt::format("unknown field for a {}; it takes {}", shape, names));
        }
    }
    // The contains test must stay in front: operator[] on a const Json has undefined behaviour for
    // a missing key. A missing colour goes to the else branch, where Read deals with it.
    if (node.contains("color") && node["color"].is_array()) {
        Read(node, "color", part.colors);
        if (part.colors.empty()) {
            throw FieldError("color", "an array of colours needs at least one");
        }
    } else {
        std::string color;
        Read(node, "color", color);
        part.colors.push_back(color);
    }
    // The error path follows the way the colour was written. A plain string is reported as
    // "color", while an unknown second name in ["paint", "chrome"] is reported as "color[1]", and
    // a one-element array still gets "color[0]".
    for (std::size_t i = 0; i < part.colors.size(); ++i) {
        RequireColor(
            palette, part.colors[i],
            part.colors.size() == 1 && !node["color"].is_array() ? "color" : fmt::format("color[{}]", i));
    }
    part.at = ReadVec3(node, "at");
    part.rotation = ReadVec3(node, "rotation");
    ReadOptional(node, "mirror", part.mirror);
    switch (part.shape) {
        case Shape::Box:
        case Shape::Wedge:
            part.size = RequireVec3(node, "size");
            RequirePositive(part.size, "size");
            // A wedge never gets past the field check with top or shift, so these two reads only
            // find something for a box. Zero is accepted here, unlike in size, which lets the top
            // face shrink to nothing either way.
            if (std::array<float, 2> top{}; ReadOptional(node, "top", top)) {
                if (top[0] < 0.0f || top[1] < 0.0f) {
                    throw FieldError("top", "the top face's sizes are 0 or more");
                }
                part.top = top;
            }
            ReadOptional(node, "shift", part.shift);
            break;
        case Shape::Cylinder: {
            part.radius = Positive(node, "radius");
            // Without radius_end both ends share one radius, giving a straight cylinder; the
            // radius has to be read beforehand.
            part.radiusEnd = node.contains("radius_end") ? Positive(node, "radius_end") : part.radius;
            part.length = Positive(node, "length");
            std::string axis = "y";
            ReadOptional(node, "axis", axis);
            // The whole string is compared, so an empty or longer value is turned away before its
            // first character is taken as the axis.
            if (axis != "x" && axis != "y" && axis != "z") {
                throw FieldError("axis", fmt::format("one of \"x\", \"y\", \"z\", found \"{}\"", axis));
            }
            part.axis = axis[0];
            ReadOptional(node, "segments", part.segments);
            // The default segment count goes through this check too when the field is absent.
            if (part.segments < 3 || part.segments > 64) {
                throw FieldError("segments", fmt::format("from 3 to 64, found {}", part.segments));
            }
            break;
        }
        case Shape::Extrusion:
            Read(node, "profile", part.profile);
            if (part.profile.size() < 3) {
                throw FieldError("profile", "an outline needs at least 3 points");
            }
            part.width = Positive(node, "width");
            part.topWidth = OptionalPositive(node, "top_width", part.width);
            ReadOptional(node, "arches", part.arches);
            for (std::size_t i = 0; i < part.arches.size(); ++i) {
                // The third number of an arch is its radius. The path points at that very number,
                // so a bad second arch is reported as "arches[1][2]".
                if (!(part.arches[i][2] > 0.0f)) {
                    throw FieldError(fmt::format("arches[{}][2]", i),
                                     "an arch's radius must be greater than 0");
                }
            }
            break;
        case Shape::Digits:
            Read(node, "text", part.text);
            for (char c : part.text) {
                // The placeholder is exempt only when it is the entire text. "-100" passes, "1.5"
                // fails at the point, and "5{distance}" fails at the brace.
                if ((c < '0' || c > '9') && c != '-' && part.text != "{distance}") {
                    throw FieldError(
                        "text",
                        fmt::format("digits and '-' only, or \"{{distance}}\"; found \"{}\"", part.text));
                }
            }
            part.height = Positive(node, "height");
            part.depth = Positive(node, "depth");
            break;
        case Shape::Checker:
            part.size = RequireVec3(node, "size");
            RequirePositive(part.size, "size");
            Read(node, "cells", part.cells);
            // Each count is tested before the product, because two negative counts such as -2 and
            // -3 would multiply to an acceptable 6. 64 by 64 is exactly 4096 and passes; 65 by 64
            // is 4160 and does not.
            if (part.cells[0] < 1 || part.cells[1] < 1 || part.cells[0] * part.cells[1] > 4096) {
                throw FieldError("cells", "1 to 4096 cells, at least one each way");
            }
            if (part.colors.size() != 2) {
                throw FieldError("color", "a checker takes two colours, as [\"paint\", \"checker\"]");
            }
            break;
    }
    return part;
}

// The prefix is the path from the document's root to the object that holds the array; it is empty
// for a car's body, which sits at the root.
std::vector<Part> ReadParts(const Json& node, std::string_view name, const Palette& palette,
                            std::string prefix) {
    const auto it = node.find(std::string(name));
    if (it == node.end()) {
        throw FieldError(std::string(name), "missing, expected an array of parts");
    }
    if (!it->is_array()) {
        engine::asset::ThrowWrongType(*it, "an array of parts");
    }
    std::vector<Part> parts;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string index = fmt::format("[{}]", i);
        parts.push_back(Within(std::string(name) + index, [&] { return ReadPart((*it)[i], palette); }));
        // Within only helps with errors thrown while reading. The part keeps its full path, for
        // example nodes[2] joined with parts[0], so that it can still be traced to its place in
        // the description afterwards.
        parts.back().field = engine::asset::JoinPath(prefix, std::string(name) + index);
    }
    return parts;
}

// ---- car ------------------------------------------------------------------------------------

CarDescription ReadCar(const Json& root, const Palette& palette) {
    // Includes kind, palette and scheme, which LoadDescription has already read from this same
    // object; leaving them out would reject every car.
    OnlyFields(root, {"kind", "palette", "scheme", "wheels", "top", "exhaust", "body"});
    CarDescription car;
    if (!root.contains("wheels")) {
        throw FieldError("wheels", "missing, expected an object");
    }
    Within("wheels", [&] {
        const Json& w = root.at("wheels");
        OnlyFields(w,
                   {"radius", "width", "track", "front", "rear", "rear_radius", "rear_width", "tyre", "rim"});
        car.wheels.radius = Positive(w, "radius");
        car.wheels.width = Positive(w, "width");
        car.wheels.track = Positive(w, "track");
        Read(w, "front", car.wheels.front);
        Read(w, "rear", car.wheels.rear);
        // The car faces +Z, so a front axle at 1.3 and a rear one at -1.2 pass, while swapped or
        // equal values are refused.
        if (!(car.wheels.front > car.wheels.rear)) {
            throw FieldError("front", "the front axle lies ahead of the rear one (a greater z)");
        }
        car.wheels.rearRadius = OptionalPositive(w, "rear_radius", car.wheels.radius);
        car.wheels.rearWidth = OptionalPositive(w, "rear_width", car.wheels.width);
        // The names are checked whether or not the description gives them, so a palette without
        // the default tyre or rim colour fails here.
        ReadOptional(w, "tyre", car.wheels.tyre);
        ReadOptional(w, "rim", car.wheels.rim);
        RequireColor(palette, car.wheels.tyre, "tyre");
        RequireColor(palette, car.wheels.rim, "rim");
        return 0;
    });
    car.top = RequireVec3(root, "top");
    // The missing case is thrown inside Within with an empty name, because Within already supplies
    // "exhaust".
    Within("exhaust", [&] {
        if (!root.contains("exhaust")) {
            throw FieldError("", "missing, expected an object");
        }
        const Json& e = root.at("exhaust");
        OnlyFields(e, {"at", "radius", "length", "color"});
        car.exhaust.at = RequireVec3(e, "at");
        // BuildCar makes the right pipe by negating x: 0.4 gives pipes at 0.4 and -0.4. At x = 0
        // the two would coincide, and a negative x would swap left and right.
        if (!(car.exhaust.at.x > 0.0f)) {
            throw FieldError("at",
                             "the left pipe stands at x > 0 (the car's left); the right one is its mirror");
        }
        car.exhaust.radius = Positive(e, "radius");
        car.exhaust.length = Positive(e, "length");
        Read(e, "color", car.exhaust.color);
        RequireColor(palette, car.exhaust.color, "color");
        return 0;
    });
    car.body = ReadParts(root, "body", palette, "");
    return car;
}

// ---- scene ----------------------------------------------------------------------------------

float ReadZ(const Json& value, const std::optional<Track>& track) {
    // A plain number is taken as it stands and needs no track; only the named marks do.
    if (value.is_number()) {
        return value.get<float>();
    }
    if (!value.is_string()) {
        engine::asset::ThrowWrongType(value, "a number or a track mark (\"start\", \"finish-20\")");
    }
    const std::string text = value.get<std::string>();
    std::string_view mark = text;
    float offset = 0.0f;
    // The sign stays with the number, so stof returns a signed offset, and a mark without one
    // keeps offset 0. The view is taken from text, which outlives it, and not from a temporary
    // substring.
    if (const auto sign = text.find_first_of("+-"); sign != std::string::npos) {
        mark = std::string_view(text).substr(0, sign);
        try {
            std::size_t used = 0;
            offset = std::stof(text.substr(sign), &used);
            // stof stops at the first character it cannot use: for "finish-20m" it consumes 3 of
            // the 4 characters in "-20m". The throw lands in the handler just below, together with
            // stof's own errors for "finish-" or a number out of range.
            if (used != text.size() - sign) {
                throw std::invalid_argument("trailing text");
            }
        } catch (const std::exception&) {
            throw FieldError("",
                             fmt::format("\"{}\": a mark's offset is a number, as in \"finish-20\"", text));
        }
    }
    if (mark != "start" && mark != "finish") {
        throw FieldError("", fmt::format("\"{}\": the track marks are \"start\" and \"finish\"", text));
    }
    if (!track) {
        throw FieldError(
            "", fmt::format("\"{}\" names a track mark, and this description names no \"track\"", text));
    }
    // The race runs towards -Z from the start at 0. With a finish distance of 400, "finish-20" is
    // -400 - 20 = -420, which lies 20 beyond the finish, and "start+5" is 5 behind the start.
    return (mark == "start" ? 0.0f : -track->finishDistance) + offset;
}

float ReadZField(const Json& node, std::string_view name, const std::optional<Track>& track) {
    const auto it = node.find(std::string(name));
    if (it == node.end()) {
        throw FieldError(std::string(name), "missing, expected a number or a track mark");
    }
    // ReadZ does not know which field it is reading and throws with an empty name; Within adds it
    // here.
    return Within(name, [&] { return ReadZ(*it, track); });
}

Track LoadTrack(const std::filesystem::path& file) {
    const auto asset = engine::SettingsAsset::Parse(ReadText(file), file.string());
    Track track;
    track.file = file.string();
    track.laneCount = asset.Get<int>("m_laneCount");
    track.laneSpacing = asset.Get<float>("m_laneSpacing");
    track.finishDistance = asset.Get<float>("m_finishDistance");
    // Errors about the track's values are thrown as AssetError with the track's own file, since
    // LoadDescription would attach the description's name to a FieldError.
    if (track.laneCount < 1 || track.laneCount > 16) {
        throw engine::AssetError(track.file, "m_laneCount", "a track has 1 to 16 lanes");
    }
    if (!(track.laneSpacing > 0.0f)) {
        throw engine::AssetError(track.file, "m_laneSpacing", "must be greater than 0");
    }
    if (!(track.finishDistance > 0.0f)) {
        throw engine::AssetError(track.file, "m_finishDistance", "must be greater than 0");
    }
    return track;
}

// Calls itself for children. The field argument is the node's path from the root and is stored in
// the node, while errors thrown during reading get their path from the nested Within calls.
SceneNode ReadSceneNode(const Json& node, const Palette& palette, const std::optional<Track>& track,
                        const std::string& field) {
    OnlyFields(node, {"name", "at", "parts", "repeat", "mirror", "children"});
    SceneNode scene;
    scene.field = field;
    Read(node, "name", scene.name);
    if (scene.name.empty()) {
        throw FieldError("name", "a node needs a name");
    }
    scene.at = ReadVec3(node, "at");
    ReadOptional(node, "mirror", scene.mirror);
    // Parts are optional for a node, unlike a car's body, so a node may exist only to group its
    // children.
    if (node.contains("parts")) {
        scene.parts = ReadParts(node, "parts", palette, field);
    }
    if (node.contains("repeat")) {
        Within("repeat", [&] {
            const Json& r = node.at("repeat");
            Repeat repeat;
            // Two forms are accepted: a list of z values, or a range. Anything without a "z",
            // including a value that is not an object, goes to the range branch, where OnlyFields
            // rejects what does not fit. Mixing "z" with "from" fails as well.
            if (r.is_object() && r.contains("z")) {
                OnlyFields(r, {"z"});
                const Json& list = r.at("z");
                if (!list.is_array() || list.empty()) {
                    throw FieldError("z", "an array of at least one z");
                }
                for (std::size_t i = 0; i < list.size(); ++i) {
                    repeat.z.push_back(
                        Within(fmt::format("z[{}]", i), [&] { return ReadZ(list[i], track); }));
                }
            } else {
                OnlyFields(r, {"from", "to", "every"});
                const float from = ReadZField(r, "from", track);
                const float to = ReadZField(r, "to", track);
                const float every = Positive(r, "every");
                // The spacing is given as a positive number; the order of from and to sets the
                // direction.
                const float step = to >= from ? every : -every;
                // Both ends count: from 0 to -100 every 25 gives 100 / 25 + 1 = 5 copies, the last
                // at -100. From 0 to 10 every 4 gives 3, at 0, 4 and 8. The small addition keeps
                // the last copy when rounding leaves the quotient just under a whole number, and
                // equal ends give one copy.
                const auto count = static_cast<int>(std::floor(std::fabs(to - from) / every + 1e-4f)) + 1;
                if (count > 2000) {
                    throw FieldError("every", fmt::format("{} copies; at most 2000", count));
                }
                for (int i = 0; i < count; ++i) {
                    // Multiplied from the start each time instead of summed, so rounding errors do
                    // not build up along a long row.
                    repeat.z.push_back(from + step * static_cast<float>(i));
                }
            }
            // BuildSceneNode treats an unset repeat as a single copy at 0. The values are offsets
            // inside the node, added to its own at.z, so a "finish" mark falls on the finish only
            // when at.z is 0.
            scene.repeat = repeat;
            return 0;
        });
    }
    if (node.contains("children")) {
        const Json& children = node.at("children");
        if (!children.is_array()) {
            throw FieldError("children", "expected an array of nodes");
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            const std::string part = fmt::format("children[{}]", i);
            // Within gets the path relative to this node, because the outer calls add the rest,
            // whereas the child itself is handed the full path to store.
            scene.children.push_back(Within(part, [&] {
                return ReadSceneNode(children[i], palette, track, engine::asset::JoinPath(field, part));
            }));
        }
    }
    return scene;
}

StripLayout ReadStrip(const Json& node, const Palette& palette, const std::optional<Track>& track) {
    // BuildModel dereferences the track whenever a strip is set, and this check is what guarantees
    // that there is one.
    if (!track) {
        throw FieldError("", "the strip is laid out from a track; name one in \"track\"");
    }
    OnlyFields(node, {"begin", "end", "margin", "line_width", "dash", "gap", "start_line", "start_depth",
                      "finish_depth", "checker", "number_height", "number_z", "ground_size", "asphalt",
                      "paint", "checker_dark", "ground"});
    StripLayout strip;
    strip.begin = ReadZField(node, "begin", track);
    strip.end = ReadZField(node, "end", track);
    // The road runs from a larger z to a smaller one. With a finish distance of 400, begin 30 and
    // end -480 pass, but an end of -400 stops level with the finish and fails.
    if (!(strip.begin > 0.0f && strip.end < -track->finishDistance)) {
        throw FieldError("end", "the road runs from behind the start (begin > 0) to beyond the finish");
    }
    strip.margin = Positive(node, "margin");
    strip.lineWidth = Positive(node, "line_width");
    // BuildStrip divides by dash + gap and steps by it when it lays the lane dashes, so a sum of
    // zero would never finish.
    strip.dash = Positive(node, "dash");
    strip.gap = Positive(node, "gap");
    strip.startLine = ReadZField(node, "start_line", track);
    strip.startDepth = Positive(node, "start_depth");
    strip.finishDepth = Positive(node, "finish_depth");
    // Also a divisor in BuildStrip, which fits a whole number of cells to the finish band, so the
    // cells drawn may differ slightly from this size.
    strip.checker = Positive(node, "checker");
    strip.numberHeight = Positive(node, "number_height");
    strip.numberZ = ReadZField(node, "number_z", track);
    strip.groundSize = Positive(node, "ground_size");
    // The ground is a square centred on the road's middle. A road from 30 to -480 is 510 long and
    // needs a size of at least 1020, which reaches 510 each way from the middle and so 255 past
    // each end.
    if (strip.groundSize < 2.0f * (strip.begin - strip.end)) {
        throw FieldError("ground_size",
                         "the ground reaches past both ends of the road: at least twice its length");
    }
    Read(node, "ground", strip.ground);
    RequireColor(palette, strip.ground, "ground");
    Read(node, "asphalt", strip.asphalt);
    Read(node, "paint", strip.paint);
    Read(node, "checker_dark", strip.checkerDark);
    RequireColor(palette, strip.asphalt, "asphalt");
    RequireColor(palette, strip.paint, "paint");
    RequireColor(palette, strip.checkerDark, "checker_dark");
    return strip;
}

}  // namespace

// Returns a pointer into the materials vector, valid only while the palette lives and its vector
// is not changed, or nullptr for an unknown name.
const Material* Palette::Find(const std::string& name) const {
    for (const Material& material : materials) {
        if (material.name == name) {
            return &material;
        }
    }
    return nullptr;
}

Description LoadDescription(const std::filesystem::path& file, const std::filesystem::path& assets) {
    const auto asset = engine::SettingsAsset::Parse(ReadText(file), file.string());
    Description description;
    description.file = file;
    // The file name without its extension becomes the name of a scene's root node; a car's root
    // has a fixed name.
    description.name = file.stem().string();
    const Json& root = asset.json();
    try {
        if (!root.is_object()) {
            engine::asset::ThrowWrongType(root, "an object");
        }
        std::string kind;
        Read(root, "kind", kind);
        if (kind != "car" && kind != "scene") {
            throw FieldError("kind", fmt::format("\"car\" or \"scene\", found \"{}\"", kind));
        }
        std::optional<engine::SettingsAsset> scheme;
        // Scheme and track names are paths under the assets folder, so "Cars/Car01" means
        // Cars/Car01.json there, while the palette is looked up beside the description. A scene
        // may leave the scheme out, a car may not.
        if (std::string schemeName; ReadOptional(root, "scheme", schemeName)) {
            const auto schemeFile = assets / (schemeName + ".json");
            scheme = engine::SettingsAsset::Parse(ReadText(schemeFile), schemeFile.string());
        } else if (kind == "car") {
            throw FieldError("scheme",
                             "missing: a car takes its colours from its car file, as \"Cars/Car01\"");
        }
        std::string paletteName;
        Read(root, "palette", paletteName);
        description.palette = LoadPalette(file.parent_path() / (paletteName + ".json"), scheme);
        if (kind == "car") {
            description.car = ReadCar(root, description.palette);
        } else {
            // Checked here for scenes only, as ReadCar does the same with a car's own list.
            OnlyFields(root, {"kind", "palette", "scheme", "track", "strip", "nodes"});
            SceneDescription scene;
            // The track comes before the strip and the nodes, because both may place things by its
            // marks.
            if (std::string trackName; ReadOptional(root, "track", trackName)) {
                scene.track = LoadTrack(assets / (trackName + ".json"));
            }
            if (root.contains("strip")) {
                scene.strip = Within(
                    "strip", [&] { return ReadStrip(root.at("strip"), description.palette, scene.track); });
            }
            // The array is required even when a strip supplies all the geometry, but it may be
            // empty.
            const auto nodes = root.find("nodes");
            if (nodes == root.end() || !nodes->is_array()) {
                throw FieldError("nodes", "missing, expected an array of nodes");
            }
            for (std::size_t i = 0; i < nodes->size(); ++i) {
                const std::string field = fmt::format("nodes[{}]", i);
                scene.nodes.push_back(Within(field, [&] {
                    return ReadSceneNode((*nodes)[i], description.palette, scene.track, field);
                }));
            }
            // Exactly one of car and scene is set on return. BuildModel depends on this: it tests
            // car and otherwise dereferences scene.
            description.scene = std::move(scene);
        }
    } catch (const FieldError& error) {
        throw engine::AssetError(file.string(), error.path(), error.problem());
    }
    return description;
}

}  // namespace modelgen
