/*
 * Builds the faces of a described part in the part's own frame and hands them on through a
 * callback, so the shape builders know nothing of the mesh. AddPart makes that callback: it moves
 * the points by the part's own transform, then by the placement, and adds the polygon to the mesh
 * under a colour. Beside the points goes a rough outward direction, which need not be of unit
 * length and which tells the outside where the order of the points does not. Extruded outlines
 * first get their arches cut in and are then tested for crossings, before any polygon is emitted.
 */
#include "tools/modelgen/Shapes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/resources/AssetRead.h"

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// A polygon in the part's local frame and the side it faces.
using Emit = std::function<void(const std::vector<Vec3>&, Vec3)>;

// Bottom rectangle w x l at y = -h/2; top rectangle (top) at y = +h/2, moved by shift.
void Box(const Emit& emit, Vec3 size, std::array<float, 2> top, std::array<float, 2> shift) {
    const float w = 0.5f * size.x, h = 0.5f * size.y, l = 0.5f * size.z;
    const float tw = 0.5f * top[0], tl = 0.5f * top[1];
    const auto b = [&](float sx, float sz) { return Vec3{sx * w, -h, sz * l}; };
    const auto t = [&](float sx, float sz) { return Vec3{shift[0] + sx * tw, h, shift[1] + sz * tl}; };
    // Bottom and top list their corners in the same order though they face opposite ways, so the
    // order does not tell the outside; the vector passed with them does. The side faces keep a
    // straight axis as their hint even when a smaller or shifted top makes them lean.
    emit({b(-1, -1), b(1, -1), b(1, 1), b(-1, 1)}, {0, -1, 0});
    emit({t(-1, -1), t(1, -1), t(1, 1), t(-1, 1)}, {0, 1, 0});
    emit({b(-1, 1), b(1, 1), t(1, 1), t(-1, 1)}, {0, 0, 1});
    emit({b(-1, -1), b(1, -1), t(1, -1), t(-1, -1)}, {0, 0, -1});
    emit({b(1, -1), b(1, 1), t(1, 1), t(1, -1)}, {1, 0, 0});
    emit({b(-1, -1), b(-1, 1), t(-1, 1), t(-1, -1)}, {-1, 0, 0});
}

void Cylinder(const Emit& emit, float r0, float r1, float length, int segments, char axis) {
    // Built along Y, then the axes swapped; a swap mirrors, which the facing hints absorb.
    const auto place = [axis](Vec3 p) {
        // For 'x' the r0 end lands at -X and for 'z' at -Z; any other letter leaves the body along
        // Y.
        return axis == 'x' ? Vec3{p.y, p.x, p.z} : axis == 'z' ? Vec3{p.x, p.z, p.y} : p;
    };
    const float h = 0.5f * length;
    std::vector<Vec3> bottom, top;
    for (int i = 0; i < segments; ++i) {
        // Half a segment turned, so a wheel or a post stands on a flat rather than on a corner.
        const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        bottom.push_back(place({r0 * std::cos(a), -h, r0 * std::sin(a)}));
        top.push_back(place({r1 * std::cos(a), h, r1 * std::sin(a)}));
    }
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        // The side between two corners faces the angle midway between them: with 8 segments the
        // first two corners stand at 22.5 and 67.5 degrees and the face looks towards 45. The hint
        // ignores the slope that differing radii give.
        const float a = 2.0f * kPi * (static_cast<float>(i) + 1.0f) / static_cast<float>(segments);
        emit({bottom[i], bottom[j], top[j], top[i]}, place({std::cos(a), 0, std::sin(a)}));
    }
    emit(bottom, place({0, -1, 0}));
    emit(top, place({0, 1, 0}));
}

// Cuts each arch into the profile's lowest edges; the arch's ends lie on that edge.
std::vector<std::array<float, 2>> WithArches(const Part& part) {
    std::vector<std::array<float, 2>> profile = part.profile;
    if (part.arches.empty()) {
        return profile;
    }
    float low = profile[0][1];
    for (const auto& p : profile) {
        low = std::min(low, p[1]);
    }
    std::vector<bool> used(part.arches.size(), false);
    std::vector<std::array<float, 2>> out;
    // Points are (z, y) pairs. Each corner is copied in order, and the arches of the edge that
    // starts there follow it, so the outline keeps its direction of travel.
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto a = profile[i];
        const auto b = profile[(i + 1) % profile.size()];
        out.push_back(a);
        // Both ends must lie at the lowest height, within a small tolerance for rounding; other
        // edges pass through uncut.
        if (std::fabs(a[1] - low) > 1e-5f || std::fabs(b[1] - low) > 1e-5f) {
            continue;
        }
        const float direction = b[0] > a[0] ? 1.0f : -1.0f;
        std::vector<std::size_t> here;
        for (std::size_t k = 0; k < part.arches.size(); ++k) {
            const float zc = part.arches[k][0];
            // Multiplying by the direction lets one test serve edges running either way. The
            // centre must lie strictly between the ends, so an arch centred on a corner belongs to
            // no edge and is reported below.
            if ((zc - a[0]) * direction > 0.0f && (b[0] - zc) * direction > 0.0f) {
                here.push_back(k);
            }
        }
        // Arches may be listed in any order; they have to be cut in the order the edge meets them,
        // or the outline would double back on itself.
        std::sort(here.begin(), here.end(), [&](std::size_t p, std::size_t q) {
            return part.arches[p][0] * direction < part.arches[q][0] * direction;
        });
        for (std::size_t k : here) {
            const auto [zc, yc, r] = part.arches[k];
            const float dy = low - yc;
            if (std::fabs(dy) >= r) {
                throw engine::asset::FieldError(
                    fmt::format("{}.arches[{}]", part.field, k),
                    fmt::format("the arch (radius {}) does not reach the outline's lowest edge at y = {}", r,
                                low));
            }
            // The angles at which the circle meets the lowest line, on the +z side and then on the
            // -z side. With low = 0, yc = 3 and r = 5, dy is -3 and the root is 4, so right is
            // about -36.9 degrees, left about 216.9, and the arch spans zc - 4 to zc + 4. The
            // sweep between them passes 90 degrees, the crown at y = 8.
            const float right = std::atan2(dy, std::sqrt(r * r - dy * dy));
            const float left = kPi - right;
            const float from = direction > 0 ? left : right;
            const float to = direction > 0 ? right : left;
            constexpr int kSteps = 8;
            for (int s = 0; s <= kSteps; ++s) {
                const float angle = from + (to - from) * static_cast<float>(s) / kSteps;
                // The two end points take the exact lowest height rather than a rounded sine, so
                // they stay on the edge they cut.
                const float y = s == 0 || s == kSteps ? low : yc + r * std::sin(angle);
                out.push_back({zc + r * std::cos(angle), y});
            }
            used[k] = true;
        }
    }
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (!used[k]) {
            throw engine::asset::FieldError(fmt::format("{}.arches[{}]", part.field, k),
                                            "the arch's z lies on none of the outline's lowest edges");
        }
    }
    return out;
}

bool Cross(const std::array<float, 2>& a, const std::array<float, 2>& b, const std::array<float, 2>& c,
           const std::array<float, 2>& d) {
    const auto side = [](const std::array<float, 2>& o, const std::array<float, 2>& p,
                         const std::array<float, 2>& q) {
        return (p[0] - o[0]) * (q[1] - o[1]) - (p[1] - o[1]) * (q[0] - o[0]);
    };
    // Results this near to zero count as touching, so edges that only meet at a point or lie along
    // each other are not a crossing.
    constexpr float kTouch = 1e-7f;
    const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    // The edges cross when the ends of each lie on opposite sides of the other. For (0,0)-(2,2)
    // against (0,2)-(2,0) the four values are -4, 4, 4 and -4, which is a crossing.
    return ((d1 > kTouch && d2 < -kTouch) || (d1 < -kTouch && d2 > kTouch)) &&
           ((d3 > kTouch && d4 < -kTouch) || (d3 < -kTouch && d4 > kTouch));
}

// An outline that crosses itself (most often an arch rising through the top line) cannot be
// filled; say which edges cross rather than draw a broken body.
void RequireSimple(const std::vector<std::array<float, 2>>& profile, const Part& part) {
    const std::size_t n = profile.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            // The last edge closes the outline and shares a corner with the first, so this pair is
            // neighbouring too. With 4 points only the pairs 0-2 and 1-3 are tested.
            if (i == 0 && j == n - 1) {
                continue;
            }
            if (Cross(profile[i], profile[(i + 1) % n], profile[j], profile[(j + 1) % n])) {
                throw engine::asset::FieldError(
                    part.field.empty() ? "profile" : part.field + ".profile",
                    fmt::format("the outline crosses itself near z = {:.2f}, y = {:.2f}{}", profile[j][0],
                                profile[j][1],
                                part.arches.empty() ? "" : "; an arch may rise through its top"));
            }
        }
    }
}

void Extrusion(const Emit& emit, const Part& part) {
    // The arches go in before the test, so that an arch breaking through another edge is found as
    // well.
    const auto profile = WithArches(part);
    RequireSimple(profile, part);
    float low = profile[0][1], high = profile[0][1], area = 0.0f;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto& a = profile[i];
        const auto& b = profile[(i + 1) % profile.size()];
        low = std::min(low, a[1]);
        high = std::max(high, a[1]);
        // Sums to twice the signed area in the (z, y) plane; only its sign is used, to learn which
        // way round the outline runs.
        area += a[0] * b[1] - b[0] * a[1];
    }
    const auto halfWidth = [&](float y) {
        // An outline with no height would divide by zero, so it takes the bottom width. Otherwise
        // the width runs evenly from bottom to top: with width 2 and topWidth 1, halfway up gives
        // a half width of 0.75. Being linear in y, it keeps each side polygon flat, arch points
        // included.
        const float t = high > low ? (y - low) / (high - low) : 0.0f;
        return 0.5f * (part.width + (part.topWidth - part.width) * t);
    };
    std::vector<Vec3> left, right;
    for (const auto& p : profile) {
        left.push_back({halfWidth(p[1]), p[1], p[0]});
        right.push_back({-halfWidth(p[1]), p[1], p[0]});
    }
    emit(left, {1, 0, 0});
    emit(right, {-1, 0, 0});
    // For an outline with positive area, (0, -dz, dy) points out of the body: a bottom edge
    // running towards +z gives a vector pointing down. The other direction of travel needs the
    // opposite sign.
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const std::size_t j = (i + 1) % profile.size();
        const float dz = profile[j][0] - profile[i][0];
        const float dy = profile[j][1] - profile[i][1];
        emit({left[i], left[j], right[j], right[i]}, Vec3{0, -dz, dy} * sign);
    }
}

// A board whose +Z and -Z faces are tiled in two colours; its edges take the first.
void Checker(const std::function<void(const std::string&, const std::vector<Vec3>&, Vec3)>& emit,
             const Part& part) {
    const float w = 0.5f * part.size.x, h = 0.5f * part.size.y, d = 0.5f * part.size.z;
    const std::string& edge = part.colors[0];
    emit(edge, {{-w, -h, -d}, {w, -h, -d}, {w, -h, d}, {-w, -h, d}}, {0, -1, 0});
    emit(edge, {{-w, h, -d}, {w, h, -d}, {w, h, d}, {-w, h, d}}, {0, 1, 0});
    emit(edge, {{w, -h, -d}, {w, h, -d}, {w, h, d}, {w, -h, d}}, {1, 0, 0});
    emit(edge, {{-w, -h, -d}, {-w, h, -d}, {-w, h, d}, {-w, -h, d}}, {-1, 0, 0});
    const auto [columns, rows] = part.cells;
    const float cw = part.size.x / static_cast<float>(columns), ch = part.size.y / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float x0 = -w + cw * static_cast<float>(c), y0 = -h + ch * static_cast<float>(r);
            // Neighbouring tiles differ in row plus column by one, so the colours alternate,
            // starting with the first at the lower corner on the -X side. Both colours must be
            // present in the list.
            const std::string& color = part.colors[static_cast<std::size_t>((r + c) % 2)];
            // Both faces use the same colour for a tile, and the sign of z alone gives the side it
            // faces.
            for (const float z : {d, -d}) {
                emit(color, {{x0, y0, z}, {x0 + cw, y0, z}, {x0 + cw, y0 + ch, z}, {x0, y0 + ch, z}},
                     {0, 0, z});
            }
        }
    }
}

}  // namespace

void AddPart(Mesh& mesh, const Part& part, const Transform& placement, std::size_t instance, float distance) {
    // The list repeats when there are more instances than colours: instance 5 with 3 colours takes
    // index 2. It must hold at least one colour, as its size is the divisor.
    const std::string& color = part.colors[instance % part.colors.size()];
    const Mat3 rotation = Mat3::EulerDegrees(part.rotation);
    for (int copy = 0; copy < (part.mirror ? 2 : 1); ++copy) {
        const Transform own{rotation, part.at, copy == 1};
        if (part.shape == Shape::Digits) {
            // Reflected copies keep reading forwards: only their place is mirrored.
            const Vec3 centre = placement.Point(own.Point({}));
            const Transform upright{placement.rotation * rotation, centre, false};
            // The distance is rounded to a whole number, so 402.3 reads as 402.
            const std::string text = part.text == "{distance}"
                                         ? std::to_string(static_cast<long>(std::lround(distance)))
                                         : part.text;
            ForEachSegment(text, part.height, part.depth, [&](Vec3 at, Vec3 size) {
                Box(
                    [&](const std::vector<Vec3>& points, Vec3 outward) {
                        std::vector<Vec3> moved;
                        for (const Vec3& p : points) {
                            // The segment's offset is added before the turn, so the blocks keep
                            // their layout within the text and the whole text turns as one.
                            moved.push_back(upright.Point(p + at));
                        }
                        mesh.AddPolygon(color, std::move(moved), upright.Direction(outward));
                    },
                    size, {size.x, size.z}, {0, 0});
            });
            continue;
        }
        const auto emitIn = [&](const std::string& material, const std::vector<Vec3>& points, Vec3 outward) {
            std::vector<Vec3> moved;
            moved.reserve(points.size());
            for (const Vec3& p : points) {
                moved.push_back(placement.Point(own.Point(p)));
            }
            mesh.AddPolygon(material, std::move(moved), placement.Direction(own.Direction(outward)));
        };
        const Emit emit = [&](const std::vector<Vec3>& points, Vec3 outward) {
            emitIn(color, points, outward);
        };
        switch (part.shape) {
            case Shape::Box:
                Box(emit, part.size, part.top.value_or(std::array{part.size.x, part.size.z}), part.shift);
                break;
            case Shape::Wedge:
                // The top shrinks to a line above the bottom's -Z edge. With size.z = 2 the slope
                // runs from z = 1 at the bottom to z = -1 at the top, while the back stays
                // upright.
                Box(emit, part.size, {part.size.x, 0.0f}, {0.0f, -0.5f * part.size.z});
                break;
            case Shape::Cylinder:
                Cylinder(emit, part.radius, part.radiusEnd, part.length, part.segments, part.axis);
                break;
            case Shape::Extrusion:
                Extrusion(emit, part);
                break;
            case Shape::Checker:
                // The tiles choose their own colours, so this shape takes the callback with a
                // material and ignores the instance colour, except that its polygons are placed
                // the same way.
                Checker(emitIn, part);
                break;
            case Shape::Digits:
                break;
        }
    }
}

}  // namespace modelgen
