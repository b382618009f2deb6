#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::testing {

// Little-endian bytes of an unsigned value, `width` bytes long.
inline std::string LittleEndian(std::uint64_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
    return bytes;
}

// A RIFF chunk: id, declared size (the body's unless given), body, pad byte for odd sizes.
inline std::string Chunk(std::string_view id, std::string_view body, std::int64_t declaredSize = -1) {
    const auto size = declaredSize < 0 ? body.size() : static_cast<std::size_t>(declaredSize);
    std::string chunk = std::string(id) + LittleEndian(size, 4) + std::string(body);
    if (body.size() % 2 != 0) {
        chunk.push_back('\0');
    }
    return chunk;
}

inline std::string FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t sampleRate,
                           std::uint16_t bitsPerSample) {
    const std::uint32_t blockAlign = channels * bitsPerSample / 8u;
    return LittleEndian(tag, 2) + LittleEndian(channels, 2) + LittleEndian(sampleRate, 4) +
           LittleEndian(sampleRate * blockAlign, 4) + LittleEndian(blockAlign, 2) +
           LittleEndian(bitsPerSample, 2);
}

inline std::string Riff(std::string_view chunks) {
    return "RIFF" + LittleEndian(4 + chunks.size(), 4) + "WAVE" + std::string(chunks);
}

// A whole file: one fmt chunk and one data chunk.
inline std::string Wav(std::uint16_t tag, std::uint16_t channels, std::uint32_t sampleRate,
                       std::uint16_t bitsPerSample, std::string_view data) {
    return Riff(Chunk("fmt ", FmtBody(tag, channels, sampleRate, bitsPerSample)) + Chunk("data", data));
}

inline std::string Pcm16(std::initializer_list<std::int16_t> samples) {
    std::string bytes;
    for (const std::int16_t sample : samples) {
        bytes += LittleEndian(static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}

}  // namespace engine::testing
