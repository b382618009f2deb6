#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/fx/ParticleSystemSettings.h"
#include "engine/fx/TrailSettings.h"

namespace engine {

// Loads particle-system and trail settings from the data folder once and shares them between every
// effect that uses them. A file that is missing or malformed is logged once (naming the file and the
// field) and gives nullptr from then on: an effect without settings shows nothing. Bind one in the
// project container. Main thread only.
class FxLibrary {
public:
    std::shared_ptr<const ParticleSystemSettings> ParticleSystem(std::string_view resourcePath);
    std::shared_ptr<const TrailSettings> Trail(std::string_view resourcePath);
    void Clear();

private:
    std::map<std::string, std::shared_ptr<const ParticleSystemSettings>, std::less<>> particles_;
    std::map<std::string, std::shared_ptr<const TrailSettings>, std::less<>> trails_;
};

}  // namespace engine
