#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/AssetError.h"
#include "engine/ui/LayoutLoader.h"

namespace engine {

class Scene;
class Transform;
class UiSystem;

// A layout file read and checked once, from which its screen is built as often as it is needed:
// every value of every element is resolved and every problem of the file is found when the
// template is made, so a build only creates the objects and components and sets them. What
// depends on the build's target is looked up then: a text's localization key (the language may
// have changed), a sprite in the UI's table and a slider's fill element.
//
// A build gives the objects, components, values and errors, in the same order, that building from
// the file's JSON would (see LayoutLoader.h for the format and for what a broken file gives);
// every error is logged again with each build, as the file still has it.
class LayoutTemplate {
public:
    // The layout in JSON text; `file` names it in errors, `defaultName` names the canvas when
    // the file does not.
    static LayoutTemplate Parse(std::string_view json, std::string file, std::string defaultName);
    // A layout that cannot be read: it builds an empty canvas and reports the problem.
    static LayoutTemplate Unreadable(AssetError problem, std::string defaultName);

    LayoutTemplate(LayoutTemplate&&) noexcept;
    LayoutTemplate& operator=(LayoutTemplate&&) noexcept;
    ~LayoutTemplate();

    const std::string& file() const;

    // Builds the screen in the scene, under parent when given; the canvas is registered with the
    // UI and its sprites go to the UI's table. All the components get Awake when the build ends.
    LoadedLayout Instantiate(Scene& scene, UiSystem& ui, const TextKeyLookup* keys = nullptr,
                             Transform* parent = nullptr) const;

    struct Recipe;

private:
    explicit LayoutTemplate(std::unique_ptr<Recipe> recipe);

    std::unique_ptr<Recipe> recipe_;
};

}  // namespace engine
