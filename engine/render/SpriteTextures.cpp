/*
 * Loads sprite textures on first use and caches them by id. Each failure stores the shared
 * placeholder in the sprite's slot, so later calls return early and neither retry nor log again
 * until Reset.
 */
#include "engine/render/SpriteTextures.h"

#include <exception>
#include <string>

#include "engine/log/Log.h"
#include "engine/ui/Sprite.h"

namespace engine {

SpriteTextures::SpriteTextures(ImageReader reader)
    : reader_(std::move(reader)),
      placeholder_(std::make_shared<Texture>(PlaceholderBitmap(), "Placeholder")) {
    placeholder_->filter(TextureFilter::Point);
}

void SpriteTextures::Reset(ImageReader reader) {
    reader_ = std::move(reader);
    // Frees textures held nowhere else, so references from Get may dangle afterwards.
    textures_.clear();
}

Texture& SpriteTextures::Get(const SpriteTable& table, int id) {
    if (id < 0) {
        id = 0;  // all unknown ids share slot 0
    }
    const auto slot = static_cast<std::size_t>(id);
    if (slot < textures_.size() && textures_[slot]) {
        return *textures_[slot];
    }
    if (slot >= textures_.size()) {
        // A first request for id 5 grows the list to 6 slots; the others stay null, meaning not
        // read yet.
        textures_.resize(slot + 1);
    }
    std::shared_ptr<Texture>& texture = textures_[slot];
    const std::filesystem::path& file = table.file(id);
    if (file.empty()) {
        log::Error("Sprite " + std::to_string(id) + " is not one of the UI's images; drawn as a placeholder");
        texture = placeholder_;
        return *texture;
    }
    const std::string name = table.path(id) + " (" + file.string() + ")";
    if (!reader_) {
        log::Error("Sprite " + name +
                   " cannot be read: the renderer has no image reader; drawn as a placeholder");
        texture = placeholder_;
        return *texture;
    }
    try {
        // Counted before the reader runs, so a read that throws counts too.
        ++reads_;
        texture = std::make_shared<Texture>(reader_(file), table.path(id));
    } catch (const std::exception& error) {
        log::Error("Sprite " + table.path(id) + ": " + error.what() + "; drawn as a placeholder");
        texture = placeholder_;
    }
    return *texture;
}

}  // namespace engine
