#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace engine {

// Writes 16-bit PCM WAV audio to a file as it comes, so a whole run's mix never has to be held in
// memory. Samples are interleaved floats, clipped to [-1, 1]. The header's sizes are written by
// Close (or the destructor); a file whose writer never closed reads as empty. Throws
// std::runtime_error naming the file when it cannot be created or written.
class WavWriter {
public:
    WavWriter(std::filesystem::path path, int sampleRate, int channels);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // `samples` holds whole frames.
    void Write(std::span<const float> samples);
    void Close();

    std::uint64_t frames() const { return frames_; }
    const std::filesystem::path& path() const { return path_; }

private:
    void WriteHeader(std::uint32_t dataBytes);

    std::filesystem::path path_;
    std::ofstream out_;
    int sampleRate_;
    int channels_;
    std::uint64_t frames_ = 0;
    std::string buffer_;
};

// The bytes of a whole 16-bit PCM WAV file.
std::string EncodeWav16(std::span<const float> samples, int sampleRate, int channels);

}  // namespace engine
