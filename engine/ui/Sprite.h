#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

// The four borders of a 9-slice sprite in image pixels: the corners keep their size, the edges
// stretch along one axis and the middle along both.
struct SpriteBorder {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool empty() const { return left <= 0.0f && top <= 0.0f && right <= 0.0f && bottom <= 0.0f; }
    friend constexpr bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

// A part of a PNG image of the data folder. The UI never decodes the image: it reads the size from
// the file's header and leaves the pixels to the renderer, which finds the file by id.
struct Sprite {
    int id = 0;         // SpriteTable id of the image file; 0 is none
    Vector2 imageSize;  // the whole image, in pixels
    // The part shown, in image pixels from the image's top-left corner (x right, y down), as image
    // editors count them.
    Rect rect;
    SpriteBorder border;

    friend bool operator==(const Sprite&, const Sprite&) = default;
};

// The image files the UI uses, each with a small id that draw items carry. Resource paths are
// relative to the data folder, with or without ".png" ("UI/Button" or "UI/Button.png").
class SpriteTable {
public:
    // The sprite of a whole image, or nullopt with the reason in *problem (missing file, not a
    // PNG, unreadable). The same file gets the same id every time.
    std::optional<Sprite> Load(std::string_view resourcePath, std::string* problem = nullptr);

    // The resource path an id was loaded from; empty for 0 and unknown ids.
    const std::string& path(int id) const;
    // The file an id names, resolved when it was loaded.
    const std::filesystem::path& file(int id) const;
    int count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        std::string path;
        std::filesystem::path file;
        Vector2 size;
    };
    std::vector<Entry> entries_;  // id - 1
};

// The width and height in a PNG file's header, or nullopt with the reason in *problem.
std::optional<Vector2> ReadPngSize(const std::filesystem::path& file, std::string* problem = nullptr);

}  // namespace engine
