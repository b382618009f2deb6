#pragma once

#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/TypeRegistry.h"

namespace game::TypeExtension {

// Every registered type of the module that defines `type` which can stand where `type` is expected
// (derived classes, implementations of an interface), in registration order, `type` excluded.
inline std::vector<const engine::TypeRegistry::Entry*> FindAllDerivedTypes(std::type_index type) {
    return engine::TypeRegistry::FindAllDerivedTypes(type);
}

// The same among the types of the named module.
inline std::vector<const engine::TypeRegistry::Entry*> FindAllDerivedTypes(std::type_index type,
                                                                           std::string_view assembly) {
    return engine::TypeRegistry::FindAllDerivedTypes(type, assembly);
}

}  // namespace game::TypeExtension
