/*
 * Lets callers name a type by template argument, forwarding typeid(T) to the engine's functions
 * that take a type_info.
 */
#pragma once

#include <string>

#include "engine/util/TypeName.h"

namespace game {

using engine::ShortTypeName;
using engine::TypeName;

template <class T>
std::string TypeName() {
    return engine::TypeName(typeid(T));
}

template <class T>
std::string ShortTypeName() {
    return engine::ShortTypeName(typeid(T));
}

}  // namespace game
