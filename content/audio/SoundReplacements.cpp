/*
 * Groups the sources by the clip they hold at Awake, then starts one AudioResources request per
 * group. Each request's callback owns its list of refs and the clip it asked about, and swaps the
 * new clip in when the answer comes.
 */
#include "content/audio/SoundReplacements.h"

#include <map>
#include <memory>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioResources.h"

namespace content {

SoundReplacements::SoundReplacements(std::vector<engine::Ref<engine::AudioSource>> sources)
    : sources_(std::move(sources)) {}

void SoundReplacements::Awake() {
    std::map<game::AudioResources::Clip, std::vector<engine::Ref<engine::AudioSource>>> byClip;
    for (const engine::Ref<engine::AudioSource>& ref : sources_) {
        // A source without a clip has nothing to replace.
        if (engine::AudioSource* source = ref.get(); source != nullptr && source->clip() != nullptr) {
            byClip[source->clip()].push_back(ref);
        }
    }
    for (auto& [clipOfSources, sources] : byClip) {
        // Named again: clang 14 cannot capture a structured binding.
        const game::AudioResources::Clip builtIn = clipOfSources;
        StartRoutine(game::AudioResources::GetAudio(
            builtIn, [builtIn, sources = std::move(sources)](const game::AudioResources::Clip& clip) {
                for (const engine::Ref<engine::AudioSource>& ref : sources) {
                    engine::AudioSource* target = ref.get();
                    // Checked when the answer arrives: by then the source may be gone or hold
                    // another clip, and an answer equal to the built-in clip would restart it for
                    // nothing.
                    if (target == nullptr || target->clip() != builtIn || clip == builtIn) {
                        continue;
                    }
                    const bool playing = target->isPlaying();
                    target->clip(clip);
                    if (playing) {
                        target->Play();
                    }
                }
            }));
    }
}

}  // namespace content
