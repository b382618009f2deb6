/*
 * Builds what a drawn race shows around the cars from one settings asset: sky, fog and light
 * first, then the strip and scenery models, then the cameras and finish presentation. The small
 * readers turn number arrays into engine types, and the range checks throw an AssetError naming
 * the file and field. Values are applied as they are read, so a bad field throws with the scene
 * partly built. Models and merged meshes come from looks.models and are shared between races.
 */
#include "content/scenes/RaceWorld.h"

#include <array>
#include <string>

#include "content/scenes/RacePresentation.h"
#include "content/world/WorldModels.h"
#include "engine/render/Light.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/StaticBatch.h"
#include "engine/resources/AssetRead.h"
#include "engine/scene/Scene.h"
#include "game/race/DragRaceManager.h"
#include "game/race/Track.h"

namespace content {

namespace {

// A colour is stored as an array of four numbers, passed on in their stored order.
engine::Color ReadColor(const engine::SettingsAsset& asset, const std::string& path) {
    const auto c = asset.Get<std::array<float, 4>>(path);
    return {c[0], c[1], c[2], c[3]};
}

engine::Vector3 ReadVector(const engine::SettingsAsset& asset, const std::string& path) {
    const auto v = asset.Get<std::array<float, 3>>(path);
    return {v[0], v[1], v[2]};
}

float ReadPositive(const engine::SettingsAsset& asset, const std::string& path) {
    const auto value = asset.Get<float>(path);
    // The negated comparison also rejects NaN, which a plain "value <= 0" would let through.
    if (!(value > 0.0f)) {
        throw engine::AssetError(asset.file(), path, "must be above 0");
    }
    return value;
}

// A static model of the world, merged by material: the strip's hundreds of markings cost a few draws.
// The merge is made on the first race of the run; later races place the same meshes again.
void BuildStatic(engine::Scene& scene, WorldModels& models, const std::string& resourcePath,
                 engine::Transform& parent) {
    // Both calls must use the same path: the merged meshes are kept by path and have to belong to
    // the model placed here.
    engine::SceneObject& root = engine::InstantiateModel(models.Get(resourcePath), scene, &parent);
    engine::CombineStaticMeshes(root, models.Combined(resourcePath));
}

void BuildEnvironment(engine::Scene& scene, const engine::SettingsAsset& asset) {
    engine::SceneObject& environment = scene.CreateObject("Environment");
    auto& sky = environment.AddComponent<engine::SkyGradient>();
    sky.topColor(ReadColor(asset, "m_sky.m_topColor"));
    sky.horizonColor(ReadColor(asset, "m_sky.m_horizonColor"));
    sky.bottomColor(ReadColor(asset, "m_sky.m_bottomColor"));
    sky.exponent(ReadPositive(asset, "m_sky.m_exponent"));
    // The far ground fades into the sky at the horizon, so the world has no edge.
    auto& settings = environment.AddComponent<engine::RenderSettings>();
    settings.ambientLight(ReadColor(asset, "m_ambientLight"));
    settings.fog(true);
    // Read back from the sky, so the horizon colour has to be set before this line.
    settings.fogColor(sky.horizonColor());
    settings.fogStartDistance(asset.Get<float>("m_fog.m_startDistance"));
    settings.fogEndDistance(asset.Get<float>("m_fog.m_endDistance"));
    // Equal distances throw as well, since they leave the fog no range to fade over: 50 and 50
    // fails, 50 and 51 passes.
    if (!(settings.fogEndDistance() > settings.fogStartDistance())) {
        throw engine::AssetError(asset.file(), "m_fog.m_endDistance", "must lie beyond m_startDistance");
    }
    engine::SceneObject& sun = scene.CreateObject("Sun", &environment.transform());
    // The sun is aimed by rotating its object; the light itself gets only a colour and an
    // intensity.
    sun.transform().eulerAngles(ReadVector(asset, "m_sun.m_eulerAngles"));
    auto& light = sun.AddComponent<engine::Light>();
    light.color(ReadColor(asset, "m_sun.m_color"));
    light.intensity(asset.Get<float>("m_sun.m_intensity"));
}

}  // namespace

void BuildRaceWorld(engine::Scene& scene, const RaceLooks& looks, game::DragRaceManager& manager,
                    engine::SceneObject& cameraTargetMain) {
    const auto asset = engine::SettingsAsset::Load("Race/RaceWorld");
    BuildEnvironment(scene, asset);

    engine::SceneObject& world = scene.CreateObject("World");
    BuildStatic(scene, looks.models, asset.Get<std::string>("m_strip"), world.transform());
    BuildStatic(scene, looks.models, asset.Get<std::string>("m_scenery"), world.transform());

    // Without a track the sky, light and models still stand, but the cameras and the finish burst
    // are not built.
    if (game::Track* track = manager.m_track()) {
        BuildRacePresentation(scene, {manager, *track, cameraTargetMain, looks.presentation});
    }
}

}  // namespace content
