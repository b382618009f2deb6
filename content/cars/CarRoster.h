#pragma once

#include <memory>

#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Template.h"
#include "game/progress/AllCars.h"
#include "game/progress/CarSettings.h"

namespace content {

// The roster asset "Cars/AllCars" lists the cars by asset name; each car's identity, looks and sounds
// are in its own asset ("Cars/Car01", ...). Throws engine::AssetError naming the file and field.
std::unique_ptr<game::AllCars> LoadAllCars();

game::CarSettings ReadCarSettings(const engine::SettingsAsset& asset);

// The template of one car: a root carrying CarData, CarEngine and CarView, with the body ("CarBase") and the
// camera's anchor ("CarBase/Bone_top") below it.
engine::Template MakeCarTemplate(std::string name, std::shared_ptr<const game::CarSettings> carSettings);

}  // namespace content
