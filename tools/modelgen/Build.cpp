#include "tools/modelgen/Build.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/resources/AssetError.h"
#include "engine/resources/AssetRead.h"
#include "tools/modelgen/Shapes.h"

namespace modelgen {

namespace {

constexpr float kPaintHeight = 0.012f;  // paint lies just above the asphalt, clear of depth fighting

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

void AddWheel(Node& wheel, const Wheels& spec, float radius, float width, float side) {
    // The tyre, a rim set in its outer face and a hub cap standing out of the rim.
    AddPart(wheel.mesh, MakeCylinder(spec.tyre, {}, radius, width, 'x', 14), {}, 0, 0);
    AddPart(wheel.mesh, MakeCylinder(spec.rim, {side * 0.5f * width, 0, 0}, 0.64f * radius, 0.04f, 'x', 7),
            {}, 0, 0);
    AddPart(wheel.mesh,
            MakeCylinder(spec.tyre, {side * (0.5f * width + 0.02f), 0, 0}, 0.2f * radius, 0.05f, 'x', 6), {},
            0, 0);
}

void AddExhaust(Node& pipe, const Exhaust& spec, const std::string& mouth) {
    // The pipe runs forwards into the car from its mouth at the node's origin.
    AddPart(pipe.mesh, MakeCylinder(spec.color, {0, 0, 0.5f * spec.length}, spec.radius, spec.length, 'z', 8),
            {}, 0, 0);
    AddPart(pipe.mesh, MakeCylinder(mouth, {0, 0, -0.004f}, 0.6f * spec.radius, 0.01f, 'z', 8), {}, 0, 0);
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

// A flat rectangle of paint or asphalt on the ground, x0..x1 by z0..z1, at height y.
void Flat(Mesh& mesh, const std::string& color, float x0, float x1, float z0, float z1, float y) {
    mesh.AddPolygon(color, {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, {0, 1, 0});
}

void BuildStrip(Node& root, const StripLayout& strip, const Track& track) {
    const auto lanes = LaneCentres(track);
    const float spacing = track.laneSpacing;
    const float half = 0.5f * spacing * static_cast<float>(track.laneCount);
    const float finish = -track.finishDistance;
    const float line = strip.lineWidth;

    Node& road = root.Add("Road");
    Flat(road.mesh, strip.asphalt, -half - strip.margin, half + strip.margin, strip.end, strip.begin, 0.0f);

    // Lines between and beside the lanes, broken where the start line and the finish band lie.
    const std::array<std::array<float, 2>, 2> breaks{
        {{strip.startLine - 0.5f * strip.startDepth, strip.startLine + 0.5f * strip.startDepth},
         {finish - 0.5f * strip.finishDepth, finish + 0.5f * strip.finishDepth}}};
    const auto paintAlong = [&](Mesh& mesh, float x, float z0, float z1) {
        // z0 > z1: the road runs towards -Z.
        float from = z0;
        for (const auto& gap : breaks) {
            if (gap[1] < from && gap[0] > z1) {
                Flat(mesh, strip.paint, x - 0.5f * line, x + 0.5f * line, gap[1], from, kPaintHeight);
                from = gap[0];
            }
        }
        if (from > z1) {
            Flat(mesh, strip.paint, x - 0.5f * line, x + 0.5f * line, z1, from, kPaintHeight);
        }
    };
    Node& markings = root.Add("LaneMarkings");
    for (int k = 0; k <= track.laneCount; ++k) {
        const float x = -half + spacing * static_cast<float>(k);
        if (k == 0 || k == track.laneCount) {
            paintAlong(markings.mesh, x, strip.begin, strip.end);
            continue;
        }
        for (float z = strip.begin; z - strip.dash > strip.end; z -= strip.dash + strip.gap) {
            paintAlong(markings.mesh, x, z, z - strip.dash);
        }
    }
    // Each lane's number, painted flat behind the start line, upright for a driver looking ahead.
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

    Node& start = root.Add("StartLine");
    Flat(start.mesh, strip.paint, -half - 0.5f * line, half + 0.5f * line,
         strip.startLine - 0.5f * strip.startDepth, strip.startLine + 0.5f * strip.startDepth, kPaintHeight);

    Node& band = root.Add("FinishLine");
    const int columns = std::max(1, static_cast<int>(std::lround((2.0f * half + line) / strip.checker)));
    const int rows = std::max(1, static_cast<int>(std::lround(strip.finishDepth / strip.checker)));
    const float cell = (2.0f * half + line) / static_cast<float>(columns);
    const float depth = strip.finishDepth / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const float x0 = -half - 0.5f * line + cell * static_cast<float>(c);
            const float z0 = finish - 0.5f * strip.finishDepth + depth * static_cast<float>(r);
            Flat(band.mesh, (r + c) % 2 == 0 ? strip.paint : strip.checkerDark, x0, x0 + cell, z0, z0 + depth,
                 kPaintHeight);
        }
    }
}

Node BuildSceneNode(const SceneNode& spec) {
    Node node{spec.name, spec.at, {}, {}};
    const std::vector<float> copies = spec.repeat ? spec.repeat->z : std::vector<float>{0.0f};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        for (int side = 0; side < (spec.mirror ? 2 : 1); ++side) {
            const Transform placement{{}, {0, 0, copies[i]}, side == 1};
            // A copy's distance from the start line, which the race puts at z = 0.
            const float distance = -(copies[i] + spec.at.z);
            for (const Part& part : spec.parts) {
                AddPart(node.mesh, part, placement, i, distance);
            }
        }
    }
    for (const SceneNode& child : spec.children) {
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
