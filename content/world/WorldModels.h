#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Model.h"
#include "engine/render/StaticBatch.h"

namespace content {

// The models the game's presentation draws, by resource path in the data folder ("Models/Car01.glb"),
// each read once per run: the race scene is rebuilt for every race, its models are not. A model that
// is missing or cannot be read is logged once, naming the file and what is wrong, and the magenta
// placeholder stands in for it, so the gap is plain to see and the game goes on. Only front ends that
// draw make one; headless runs build the race without models.
class WorldModels {
public:
    const engine::Model& Get(std::string_view resourcePath);
    // The merged static meshes of a model placed as scenery, kept for the run like the model
    // (engine::CombineStaticMeshes fills it on the first race and places it again on later ones).
    engine::CombinedMeshes& Combined(std::string_view resourcePath);
    // Models read (placeholders included) so far.
    std::size_t size() const { return models_.size(); }

private:
    std::map<std::string, std::unique_ptr<const engine::Model>, std::less<>> models_;
    std::map<std::string, engine::CombinedMeshes, std::less<>> combined_;
};

}  // namespace content
