#include "content/audio/UiSoundSource.h"

#include "engine/audio/AudioSource.h"

namespace content {

UiSoundSource::UiSoundSource(engine::AudioSource& source) : source_(source) {}

engine::AudioSource* UiSoundSource::Playable() const {
    engine::AudioSource* source = source_.get();
    // A screen may click while its scene is being taken down; that is no fault worth a warning.
    return source != nullptr && source->isActiveAndEnabled() ? source : nullptr;
}

void UiSoundSource::Play() {
    if (engine::AudioSource* source = Playable()) {
        source->Play();
    }
}

void UiSoundSource::PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
    if (engine::AudioSource* source = Playable(); source != nullptr && clip != nullptr) {
        source->PlayOneShot(clip, volume);
    }
}

}  // namespace content
