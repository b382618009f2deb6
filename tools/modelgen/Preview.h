#pragma once

// A software look at generated models before any renderer draws them: a z-buffered triangle fill
// with one directional light, orthographic or perspective, written as PNG. For looking only; the
// game draws the models with its own renderer.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "tools/modelgen/Inspect.h"

namespace modelgen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // Per pixel: larger is nearer; -infinity where nothing was drawn.
    std::vector<float> depth;

    Image(int w, int h);
    bool Covered(int x, int y) const {
        return depth[static_cast<std::size_t>(y * width + x)] > -std::numeric_limits<float>::infinity();
    }
};

struct View {
    Vec3 eye;
    Vec3 target;
    Vec3 up{0, 1, 0};
    bool perspective = false;
    float size = 3.0f;  // orthographic: half the visible height; perspective: vertical field of view, degrees
    float nearPlane = 0.1f;
    float fog = 0.0f;  // perspective: fraction of sky colour per metre, as exp(-fog * distance)
    std::array<float, 3> fogColor{0.75f, 0.85f, 0.95f};
    // Towards the light; none: over the viewer's shoulder, so the side in view is lit.
    std::optional<Vec3> light;
};

// A vertical gradient from `top` to `bottom` inside the viewport (x, y, w, h).
void FillBackground(Image& image, int x, int y, int w, int h, std::array<float, 3> top,
                    std::array<float, 3> bottom);
// Draws `triangles` moved by `placement` into the viewport (x, y, w, h) of `image`.
void Draw(Image& image, const std::vector<Triangle>& triangles, const View& view, int x, int y, int w, int h,
          const Affine& placement = {});
// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const Image& image, const std::filesystem::path& file);

// The tool's pictures. A car from its right side and from two three-quarter views.
Image CarPreview(const LoadedModel& car);

// Every car from the same three-quarter front view, in rows of four, at one scale.
Image CarSheet(const std::vector<const LoadedModel*>& cars);

// The game's icon, size x size: the car from a three-quarter front view, low, on a strip of road
// under a blue sky.
Image AppIcon(const LoadedModel& car, int size = 256);

// A race scene: the strip and scenery with `cars` (lane order) turned to race down -Z, their
// first at carsZ and each next lane `spread` further back, seen through `view`.
struct RaceShot {
    View view;
    float carsZ = 0.0f;
    float spread = 0.0f;
};
// A perspective view for a scene: 55 degrees, the sky's fog, a sun from behind the left shoulder.
View SceneView(Vec3 eye, Vec3 target);
// From behind the grid at a driver's height, and at the finish line as the cars come in.
std::vector<RaceShot> DefaultRaceShots(const std::vector<float>& laneCentres, float finishZ);
Image RacePreview(const std::vector<const LoadedModel*>& scene, const std::vector<const LoadedModel*>& cars,
                  const std::vector<float>& laneCentres, const std::vector<RaceShot>& shots);

}  // namespace modelgen
