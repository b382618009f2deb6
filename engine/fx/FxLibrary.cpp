/*
 * Loads particle and trail settings by resource path and keeps them in one map per kind. Both
 * lookups go through Cached, which loads on the first request and afterwards returns the same
 * shared object until Clear.
 */
#include "engine/fx/FxLibrary.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"

namespace engine {
namespace {

template <class Settings, class Map>
std::shared_ptr<const Settings> Cached(Map& cache, std::string_view resourcePath, std::string_view what) {
    if (const auto it = cache.find(resourcePath); it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<const Settings> settings;
    try {
        settings = std::make_shared<const Settings>(Settings::Load(resourcePath));
    } catch (const AssetError& error) {
        log::Error(fmt::format("{}; the {} shows nothing", error.what(), what));
    }
    // A failed load is stored as null too, so later requests return null without loading or
    // logging again; callers must expect null.
    cache.emplace(std::string(resourcePath), settings);
    return settings;
}

}  // namespace

std::shared_ptr<const ParticleSystemSettings> FxLibrary::ParticleSystem(std::string_view resourcePath) {
    return Cached<ParticleSystemSettings>(particles_, resourcePath, "particle system");
}

std::shared_ptr<const TrailSettings> FxLibrary::Trail(std::string_view resourcePath) {
    return Cached<TrailSettings>(trails_, resourcePath, "trail");
}

// Settings already handed out live on through their holders' shared pointers.
void FxLibrary::Clear() {
    particles_.clear();
    trails_.clear();
}

}  // namespace engine
