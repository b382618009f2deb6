/*
 * Keeps the audio system told of this listener while it is enabled and withdraws it on disabling
 * or destruction; injection and enabling may come in either order, as each registers it only once
 * the other has happened.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/di/Container.h"

namespace engine {

void AudioListener::Inject(di::Container& container) {
    if (system_ == nullptr) {
        system_ = container.TryResolve<AudioSystem>();
        if (system_ != nullptr && isActiveAndEnabled()) {
            system_->SetListener(this);
        }
    }
}

AudioListener::~AudioListener() {
    if (system_ != nullptr) {
        system_->RemoveListener(*this);
    }
}

void AudioListener::OnEnable() {
    if (system_ != nullptr) {
        system_->SetListener(this);
    }
}

void AudioListener::OnDisable() {
    if (system_ != nullptr) {
        system_->RemoveListener(*this);
    }
}

}  // namespace engine
