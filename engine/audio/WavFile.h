#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

namespace engine {

// A WAV file that cannot be decoded; the message names the file and the problem.
class WavError : public AudioFileError {
public:
    using AudioFileError::AudioFileError;
};

// Decodes a RIFF WAVE file's bytes: PCM with 8, 16, 24 or 32-bit integers or 32-bit floats (also in
// the extensible format), mono or stereo. Chunks other than "fmt " and "data" are skipped. `file`
// only names the source in errors; the clip is called `clipName`. Throws WavError.
std::shared_ptr<const AudioClip> DecodeWav(std::string_view bytes, std::string clipName,
                                           std::string_view file);

// Reads and decodes a WAV file; the clip is named after the file's stem. Throws WavError.
std::shared_ptr<const AudioClip> LoadWavFile(const std::filesystem::path& path);

// A clip that reads the WAV file while it plays, named after the file's stem. The layout (format,
// where the samples are, a data chunk the file is too short for) is checked now and again at every
// opening. Throws WavError.
std::shared_ptr<const AudioClip> StreamWavFile(const std::filesystem::path& path);
std::unique_ptr<AudioStream> OpenWavStream(const std::filesystem::path& path);

}  // namespace engine
