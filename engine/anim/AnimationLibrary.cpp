/*
 * Caches controllers and clips by resource path and shares one copy of each. Loading a controller
 * calls back into Clip for the clips its states name, so controllers that use the same path share
 * the clip. Failures differ: Controller logs and remembers a null result, while Clip throws before
 * anything is stored.
 */
#include "engine/anim/AnimationLibrary.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"

namespace engine {

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(std::string_view resourcePath) {
    if (const auto it = controllers_.find(resourcePath); it != controllers_.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimatorController> controller;
    try {
        controller = std::make_shared<const AnimatorController>(AnimatorController::Load(
            resourcePath, [this](std::string_view clipPath) { return Clip(clipPath); }));
    } catch (const AssetError& error) {
        log::Error(fmt::format("{}; the animation controller is not used", error.what()));
    }
    // Stored even when null, so a failed path is not read or logged again until Clear.
    controllers_.emplace(std::string(resourcePath), controller);
    return controller;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(std::string_view resourcePath) {
    if (const auto it = clips_.find(resourcePath); it != clips_.end()) {
        return it->second;
    }
    auto clip = std::make_shared<const AnimationClip>(AnimationClip::Load(resourcePath));
    clips_.emplace(std::string(resourcePath), clip);
    return clip;
}

void AnimationLibrary::Clear() {
    controllers_.clear();
    clips_.clear();
}

}  // namespace engine
