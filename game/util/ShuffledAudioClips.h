#pragma once

#include <memory>

#include "game/util/ShuffledSerializable.h"

namespace engine {
class AudioClip;
}

namespace game {

// An editable list of sound clips drawn in shuffled order; the empty value is no clip (null).
class ShuffledAudioClips final : public ShuffledSerializable<std::shared_ptr<const engine::AudioClip>> {};

}  // namespace game
