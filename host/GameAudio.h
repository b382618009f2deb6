#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class AudioMixer;
class AudioSystem;
class Engine;
namespace di {
class Container;
}
}  // namespace engine

namespace game {
class AudioMixerInstaller;
}

namespace content {
class UiSoundSource;
}

namespace host {

// Where a run's sound goes.
struct GameAudioOptions {
    enum class Output {
        // No sound is built at all: the headless simulator's races, the rules alone.
        None,
        // The sound is built and keeps its clocks, but nothing is heard (the game's --no-sound).
        Silent,
        // The system's default output; without one a line is logged and the run goes on silent.
        Speakers,
        // Mixed into memory by OpenAL Soft's loopback device, frame by frame, as a player would hear it.
        Loopback,
    };
    Output output = Output::None;
    // With Loopback: the WAV file that receives the whole run's mix (empty: none, a test captures it).
    std::filesystem::path recordTo;

    // The game app's sound: the speakers; none heard with noSound; recorded instead with audioOut.
    static GameAudioOptions ForGame(bool noSound, std::filesystem::path audioOut = {});
};

// The run's sound: the engine's audio system on the chosen device, the game mixer with its controller
// (installed from "Audio/AudioMixerInstaller"), the race HUD's tutorial snapshots, and the persistent
// audio source the screens' button clicks play through, so a click that reloads the scene is heard to
// its end. Main thread only; the engine outlives it.
class GameAudio {
public:
    // Throws std::runtime_error when the loopback device or the recording file cannot be made, and
    // engine::AssetError for a broken mixer asset.
    GameAudio(engine::Engine& engine, const GameAudioOptions& options);
    ~GameAudio();
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    // Binds the audio system, the mixer's installer, game::TutorialMixer and game::UiAudioSource into
    // the project container before it starts.
    void Install(engine::di::Container& project);

    engine::AudioSystem& system() { return *system_; }
    // The game mixer the sources' groups belong to.
    const engine::AudioMixer& mixer() const;

private:
    engine::Engine& engine_;
    std::unique_ptr<engine::AudioSystem> system_;
    std::unique_ptr<game::AudioMixerInstaller> installer_;
    std::unique_ptr<content::UiSoundSource> clicks_;
};

}  // namespace host
