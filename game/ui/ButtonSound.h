#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"

namespace engine {
class AudioClip;
class Button;
}  // namespace engine

namespace game {

class UiAudioSource;

// Plays a click once on an audio source whenever the button on its object is clicked, over any
// sound already playing there. On creation the click clip is swapped for its replacement file, if
// there is one (AudioResources); a button without a clip reports it and stays silent.
class ButtonSound : public engine::Component {
public:
    std::shared_ptr<UiAudioSource> m_audioSource;
    std::shared_ptr<const engine::AudioClip> m_sound;
    float m_volume = 1.0f;

    void OnClick();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> _button;
    Subscription _onClick;
};

}  // namespace game
