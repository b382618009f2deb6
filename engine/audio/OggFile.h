#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

namespace engine {

// An Ogg Vorbis file that cannot be decoded; the message names the file and the problem.
class OggError : public AudioFileError {
public:
    using AudioFileError::AudioFileError;
};

// Frames a whole decoding holds at most (ten minutes at 48 kHz); longer sounds are streamed.
constexpr std::size_t kMaxOggFramesInMemory = 48000u * 600u;

// Decodes Ogg Vorbis bytes, mono or stereo, whole. A file cut short (its last page incomplete or
// not marked as the end of the stream), damaged audio packets, a format change between chained
// streams or more than maxFrames frames are errors. `file` only names the source in errors; the clip
// is called `clipName`. Throws OggError.
std::shared_ptr<const AudioClip> DecodeOgg(std::string_view bytes, std::string clipName,
                                           std::string_view file,
                                           std::size_t maxFrames = kMaxOggFramesInMemory);

// Reads and decodes an Ogg Vorbis file whole; the clip is named after the file's stem. Throws OggError.
std::shared_ptr<const AudioClip> LoadOggFile(const std::filesystem::path& path);

// A clip that decodes the file while it plays, named after the file's stem. The headers, the format
// and the end of the file are checked now and again at every opening; damaged packets met while
// playing end the reading with an OggError. Throws OggError.
std::shared_ptr<const AudioClip> StreamOggFile(const std::filesystem::path& path);
std::unique_ptr<AudioStream> OpenOggStream(const std::filesystem::path& path);

// Encodes interleaved samples (mono or stereo) as an Ogg Vorbis file's bytes at a quality from -0.1
// (smallest) to 1 (best); for the sound generator and for tests. Throws std::invalid_argument for a
// format Vorbis cannot encode.
std::string EncodeOgg(std::span<const float> samples, int sampleRate, int channels, float quality = 0.5f);

}  // namespace engine
