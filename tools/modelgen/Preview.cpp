/*
 * Renders triangles on the CPU into an RGB image with a depth buffer and saves it through libpng.
 * The picture functions divide an image into viewports, fill each with a gradient, then call Draw
 * once per model. Draw takes each triangle through placement, view space, near clipping and screen
 * space before filling pixels. The depth buffer persists between Draw calls, so models hide one
 * another correctly whatever their order. Backgrounds must come first, because they overwrite
 * colour without looking at depth.
 */
#include "tools/modelgen/Preview.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265358979f;

struct ViewPoint {
    Vec3 p;  // x right, y up, z distance ahead of the eye
};

// Maps world points to pixels of one viewport. It keeps a reference to the view, which must
// outlive it.
struct Projector {
    const View& view;
    Vec3 right, up, forward;
    float cx, cy, scale;

    Projector(const View& v, int x, int y, int w, int h) : view(v) {
        forward = Normalized(v.target - v.eye);
        // The view's up must not be parallel to the line of sight: the cross product would be
        // zero, Normalized would return a zero vector and the picture would collapse.
        right = Normalized(Cross(forward, v.up));
        up = Cross(right, forward);
        cx = static_cast<float>(x) + 0.5f * static_cast<float>(w);
        cy = static_cast<float>(y) + 0.5f * static_cast<float>(h);
        // Pixels per unit, at distance 1 for perspective. With 540 rows and 55 degrees it is 270 /
        // tan(27.5°), about 519; orthographic with 260 rows and size 1.6 gives 130 / 1.6 = 81.25.
        // The width plays no part, so a wider viewport simply shows more at the sides.
        scale = v.perspective ? 0.5f * static_cast<float>(h) / std::tan(0.5f * v.size * kPi / 180.0f)
                              : 0.5f * static_cast<float>(h) / v.size;
    }
    Vec3 ToView(Vec3 p) const {
        const Vec3 d = p - view.eye;
        return {Dot(d, right), Dot(d, up), Dot(d, forward)};
    }
    // Screen x, y and the depth key (larger is nearer).
    std::array<float, 3> ToScreen(Vec3 v) const {
        // Perspective divides by z, so Draw clips to the near plane first. The key is 1/z because
        // that, unlike z, varies linearly across the screen and can be blended with the pixel
        // weights. The y term is subtracted because image rows run downwards.
        if (view.perspective) {
            return {cx + v.x / v.z * scale, cy - v.y / v.z * scale, 1.0f / v.z};
        }
        return {cx + v.x * scale, cy - v.y * scale, -v.z};
    }
};

// Adding 0.5 rounds to the nearest step: 0.5 becomes 128. The clamp keeps values outside 0 to 1
// from wrapping round.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Image::Image(int w, int h)
    : width(w),
      height(h),
      rgb(static_cast<std::size_t>(w * h * 3), 0),
      depth(static_cast<std::size_t>(w * h), -std::numeric_limits<float>::infinity()) {}

// Does no clipping, so the rectangle must lie inside the image. Depth is left alone, which is why
// Covered still reports background pixels as empty.
void FillBackground(Image& image, int x, int y, int w, int h, std::array<float, 3> top,
                    std::array<float, 3> bottom) {
    for (int row = y; row < y + h; ++row) {
        // Runs from 0 on the first row to 1 on the last; a single row takes the top colour instead
        // of dividing by zero.
        const float t = h > 1 ? static_cast<float>(row - y) / static_cast<float>(h - 1) : 0.0f;
        for (int column = x; column < x + w; ++column) {
            auto* pixel = &image.rgb[static_cast<std::size_t>((row * image.width + column) * 3)];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = Byte(top[static_cast<std::size_t>(c)] +
                                (bottom[static_cast<std::size_t>(c)] - top[static_cast<std::size_t>(c)]) * t);
            }
        }
    }
}

void Draw(Image& image, const std::vector<Triangle>& triangles, const View& view, int x, int y, int w, int h,
          const Affine& placement) {
    const Projector projector(view, x, y, w, h);
    const Vec3 light =
        view.light ? Normalized(*view.light)
                   : Normalized(projector.up * 0.9f - projector.forward * 0.7f + projector.right * 0.4f);
    for (const Triangle& triangle : triangles) {
        std::vector<Vec3> polygon;
        for (const Vec3& p : triangle.points) {
            polygon.push_back(projector.ToView(placement.Point(p)));
        }
        if (view.perspective) {
            // Clip against the near plane so ground that reaches behind the eye still draws.
            std::vector<Vec3> clipped;
            // Walks the edges, keeping points in front and adding one where an edge crosses the
            // plane. One corner in front leaves a triangle, two leave a quad, none leaves nothing.
            // An edge from z 1.1 to -0.9 with the plane at 0.1 is cut at t = -1 / -2 = 0.5.
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Vec3 a = polygon[i];
                const Vec3 b = polygon[(i + 1) % polygon.size()];
                const bool aIn = a.z >= view.nearPlane, bIn = b.z >= view.nearPlane;
                if (aIn) {
                    clipped.push_back(a);
                }
                if (aIn != bIn) {
                    const float t = (view.nearPlane - a.z) / (b.z - a.z);
                    clipped.push_back(a + (b - a) * t);
                }
            }
            polygon = std::move(clipped);
        }
        if (polygon.size() < 3) {
            continue;
        }
        // One normal shades the whole triangle, which suits flat facets. Multiplying by the linear
        // part alone is right for rotations; a placement with uneven scaling would tilt normals
        // wrongly.
        Vec3 normal = Normalized(placement.linear * triangle.normals[0]);
        const Vec3 toEye =
            view.perspective ? view.eye - placement.Point(triangle.points[0]) : view.eye - view.target;
        // Faces are not culled, so one seen from behind is lit as if it faced the viewer.
        if (Dot(normal, toEye) < 0.0f) {
            normal = -normal;
        }
        // A face turned away from the light keeps 0.42 of its colour, one facing it squarely gets
        // all of it, and one at 60 degrees gets 0.42 + 0.58 * 0.5 = 0.71.
        const float lit = 0.42f + 0.58f * std::max(0.0f, Dot(normal, light));
        const std::array<float, 3> color{triangle.color[0] * lit, triangle.color[1] * lit,
                                         triangle.color[2] * lit};
        const bool fogged = view.perspective && view.fog > 0.0f;
        std::vector<std::array<float, 3>> screen;
        for (const Vec3& v : polygon) {
            screen.push_back(projector.ToScreen(v));
        }
        // Clipping a triangle leaves a convex polygon, so a fan from its first point covers it
        // exactly.
        for (std::size_t k = 1; k + 1 < screen.size(); ++k) {
            const auto& a = screen[0];
            const auto& b = screen[k];
            const auto& c = screen[k + 1];
            // The sign is kept on purpose: the weights below are divided by it, so they come out
            // positive inside for either winding.
            const float area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
            if (std::fabs(area) < 1e-9f) {
                continue;
            }
            // Limiting the box to the viewport keeps a model from spilling into neighbouring
            // panels.
            const int x0 = std::max(x, static_cast<int>(std::floor(std::min({a[0], b[0], c[0]}))));
            const int x1 = std::min(x + w - 1, static_cast<int>(std::ceil(std::max({a[0], b[0], c[0]}))));
            const int y0 = std::max(y, static_cast<int>(std::floor(std::min({a[1], b[1], c[1]}))));
            const int y1 = std::min(y + h - 1, static_cast<int>(std::ceil(std::max({a[1], b[1], c[1]}))));
            for (int py = y0; py <= y1; ++py) {
                for (int px = x0; px <= x1; ++px) {
                    // Coverage is sampled at the pixel's centre. Weights of exactly 0 are
                    // accepted, so a centre on an edge shared by two triangles leaves no gap.
                    const float sx = static_cast<float>(px) + 0.5f, sy = static_cast<float>(py) + 0.5f;
                    const float w0 = ((b[0] - sx) * (c[1] - sy) - (b[1] - sy) * (c[0] - sx)) / area;
                    const float w1 = ((c[0] - sx) * (a[1] - sy) - (c[1] - sy) * (a[0] - sx)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
                        continue;
                    }
                    const float depth = w0 * a[2] + w1 * b[2] + w2 * c[2];
                    float& stored = image.depth[static_cast<std::size_t>(py * image.width + px)];
                    // On equal depth the triangle drawn first stays.
                    if (depth <= stored) {
                        continue;
                    }
                    stored = depth;
                    // Fog by the pixel's own distance: one large ground triangle spans near and far.
                    const float keep = fogged ? std::exp(-view.fog / depth) : 1.0f;
                    auto* pixel = &image.rgb[static_cast<std::size_t>((py * image.width + px) * 3)];
                    for (std::size_t channel = 0; channel < 3; ++channel) {
                        pixel[channel] = Byte(color[channel] * keep + view.fogColor[channel] * (1.0f - keep));
                    }
                }
            }
        }
    }
}

void WritePng(const Image& image, const std::filesystem::path& file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The zero row stride tells libpng that rows are tightly packed, as they are in rgb. A zero
    // return means failure, with the reason in png.message.
    if (!png_image_write_to_file(&png, file.string().c_str(), 0, image.rgb.data(), 0, nullptr)) {
        throw std::runtime_error(file.string() + ": cannot write the PNG: " + png.message);
    }
}

Image CarPreview(const LoadedModel& car) {
    constexpr int kPanel = 440, kHeight = 260;
    Image image(3 * kPanel, kHeight);
    const std::array<float, 3> top{0.93f, 0.94f, 0.96f}, bottom{0.78f, 0.8f, 0.84f};
    const auto ortho = [](Vec3 eye, Vec3 target, float halfHeight) {
        View view;
        view.eye = eye;
        view.target = target;
        view.size = halfHeight;
        return view;
    };
    // The first view looks along +X, which puts the car's front (+Z) on the right of the picture.
    // The second sees it from the front, the third from behind on the other side.
    const std::array<View, 3> views{ortho({-10, 0.9f, 0}, {0, 0.9f, 0}, 1.6f),
                                    ortho({-7, 4.5f, 7}, {0, 0.6f, 0}, 1.7f),
                                    ortho({6, 3.5f, -8}, {0, 0.6f, 0}, 1.7f)};
    for (int i = 0; i < 3; ++i) {
        FillBackground(image, i * kPanel, 0, kPanel, kHeight, top, bottom);
        Draw(image, car.triangles, views[static_cast<std::size_t>(i)], i * kPanel, 0, kPanel, kHeight);
    }
    return image;
}

Image CarSheet(const std::vector<const LoadedModel*>& cars) {
    constexpr int kCell = 330, kHeight = 210, kColumns = 4;
    // Rounds up, so 5 cars need (5 + 3) / 4 = 2 rows. With no cars the image still gets one row,
    // and cells without a car stay black.
    const int rows = static_cast<int>((cars.size() + kColumns - 1) / kColumns);
    Image image(kColumns * kCell, std::max(1, rows) * kHeight);
    View view;
    view.eye = {-7.0f, 4.0f, 7.5f};
    view.target = {0.0f, 0.85f, 0.0f};
    view.size = 2.0f;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // Cells fill left to right, then down: index 5 lands at x = 330, y = 210.
        const int x = static_cast<int>(i % kColumns) * kCell, y = static_cast<int>(i / kColumns) * kHeight;
        FillBackground(image, x, y, kCell, kHeight, {0.93f, 0.94f, 0.96f}, {0.78f, 0.8f, 0.84f});
        Draw(image, cars[i]->triangles, view, x, y, kCell, kHeight);
    }
    return image;
}

Image AppIcon(const LoadedModel& car, int size) {
    Image image(size, size);
    const int horizon = size * 11 / 20;
    FillBackground(image, 0, 0, size, horizon, {0.16f, 0.38f, 0.8f}, {0.62f, 0.78f, 0.95f});
    FillBackground(image, 0, horizon, size, size - horizon, {0.2f, 0.21f, 0.24f}, {0.12f, 0.12f, 0.14f});
    // A white lane line towards the horizon, as the race sees its strip.
    for (int row = horizon; row < size; ++row) {
        const float t = static_cast<float>(row - horizon) / static_cast<float>(size - horizon);
        // The line widens towards the viewer while its centre drifts right. At size 256 the
        // horizon is row 140, and by the last row half is 6 and centre is 128 + 106 = 234. It
        // writes colour without depth, so the car drawn later covers it.
        const int half = std::max(1, static_cast<int>(t * 0.025f * static_cast<float>(size)));
        const int centre = size / 2 + static_cast<int>(t * 0.42f * static_cast<float>(size));
        for (int column = std::max(0, centre - half); column < std::min(size, centre + half); ++column) {
            auto* pixel = &image.rgb[static_cast<std::size_t>((row * size + column) * 3)];
            pixel[0] = pixel[1] = pixel[2] = 235;
        }
    }
    View view;
    view.eye = {-6.5f, 2.6f, 7.0f};
    view.target = {0.0f, 0.45f, 0.2f};
    view.size = 2.5f;
    Draw(image, car.triangles, view, 0, size / 10, size, size);
    return image;
}

View SceneView(Vec3 eye, Vec3 target) {
    View view;
    view.eye = eye;
    view.target = target;
    // Must be set for the rest to work: it makes size an angle instead of a half height, and Draw
    // ignores fog in orthographic views.
    view.perspective = true;
    view.size = 55.0f;
    view.fog = 0.0012f;
    view.fogColor = {0.78f, 0.86f, 0.95f};
    view.light = Vec3{-0.5f, 0.8f, 0.3f};
    return view;
}

Image RacePreview(const std::vector<const LoadedModel*>& scene, const std::vector<const LoadedModel*>& cars,
                  const std::vector<float>& laneCentres, const std::vector<RaceShot>& shots) {
    constexpr int kWidth = 960, kHeight = 540;
    Image image(kWidth, kHeight * static_cast<int>(shots.size()));
    for (std::size_t v = 0; v < shots.size(); ++v) {
        const int top = kHeight * static_cast<int>(v);
        // The gradient ends in the fog colour, so distant ground fades towards the tone behind it.
        FillBackground(image, 0, top, kWidth, kHeight, {0.33f, 0.55f, 0.86f}, shots[v].view.fogColor);
        for (const LoadedModel* model : scene) {
            Draw(image, model->triangles, shots[v].view, 0, top, kWidth, kHeight);
        }
        // Stops at the shorter list, so a car without a lane centre is not drawn.
        for (std::size_t lane = 0; lane < cars.size() && lane < laneCentres.size(); ++lane) {
            // The race turns every car round to face -Z, down the strip; later lanes trail a little.
            const float z = shots[v].carsZ - shots[v].spread * static_cast<float>(lane);
            // A half turn about Y, taking (1, 0, 2) to (-1, 0, -2) before the move. Being a
            // rotation and not a mirror image, it leaves left and right of the car intact.
            const Affine placement{{{-1, 0, 0, 0, 1, 0, 0, 0, -1}}, {laneCentres[lane], 0, z}};
            Draw(image, cars[lane]->triangles, shots[v].view, 0, top, kWidth, kHeight, placement);
        }
    }
    return image;
}

std::vector<RaceShot> DefaultRaceShots(const std::vector<float>& laneCentres, float finishZ) {
    // Takes the middle entry, the upper one for an even count: index 2 of 4 lanes. Without lanes
    // the cameras are placed around x = 0.
    const float player = laneCentres.empty() ? 0.0f : laneCentres[laneCentres.size() / 2];
    return {
        {SceneView({player + 3.2f, 1.7f, 7.5f}, {player - 1.0f, 1.0f, -30.0f}), 0.0f, 0.0f},
        {SceneView({player + 4.0f, 3.0f, finishZ + 100.0f}, {0.0f, 0.5f, finishZ}), finishZ + 70.0f, 6.0f}};
}

}  // namespace modelgen
