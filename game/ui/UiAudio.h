#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

namespace game {

// An audio source as the screens play it: its own clip, or a clip once over whatever already plays.
// The sound side adapts the engine's audio source to it where the screens are wired, so the screens
// stay testable without an audio device.
class UiAudioSource {
public:
    virtual ~UiAudioSource() = default;
    virtual void Play() = 0;
    virtual void PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) = 0;
};

// The two mixer snapshots the race HUD's tutorial freeze switches between. The mixer controller is
// bound to it in the container; without a binding the freeze leaves the mix alone.
class TutorialMixer {
public:
    enum class Snapshot { InTutorial, InGame };
    virtual ~TutorialMixer() = default;
    virtual void TransitionTo(Snapshot snapshot, float seconds) = 0;
};

}  // namespace game
