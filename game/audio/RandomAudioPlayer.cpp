/*
 * Looks up the audio source once in Awake and checks it before drawing, so a skipped call uses up
 * no clip.
 */
#include "game/audio/RandomAudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"

namespace game {

void RandomAudioPlayer::Awake() {
    _source = GetComponent<engine::AudioSource>();
}

void RandomAudioPlayer::PlayRandom() {
    if (_source == nullptr || !_source->isActiveAndEnabled()) {
        return;
    }
    if (auto clip = m_audioClips.GetNext()) {
        _source->PlayOneShot(std::move(clip));
    }
}

}  // namespace game
