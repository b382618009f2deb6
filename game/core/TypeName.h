#pragma once

#include <string>
#include <typeinfo>

namespace game {

// Readable C++ names of types for log texts and errors.
// The qualified name, e.g. "game::GameSettings".
std::string TypeName(const std::type_info& type);
// Without the enclosing namespaces and classes, e.g. "GameSettings"; template arguments are kept.
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace game
