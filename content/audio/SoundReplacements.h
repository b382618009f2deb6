#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioSource;
}

namespace content {

// Hands the clips of its sources to the sound loading (game::AudioResources) once it is awake, so
// files in the Sounds folder beside the data folder replace them: one request per clip, however many
// sources play it (a file is read, and reported, once per run), and each source that still holds the
// built-in clip gets the answer; one that plays when it arrives starts again with the new clip. The
// requests are this component's routines: they end with it.
class SoundReplacements final : public engine::Component {
public:
    explicit SoundReplacements(std::vector<engine::Ref<engine::AudioSource>> sources);

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<engine::AudioSource>> sources_;
};

}  // namespace content
