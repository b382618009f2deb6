/*
 * Turns the car assets into settings and into templates that build the cars. LoadAllCars takes the
 * names from the roster, has ReadCarSettings parse and check each car's asset, and hands the
 * result to MakeCarTemplate. Settings are therefore read once, up front, while the model is
 * fetched and the objects are created each time a template runs. The roster entry, the template
 * and the CarData of its cars are given the same shared settings object.
 */
#include "content/cars/CarRoster.h"

#include <array>
#include <string>
#include <utility>

#include "content/cars/CarPresentation.h"
#include "content/world/WorldModels.h"
#include "engine/render/Model.h"
#include "engine/resources/AssetRead.h"
#include "engine/scene/Scene.h"
#include "game/progress/CarData.h"
#include "game/race/CarEngine.h"
#include "game/util/PositionNodeExtension.h"

namespace content {

namespace {

// The asset's four numbers are passed on in the order engine::Color takes them, unscaled and
// unchecked for range.
engine::Color ReadColor(const engine::SettingsAsset& asset, const std::string& path) {
    const auto c = asset.Get<std::array<float, 4>>(path);
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

game::CarSettings ReadCarSettings(const engine::SettingsAsset& asset) {
    game::CarSettings settings;
    settings.m_id = asset.Get<int>("m_id");
    settings.m_isGoldenCar = asset.Get<bool>("m_isGoldenCar");
    settings.m_displayName = asset.Get<std::string>("m_displayName");
    settings.m_model = asset.Get<std::string>("m_model");
    settings.m_colors.m_body = ReadColor(asset, "m_colors.m_body");
    settings.m_colors.m_accent = ReadColor(asset, "m_colors.m_accent");
    settings.m_colors.m_glass = ReadColor(asset, "m_colors.m_glass");
    settings.m_colors.m_wheels = ReadColor(asset, "m_colors.m_wheels");
    game::CarSettings::Sounds& sounds = settings.m_sounds;
    // Each pair holds a field path and a pointer into settings.m_sounds, so copying the pair still
    // writes to the settings. A sound without a row here is neither read nor checked.
    for (auto [field, clip] : {std::pair{"m_sounds.m_idle", &sounds.m_idle},
                               std::pair{"m_sounds.m_raceStart", &sounds.m_raceStart},
                               std::pair{"m_sounds.m_engineLoop", &sounds.m_engineLoop},
                               std::pair{"m_sounds.m_engineLoopRedZone", &sounds.m_engineLoopRedZone},
                               std::pair{"m_sounds.m_switchGear", &sounds.m_switchGear},
                               std::pair{"m_sounds.m_switchGearBad", &sounds.m_switchGearBad},
                               std::pair{"m_sounds.m_nitroStart", &sounds.m_nitroStart},
                               std::pair{"m_sounds.m_nitroLoop", &sounds.m_nitroLoop}}) {
        *clip = asset.Get<std::string>(field);
        // An empty string is a valid value to Get, so it is refused here: m_idle set to "" throws
        // with the path "m_sounds.m_idle". Whether a clip of that name exists is not checked.
        if (clip->empty()) {
            throw engine::AssetError(asset.file(), field, "a car's sound names one of the game's clips");
        }
    }
    return settings;
}

namespace {

// The car's model below its root; the rules and the cameras find "CarBase" and "Bone_top" in any model.
void BuildLooks(engine::Scene& scene, engine::SceneObject& root, const engine::Model& model) {
    engine::SceneObject& graphics = engine::InstantiateModel(model, scene, &root.transform(), "CarBase");
    engine::Transform* body = root.transform().Find("CarBase");
    // Without a CarBase below the root, a bare one is made and the model moved under it: root >
    // model becomes root > CarBase > model. From here on body is never null.
    if (body == nullptr) {
        body = &scene.CreateObject("CarBase", &root.transform()).transform();
        graphics.transform().SetParent(body, false);
    }
    // The search goes through all levels because a model may carry the bone deep inside its body;
    // the bare substitute sits directly under CarBase.
    if (game::PositionNodeExtension::FindRecursive(*body, "Bone_top") == nullptr) {
        scene.CreateObject("Bone_top", body);
    }
}

}  // namespace

engine::Template MakeCarTemplate(std::string name, std::shared_ptr<const game::CarSettings> carSettings,
                                 WorldModels* models, const CarPresentationKit* presentation) {
    // The function outlives this call, so it owns copies of the name and the settings pointer, but
    // holds models and presentation only as raw pointers.
    return engine::Template{name,
                            [name, carSettings, models, presentation](
                                engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                                engine::SceneObject& root = scene.CreateObject(name, parent);
                                root.AddComponent<game::CarData>(carSettings);
                                root.AddComponent<game::CarEngine>();
                                if (models != nullptr) {
                                    BuildLooks(scene, root, models->Get(carSettings->m_model));
                                    // The kit attaches to nodes of the finished model, so it comes
                                    // after BuildLooks, and a kit passed without models is
                                    // ignored.
                                    if (presentation != nullptr) {
                                        presentation->AddTo(scene, root, *carSettings);
                                    }
                                } else {
                                    engine::SceneObject& body =
                                        scene.CreateObject("CarBase", &root.transform());
                                    scene.CreateObject("Bone_top", &body.transform());
                                }
                                return root;
                            }};
}

std::unique_ptr<game::AllCars> LoadAllCars(WorldModels* models, const CarPresentationKit* presentation) {
    const auto roster = engine::SettingsAsset::Load("Cars/AllCars");
    std::vector<game::CarTemplate> cars;
    // Cars keep the order of the asset's list, and "Car01" there loads "Cars/Car01". One faulty
    // car throws out of the loop, so no partial roster is returned.
    for (const std::string& carAsset : roster.Get<std::vector<std::string>>("m_cars")) {
        auto carSettings = std::make_shared<const game::CarSettings>(
            ReadCarSettings(engine::SettingsAsset::Load("Cars/" + carAsset)));
        cars.push_back({MakeCarTemplate(carAsset, carSettings, models, presentation), carSettings});
    }
    return std::make_unique<game::AllCars>(std::move(cars));
}

}  // namespace content
