/*
 * Gives image files small integer ids and learns their pixel size from the first bytes alone. Load
 * searches entries_ for the path first; on a miss it resolves the file, reads its header and
 * appends an entry. An id is the entry's index plus one, so entries must keep their order for ids
 * already handed out to stay right.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "engine/resources/Resources.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, 1> kPngExtension = {".png"};

void Tell(std::string* problem, std::string text) {
    if (problem) {
        *problem = std::move(text);
    }
}

// Bytes 00 00 01 00 give 256. Each byte is widened to unsigned before its shift, so a high first
// byte cannot end up in a sign bit.
std::uint32_t BigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace

std::optional<Vector2> ReadPngSize(const std::filesystem::path& file, std::string* problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Tell(problem, "cannot be read");
        return std::nullopt;
    }
    // The signature, then the IHDR chunk: length, type, width, height (big-endian).
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The count rejects files shorter than 24 bytes. The chunk type sits at offset 12, after the
    // 8-byte signature and the 4-byte length.
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        !std::equal(kSignature.begin(), kSignature.end(), head.begin()) ||
        std::string_view(reinterpret_cast<const char*>(head.data() + 12), 4) != "IHDR") {
        Tell(problem, "is not a PNG image");
        return std::nullopt;
    }
    const std::uint32_t width = BigEndian(head.data() + 16);
    const std::uint32_t height = BigEndian(head.data() + 20);
    // Up to 2^24 a float holds every whole number exactly, so the conversion below loses nothing.
    if (width == 0 || height == 0 || width > (1u << 24) || height > (1u << 24)) {
        Tell(problem, "is a PNG image of no usable size");
        return std::nullopt;
    }
    return Vector2(static_cast<float>(width), static_cast<float>(height));
}

std::optional<Sprite> SpriteTable::Load(std::string_view resourcePath, std::string* problem) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].path == resourcePath) {
            return Sprite{
                static_cast<int>(i + 1), entries_[i].size, Rect({0.0f, 0.0f}, entries_[i].size), {}};
        }
    }
    const auto file = Resources::Find(resourcePath, kPngExtension);
    if (!file) {
        Tell(problem, "no such image in the data folder");
        return std::nullopt;
    }
    const auto size = ReadPngSize(*file, problem);
    if (!size) {
        return std::nullopt;
    }
    // Reached only after the header was read, so a failed load takes no id and is tried afresh
    // next time.
    entries_.push_back({std::string(resourcePath), *file, *size});
    return Sprite{static_cast<int>(entries_.size()), *size, Rect({0.0f, 0.0f}, *size), {}};
}

// The reference points into entries_, so a later Load that appends can invalidate it.
const std::string& SpriteTable::path(int id) const {
    static const std::string none;
    return id >= 1 && id <= count() ? entries_[static_cast<std::size_t>(id - 1)].path : none;
}

const std::filesystem::path& SpriteTable::file(int id) const {
    static const std::filesystem::path none;
    return id >= 1 && id <= count() ? entries_[static_cast<std::size_t>(id - 1)].file : none;
}

}  // namespace engine
