#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AudioSource;
class Scene;
}  // namespace engine

namespace game {
class DragRaceManager;
class SoundsManager;
}  // namespace game

namespace content {

// The race scene's sounds, as the asset "Audio/GameSounds" sets them: the sound manager with its
// state sounds, music and ambience (kept for the whole run, see SoundsManager), the race manager's
// countdown source, and the garage's gift-box and carousel-swipe sounds. Built only when the run has
// an audio system: a headless run gets none, so its races are the rules' alone. Every clip goes
// through the sound loading (a SoundReplacements beside it), so files in the Sounds folder replace
// them; a replacement that arrives while its source plays restarts it with the new clip.
class RaceSounds final : public engine::Component {
public:
    static constexpr const char* kAsset = "Audio/GameSounds";

    engine::Ref<game::DragRaceManager> m_dragRaceManager;

    // Throws engine::AssetError naming the file and the field for a broken sounds asset.
    void Inject(engine::di::Container& container) override;

    // The sound manager built with this scene (null without audio); the run keeps the first one.
    game::SoundsManager* soundsManager() const;

private:
    engine::Ref<game::SoundsManager> soundsManager_;
    // Every source made here, handed to the sound loading once all are made.
    std::vector<engine::Ref<engine::AudioSource>> sources_;
};

// Adds the sounds to a race scene being built, after its screens.
RaceSounds& AddRaceSounds(engine::Scene& scene, game::DragRaceManager& manager);

}  // namespace content
