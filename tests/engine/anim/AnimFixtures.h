/*
 * Lets tests build animator controllers from JSON text without clip files on disk: clips are
 * parsed onto a shelf first, then looked up by path while a controller is parsed.
 */
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/resources/AssetError.h"

namespace engine::testing {

// Clips kept in memory by resource path, handed to a controller as its clip source.
class ClipShelf {
public:
    void Add(std::string path, std::string_view json) {
        // Adding a path again replaces its clip; controllers already built keep the old one
        // through their shared pointer.
        clips_[path] = std::make_shared<const AnimationClip>(AnimationClip::Parse(json, path + ".json"));
    }
    AnimatorController::ClipSource source() const {
        // The lambda holds a pointer to this shelf, so the shelf must outlive the source.
        return [this](std::string_view path) -> std::shared_ptr<const AnimationClip> {
            const auto it = clips_.find(std::string(path));
            if (it == clips_.end()) {
                throw AssetError(std::string(path) + ".json", "", "missing settings asset");
            }
            return it->second;
        };
    }
    std::shared_ptr<const AnimatorController> Controller(std::string_view json,
                                                         std::string file = "Anim/Test.json") const {
        return std::make_shared<const AnimatorController>(
            AnimatorController::Parse(json, std::move(file), source()));
    }

private:
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

}  // namespace engine::testing
