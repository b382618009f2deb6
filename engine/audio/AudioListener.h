#pragma once

#include "engine/scene/Component.h"

namespace engine {

class AudioSystem;

// Where the player's ears are: put it on the main camera. The audio system places the device's
// listener at its object's position and orientation every frame; with several enabled, the one
// enabled last hears. Reaches the audio system through injection.
class AudioListener : public Component {
public:
    void Inject(di::Container& container) override;
    ~AudioListener() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

}  // namespace engine
