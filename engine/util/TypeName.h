#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// Readable C++ names of types, for logs and errors; each type is demangled once per run.
// The qualified name, e.g. "game::GameSettings".
std::string TypeName(std::type_index type);
// Without the enclosing namespaces and classes, e.g. "GameSettings"; template arguments are kept.
std::string ShortTypeName(std::type_index type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace engine
