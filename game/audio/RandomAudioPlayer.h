#pragma once

#include "engine/scene/Component.h"
#include "game/util/ShuffledAudioClips.h"

namespace engine {
class AudioSource;
}

namespace game {

// Plays a random clip of a designer-edited list as a one-shot on the audio source of its object, each
// clip once per pass through the list. Nothing in the game calls it; designers bind PlayRandom to
// events in scenes or animations.
class RandomAudioPlayer : public engine::Component {
public:
    ShuffledAudioClips m_audioClips;

    // Over whatever the source plays; nothing (and nothing drawn) when the source is missing,
    // inactive or disabled, nothing for an empty list.
    void PlayRandom();

protected:
    void Awake() override;

private:
    engine::AudioSource* _source = nullptr;
};

}  // namespace game
