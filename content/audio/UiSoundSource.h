#pragma once

#include <memory>

#include "engine/scene/Object.h"
#include "game/ui/UiAudio.h"

namespace engine {
class AudioSource;
}

namespace content {

// The screens' audio source (game::UiAudioSource) played through an engine audio source: Play plays
// the source's own clip from its start, PlayOneShot a clip over whatever it plays. Once the engine
// source is gone, or while its object is inactive, nothing plays.
class UiSoundSource final : public game::UiAudioSource {
public:
    explicit UiSoundSource(engine::AudioSource& source);

    void Play() override;
    void PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) override;

    engine::AudioSource* source() const { return source_.get(); }

private:
    engine::AudioSource* Playable() const;

    engine::Ref<engine::AudioSource> source_;
};

}  // namespace content
