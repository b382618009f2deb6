/*
 * Reads and writes PNG files through SDL surfaces, with Bitmap as the engine's side of the
 * exchange. Loading goes from file to stream to decoded surface to an RGBA surface, whose rows are
 * copied into the Bitmap; saving wraps the Bitmap's own pixels in a surface and encodes that. A
 * failed load leaves as an AssetError, which the texture loader turns into a placeholder, while a
 * failed save is logged and returned as false.
 */
#include "engine/backend/sdl/PngFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"

namespace engine {

Bitmap LoadPng(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw AssetError(name, "", "file not found");
    }
    SDL_RWops* stream = SDL_RWFromFile(name.c_str(), "rb");
    if (!stream) {
        throw AssetError(name, "", std::string("cannot be read: ") + SDL_GetError());
    }
    // The check puts the stream back where it was, so the decoder below still starts at the
    // signature. It does not close the stream, hence the close by hand.
    if (!IMG_isPNG(stream)) {
        SDL_RWclose(stream);
        throw AssetError(name, "", "is not a PNG file");
    }
    // The 1 hands the stream over: it is closed here whether or not decoding works.
    SDL_Surface* loaded = IMG_LoadTyped_RW(stream, 1, "PNG");
    if (!loaded) {
        throw AssetError(name, "", std::string("is a damaged PNG: ") + IMG_GetError());
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        throw AssetError(name, "", std::string("cannot be converted to RGBA: ") + SDL_GetError());
    }
    Bitmap image;
    image.Resize(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Row by row, since the surface's pitch may exceed the width * 4 bytes copied: a row of 3
    // pixels copies 12 bytes, then skips any padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

std::shared_ptr<Texture> LoadTextureOrPlaceholder(const std::filesystem::path& file) {
    try {
        return std::make_shared<Texture>(LoadPng(file), file.string());
    } catch (const AssetError& error) {
        log::Error(std::string(error.what()) + "; showing a placeholder instead");
        auto texture = std::make_shared<Texture>(PlaceholderBitmap(), file.string());
        texture->filter(TextureFilter::Point);
        return texture;
    }
}

bool SavePng(const Bitmap& image, const std::filesystem::path& file) {
    const std::string name = file.string();
    if (image.empty()) {
        log::Error("Cannot write " + name + ": the picture is empty");
        return false;
    }
    // A failure to create the folder is not reported on its own: the write below then fails and is
    // logged.
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    // SDL only reads the pixels through the surface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::Error("Cannot write " + name + ": " + SDL_GetError());
        return false;
    }
    const int result = IMG_SavePNG(surface, name.c_str());
    // Frees only the surface; the pixels still belong to the image.
    SDL_FreeSurface(surface);
    if (result != 0) {
        log::Error("Cannot write " + name + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
