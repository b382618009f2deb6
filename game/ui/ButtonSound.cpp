/*
 * Ties a button's click to a one-shot sound. Awake subscribes first and then starts loading the
 * replacement clip, so a click before it arrives plays the original.
 */
#include "game/ui/ButtonSound.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioResources.h"
#include "game/core/Log.h"
#include "game/ui/UiAudio.h"

namespace game {

void ButtonSound::Awake() {
    Log::AssertIfNull(m_sound, "AudioClip is null");
    _button = GetComponent<engine::Button>();
    if (engine::Button* button = _button.get()) {
        // The listener captures this, so OnDestroy drops the subscription.
        _onClick = button->m_onClick.AddScopedListener([this] { OnClick(); });
    }
    if (m_sound != nullptr) {
        StartRoutine(AudioResources::GetAudio(
            m_sound, [self = engine::Ref<ButtonSound>(this)](AudioResources::Clip clip) {
                if (ButtonSound* sound = self.get()) {
                    sound->m_sound = std::move(clip);
                }
            }));
    }
}

void ButtonSound::OnDestroy() {
    _onClick = {};
}

void ButtonSound::OnClick() {
    if (m_audioSource != nullptr && m_sound != nullptr) {
        m_audioSource->PlayOneShot(m_sound, m_volume);
    }
}

}  // namespace game
