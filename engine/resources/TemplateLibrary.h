#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Template.h"

namespace engine {

// The template objects packed with the game, reached by resource path ("LoadingScreen"). Content code
// registers its templates at start-up; game code loads them by path. Main-thread only.
class TemplateLibrary {
public:
    // Throws std::logic_error when a template is registered under the path already.
    static void Register(std::string resourcePath, Template original);
    static void Unregister(std::string_view resourcePath);
    // nullptr when no template is registered under the path.
    static const Template* Load(std::string_view resourcePath);
};

}  // namespace engine
