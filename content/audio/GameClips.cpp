/*
 * Serves clips from a map that lives until the program ends, calling engine::LoadAudioResource
 * just for a key it has not met before. The fallback is applied on return and not stored, so
 * callers asking for the same broken clip may each bring a different one.
 */
#include "content/audio/GameClips.h"

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"

namespace content {

namespace {
struct Key {
    std::filesystem::path dataFolder;
    std::string name;
    // The mode is part of the identity: one name asked for both whole and streamed gives two
    // entries.
    engine::AudioLoadMode mode;
    bool operator<(const Key& other) const {
        return std::tie(dataFolder, name, mode) < std::tie(other.dataFolder, other.name, other.mode);
    }
};
// A null clip remembers a file that could not be read, so it is reported once.
std::map<Key, std::shared_ptr<const engine::AudioClip>>& Loaded() {
    static std::map<Key, std::shared_ptr<const engine::AudioClip>> loaded;
    return loaded;
}
}  // namespace

std::shared_ptr<const engine::AudioClip> GameClip(std::string_view name, engine::AudioLoadMode mode,
                                                  std::shared_ptr<const engine::AudioClip> builtIn) {
    Key key{engine::Resources::DataFolder(), std::string(name), mode};
    auto found = Loaded().find(key);
    if (found == Loaded().end()) {
        found = Loaded().emplace(key, engine::LoadAudioResource("Audio/" + key.name, nullptr, mode)).first;
    }
    return found->second ? found->second : builtIn;
}

}  // namespace content
