#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// A WAV file that cannot be decoded; the message names the file and the problem.
class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes a RIFF WAVE file's bytes: PCM with 8, 16, 24 or 32-bit integers or 32-bit floats (also in
// the extensible format), mono or stereo. Chunks other than "fmt " and "data" are skipped. `file`
// only names the source in errors; the clip is called `clipName`. Throws WavError.
std::shared_ptr<const AudioClip> DecodeWav(std::string_view bytes, std::string clipName,
                                           std::string_view file);

// Reads and decodes a WAV file; the clip is named after the file's stem. Throws WavError.
std::shared_ptr<const AudioClip> LoadWavFile(const std::filesystem::path& path);

}  // namespace engine
