/*
 * Keeps templates in one map by resource path, held in a function's static so that it exists at
 * the first registration, however early that runs.
 */
#include "engine/resources/TemplateLibrary.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
std::map<std::string, Template, std::less<>>& Library() {
    static std::map<std::string, Template, std::less<>> templates;
    return templates;
}
}  // namespace

void TemplateLibrary::Register(std::string resourcePath, Template original) {
    // Checked first because emplace would silently keep the old entry.
    if (Library().contains(resourcePath)) {
        throw std::logic_error("TemplateLibrary: a template is registered under \"" + resourcePath +
                               "\" already");
    }
    Library().emplace(std::move(resourcePath), std::move(original));
}

void TemplateLibrary::Unregister(std::string_view resourcePath) {
    if (const auto found = Library().find(resourcePath); found != Library().end()) {
        Library().erase(found);
    }
}

// The pointer leads into the map: other registrations leave it valid, but unregistering this path
// ends it.
const Template* TemplateLibrary::Load(std::string_view resourcePath) {
    const auto found = Library().find(resourcePath);
    return found == Library().end() ? nullptr : &found->second;
}

}  // namespace engine
