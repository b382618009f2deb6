#pragma once

#include <memory>

#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Template.h"
#include "game/progress/AllCars.h"
#include "game/progress/CarSettings.h"

namespace content {

class CarPresentationKit;
class WorldModels;

// The roster asset "Cars/AllCars" lists the cars by asset name; each car's identity, looks and sounds
// are in its own asset ("Cars/Car01", ...). Throws engine::AssetError naming the file and field. With
// models the cars are built with their looks, and with a presentation kit with their presentation (see
// MakeCarTemplate); both must outlive the roster.
std::unique_ptr<game::AllCars> LoadAllCars(WorldModels* models = nullptr,
                                           const CarPresentationKit* presentation = nullptr);

game::CarSettings ReadCarSettings(const engine::SettingsAsset& asset);

// The template of one car: a root carrying CarData and CarEngine, with the body ("CarBase") and the
// camera's anchor ("Bone_top") below it. Without models that is all (a headless race); with them the
// body is the car's model (m_model) with its nodes CarBase > Graphics > Body > Bone_top and the wheels
// and exhausts, and a model without a CarBase or a Bone_top gets bare ones; with a presentation kit
// the car also gets its view, sounds, effects, shake and shadow (CarPresentationKit::AddTo).
engine::Template MakeCarTemplate(std::string name, std::shared_ptr<const game::CarSettings> carSettings,
                                 WorldModels* models = nullptr,
                                 const CarPresentationKit* presentation = nullptr);

}  // namespace content
