#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioLoader.h"

namespace engine {
class AudioClip;
}

namespace content {

// The game's own clips, as the build puts them into the data folder: "Audio/<name>.wav", or ".ogg"
// for music (streamed). Each is read once per run and data folder, so every race scene hands the
// same clip to the sound loading (AudioResources), which then reads a replacement file from the
// Sounds folder once per run as well.
//
// A missing or broken file is logged once, naming the file and the problem, and `builtIn` stands in
// for it (none: the source that would play it stays silent). Main thread only.
std::shared_ptr<const engine::AudioClip> GameClip(std::string_view name,
                                                  engine::AudioLoadMode mode = engine::AudioLoadMode::Whole,
                                                  std::shared_ptr<const engine::AudioClip> builtIn = nullptr);

}  // namespace content
