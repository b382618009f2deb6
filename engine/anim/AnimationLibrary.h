#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// Loads controllers and clips from the data folder once and shares them: four cars of one template
// hold one controller and one copy of each clip. Bind one in the project container. Main thread only.
class AnimationLibrary {
public:
    // The controller at a resource path ("Anim/Car") with its clips, read on first request. A file
    // that is missing or not a controller is logged once (naming the file) and gives nullptr from then
    // on; an Animator without a controller stands still.
    std::shared_ptr<const AnimatorController> Controller(std::string_view resourcePath);
    // The clip at a resource path, read on first request. Throws AssetError when it is missing or not a
    // clip (nothing is kept, so a fixed file is read on the next request).
    std::shared_ptr<const AnimationClip> Clip(std::string_view resourcePath);

    // Forgets everything loaded; holders keep their copies.
    void Clear();

private:
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
};

}  // namespace engine
