#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// How a sound file becomes a clip: decoded whole into memory (effects), or read while it plays
// (music), so a long sound is never held whole.
enum class AudioLoadMode { Whole, Stream };

// Reads a WAV (".wav") or Ogg Vorbis (".ogg") file, chosen by its extension; the clip is named after
// the file's stem. Throws AudioFileError naming the file and the problem.
std::shared_ptr<const AudioClip> LoadAudioFile(const std::filesystem::path& path,
                                               AudioLoadMode mode = AudioLoadMode::Whole);

// A sound packed with the game: the data folder's file at resourcePath plus ".wav", else plus
// ".ogg" ("Audio/start3" -> Audio/start3.wav). When there is no such file, or it cannot be decoded,
// an error naming the file and the problem is logged and `fallback` (the clip built into the code)
// is returned.
std::shared_ptr<const AudioClip> LoadAudioResource(std::string_view resourcePath,
                                                   std::shared_ptr<const AudioClip> fallback,
                                                   AudioLoadMode mode = AudioLoadMode::Whole);

}  // namespace engine
