#include "tools/modelgen/Build.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/resources/AssetError.h"
#include "engine/resources/AssetRead.h"
#include "tools/modelgen/Shapes.h"

namespace modelgen {

namespace {

constexpr float kPaintHeight = 0.015f;  // the lane numbers' underside

Part MakeCylinder(std::string color, Vec3 at, float radius, float length, char axis, int segments) {
    Part part;
    part.shape = Shape::Cylinder;
    part.colors = {std::move(color)};
    part.at = at;
    part.radius = radius;
    part.radiusEnd = radius;
    part.length = length;
    part.axis = axis;
    part.segments = segments;
    return part;
}

void AddWheel(Node& wheel, const Wheels& wheels, float radius, float width, float side) {
    // The tyre, a rim set in its outer face and a hub cap standing out of the rim.
    AddPart(wheel.mesh, MakeCylinder(wheels.tyre, {}, radius, width, 'x', 14), {}, 0, 0);
    AddPart(wheel.mesh, MakeCylinder(wheels.rim, {side * 0.5f * width, 0, 0}, 0.64f * radius, 0.04f, 'x', 7),
            {}, 0, 0);
    AddPart(wheel.mesh,
            MakeCylinder(wheels.tyre, {side * (0.5f * width + 0.02f), 0, 0}, 0.2f * radius, 0.05f, 'x', 6),
            {}, 0, 0);
}

void AddExhaust(Node& pipe, const Exhaust& exhaust, const std::string& mouth) {
    // The pipe runs forwards into the car from its mouth at the node's origin.
    AddPart(
        pipe.mesh,
        MakeCylinder(exhaust.color, {0, 0, 0.5f * exhaust.length}, exhaust.radius, exhaust.length, 'z', 8),
        {}, 0, 0);
    AddPart(pipe.mesh, MakeCylinder(mouth, {0, 0, -0.004f}, 0.6f * exhaust.radius, 0.01f, 'z', 8), {}, 0, 0);
}

Node BuildCar(const Description& description) {
    const CarDescription& car = *description.car;
    Node root{"CarBase", {}, {}, {}};
    Node& graphics = root.Add("Graphics");
    Node& body = graphics.Add("Body");
    for (const Part& part : car.body) {
        AddPart(body.mesh, part, {}, 0, 0);
    }
    body.Add("Bone_top", car.top);
    AddExhaust(body.Add("Exhaust_L", car.exhaust.at), car.exhaust, car.wheels.tyre);
    AddExhaust(body.Add("Exhaust_R", {-car.exhaust.at.x, car.exhaust.at.y, car.exhaust.at.z}), car.exhaust,
               car.wheels.tyre);
    const Wheels& w = car.wheels;
    const float x = 0.5f * w.track;
    AddWheel(graphics.Add("Wheel_FL", {x, w.radius, w.front}), w, w.radius, w.width, 1.0f);
    AddWheel(graphics.Add("Wheel_FR", {-x, w.radius, w.front}), w, w.radius, w.width, -1.0f);
    AddWheel(graphics.Add("Wheel_RL", {x, w.rearRadius, w.rear}), w, w.rearRadius, w.rearWidth, 1.0f);
    AddWheel(graphics.Add("Wheel_RR", {-x, w.rearRadius, w.rear}), w, w.rearRadius, w.rearWidth, -1.0f);
    return root;
}

// A flat rectangle on the ground, x0..x1 by z0..z1, at height y.
void Flat(Mesh& mesh, const std::string& color, float x0, float x1, float z0, float z1, float y = 0.0f) {
    if (x1 - x0 <= 0.0f || std::fabs(z1 - z0) <= 0.0f) {
        return;
    }
    mesh.AddPolygon(color, {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, {0, 1, 0});
}

// The road is tiled rather than painted over: asphalt, paint and ground are separate pieces of one
// plane that never overlap, so no two surfaces fight over depth however far away they are.
void BuildStrip(Node& root, const StripLayout& strip, const Track& track) {
    const auto lanes = LaneCentres(track);
    const float spacing = track.laneSpacing;
    const float half = 0.5f * spacing * static_cast<float>(track.laneCount);
    const float finish = -track.finishDistance;
    const float line = strip.lineWidth;
    const float inner = half + 0.5f * line;    // the outer lines' outer edges
    const float outer = inner + strip.margin;  // the asphalt's edges

    Node& road = root.Add("Road");
    Node& markings = root.Add("LaneMarkings");
    Node& start = root.Add("StartLine");
    Node& band = root.Add("FinishLine");
    Node& ground = root.Add("Ground");

    // Along the road (towards -Z): open stretches and the two bands across it.
    struct Stretch {
        float from, to;  // from > to
        int kind;        // 0 open, 1 start line, 2 finish band
    };
    const float startFrom = strip.startLine + 0.5f * strip.startDepth,
                startTo = strip.startLine - 0.5f * strip.startDepth;
    const float finishFrom = finish + 0.5f * strip.finishDepth, finishTo = finish - 0.5f * strip.finishDepth;
    const std::array<Stretch, 5> stretches{{{strip.begin, startFrom, 0},
                                            {startFrom, startTo, 1},
                                            {startTo, finishFrom, 0},
                                            {finishFrom, finishTo, 2},
                                            {finishTo, strip.end, 0}}};
    for (const Stretch& stretch : stretches) {
        Flat(road.mesh, strip.asphalt, -outer, -inner, stretch.to, stretch.from);
        Flat(road.mesh, strip.asphalt, inner, outer, stretch.to, stretch.from);
        if (stretch.kind == 1) {
            Flat(start.mesh, strip.paint, -inner, inner, stretch.to, stretch.from);
            continue;
        }
        if (stretch.kind == 2) {
            const int columns = std::max(1, static_cast<int>(std::lround(2.0f * inner / strip.checker)));
            const int rows = std::max(1, static_cast<int>(std::lround(strip.finishDepth / strip.checker)));
            const float cell = 2.0f * inner / static_cast<float>(columns);
            const float depth = strip.finishDepth / static_cast<float>(rows);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const float x0 = -inner + cell * static_cast<float>(c);
                    const float z0 = stretch.to + depth * static_cast<float>(r);
                    Flat(band.mesh, (r + c) % 2 == 0 ? strip.paint : strip.checkerDark, x0, x0 + cell, z0,
                         z0 + depth);
                }
            }
            continue;
        }
        for (int k = 0; k <= track.laneCount; ++k) {
            const float x = -half + spacing * static_cast<float>(k);
            if (k < track.laneCount) {
                Flat(road.mesh, strip.asphalt, x + 0.5f * line, x + spacing - 0.5f * line, stretch.to,
                     stretch.from);
            }
            if (k == 0 || k == track.laneCount) {
                Flat(markings.mesh, strip.paint, x - 0.5f * line, x + 0.5f * line, stretch.to, stretch.from);
                continue;
            }
            // Dashes between the lanes, counted from the road's start so they run on across the bands.
            const float period = strip.dash + strip.gap;
            const float first = strip.begin - period * std::floor((strip.begin - stretch.from) / period);
            for (float z = first; z > stretch.to; z -= period) {
                const float dashFrom = std::min(z, stretch.from),
                            dashTo = std::max(z - strip.dash, stretch.to);
                const float gapFrom = std::min(z - strip.dash, stretch.from),
                            gapTo = std::max(z - period, stretch.to);
                if (dashFrom > dashTo) {
                    Flat(markings.mesh, strip.paint, x - 0.5f * line, x + 0.5f * line, dashTo, dashFrom);
                }
                if (gapFrom > gapTo) {
                    Flat(road.mesh, strip.asphalt, x - 0.5f * line, x + 0.5f * line, gapTo, gapFrom);
                }
            }
        }
    }
    // Each lane's number, painted behind the start line and upright for a driver looking ahead; it
    // stands a little proud of the asphalt, near enough to the cameras for that to never fight.
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
        Part number;
        number.shape = Shape::Digits;
        number.colors = {strip.paint};
        number.text = std::to_string(lane + 1);
        number.height = strip.numberHeight;
        number.depth = 0.01f;
        number.at = {lanes[lane], kPaintHeight, strip.numberZ};
        number.rotation = {-90.0f, 0.0f, 0.0f};
        AddPart(markings.mesh, number, {}, 0, 0);
    }
    // The ground out to the horizon, around the road and not under it.
    const float size = 0.5f * strip.groundSize;
    const float middle = 0.5f * (strip.begin + strip.end);
    Flat(ground.mesh, strip.ground, -size, -outer, middle - size, middle + size);
    Flat(ground.mesh, strip.ground, outer, size, middle - size, middle + size);
    Flat(ground.mesh, strip.ground, -outer, outer, strip.begin, middle + size);
    Flat(ground.mesh, strip.ground, -outer, outer, middle - size, strip.end);
}

Node BuildSceneNode(const SceneNode& described) {
    Node node{described.name, described.at, {}, {}};
    const std::vector<float> copies = described.repeat ? described.repeat->z : std::vector<float>{0.0f};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        for (int side = 0; side < (described.mirror ? 2 : 1); ++side) {
            const Transform placement{{}, {0, 0, copies[i]}, side == 1};
            // A copy's distance from the start line, which the race puts at z = 0.
            const float distance = -(copies[i] + described.at.z);
            for (const Part& part : described.parts) {
                AddPart(node.mesh, part, placement, i, distance);
            }
        }
    }
    for (const SceneNode& child : described.children) {
        node.children.push_back(BuildSceneNode(child));
    }
    return node;
}

}  // namespace

std::vector<float> LaneCentres(const Track& track) {
    std::vector<float> centres;
    const float first = -0.5f * track.laneSpacing * static_cast<float>(track.laneCount - 1);
    for (int lane = 0; lane < track.laneCount; ++lane) {
        centres.push_back(-(first + track.laneSpacing * static_cast<float>(lane)));
    }
    return centres;
}

Node BuildModel(const Description& description) {
    try {
        if (description.car) {
            return BuildCar(description);
        }
        const SceneDescription& scene = *description.scene;
        Node root{description.name, {}, {}, {}};
        if (scene.strip) {
            BuildStrip(root, *scene.strip, *scene.track);
        }
        for (const SceneNode& node : scene.nodes) {
            root.children.push_back(BuildSceneNode(node));
        }
        return root;
    } catch (const engine::asset::FieldError& error) {
        throw engine::AssetError(description.file.string(), error.path(), error.problem());
    }
}

}  // namespace modelgen
