/*
 * Turns a sound file into a clip by its extension and load mode, and adds a lookup among the
 * game's resources that falls back instead of failing. LoadAudioFile reports trouble by throwing;
 * LoadAudioResource finds the file first, hands it over, and turns an AudioFileError into a logged
 * error and the caller's fallback.
 */
#include "engine/audio/AudioLoader.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// The order is the precedence: with both a .wav and an .ogg present, the search stops at the .wav.
constexpr std::array<std::string_view, 2> kSoundExtensions = {".wav", ".ogg"};
}

std::shared_ptr<const AudioClip> LoadAudioFile(const std::filesystem::path& path, AudioLoadMode mode) {
    const std::string extension = path.extension().string();
    // The comparison is exact, so only the all-lower and all-upper spellings match.
    if (extension == ".wav" || extension == ".WAV") {
        return mode == AudioLoadMode::Stream ? StreamWavFile(path) : LoadWavFile(path);
    }
    if (extension == ".ogg" || extension == ".OGG") {
        return mode == AudioLoadMode::Stream ? StreamOggFile(path) : LoadOggFile(path);
    }
    throw AudioFileError(fmt::format("{}: not a sound file (.wav or .ogg)", path.string()));
}

std::shared_ptr<const AudioClip> LoadAudioResource(std::string_view resourcePath,
                                                   std::shared_ptr<const AudioClip> fallback,
                                                   AudioLoadMode mode) {
    // Only the two extensions are tried: a resource path naming a file of its own is not a sound.
    std::optional<std::filesystem::path> file;
    for (const std::string_view extension : kSoundExtensions) {
        const std::string withExtension = std::string(resourcePath) + std::string(extension);
        const std::array<std::string_view, 0> none{};
        if ((file = Resources::Find(withExtension, none))) {
            break;
        }
    }
    if (!file) {
        log::Error(fmt::format("{}/{}.wav: no such sound file (nor .ogg); using the built-in clip",
                               Resources::DataFolder().string(), resourcePath));
        return fallback;
    }
    // Only AudioFileError leads to the fallback; an exception of another type goes on to the
    // caller.
    try {
        return LoadAudioFile(*file, mode);
    } catch (const AudioFileError& error) {
        log::Error(fmt::format("{}; using the built-in clip", error.what()));
        return fallback;
    }
}

}  // namespace engine
