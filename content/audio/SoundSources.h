#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AudioMixer;
class AudioSource;
class SceneObject;
class SettingsAsset;
namespace di {
class Container;
}
}  // namespace engine

namespace content {

// One audio source as a sounds asset describes it:
//
//     { "m_clip": "music_menu", "m_stream": true, "m_loop": true, "m_volume": 0.8, "m_group": "Music" }
//
// m_clip names one of the game's clips (see GameClip; absent: a source that only plays one-shots),
// m_stream reads the clip while it plays (music), m_group is the game mixer's group the source
// outputs to (absent: it bypasses the mixer and every switch).
struct SoundSourceSettings {
    std::string m_clip;
    bool m_stream = false;
    bool m_loop = false;
    float m_volume = 1.0f;
    std::string m_group;

    // The record at `path`, or nullopt when the asset has none there (that source is left out). Throws
    // engine::AssetError naming the file and the field for a value of the wrong type, a volume outside
    // 0...1, or a group the mixer does not have.
    static std::optional<SoundSourceSettings> Read(const engine::SettingsAsset& asset, std::string_view path,
                                                   const engine::AudioMixer& mixer);
};

// Adds a 2D audio source set up so to the object and injects it through `container`, where it finds
// the audio system. A clip that cannot be read leaves the source without one (logged by GameClip).
engine::AudioSource& AddSoundSource(engine::di::Container& container, engine::SceneObject& object,
                                    const SoundSourceSettings& settings, const engine::AudioMixer& mixer);

}  // namespace content
