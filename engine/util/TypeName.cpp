#include "engine/util/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string TypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ShortTypeName(std::type_index type) {
    const std::string name = TypeName(type);
    // Qualifiers end at the last "::" before the template arguments, if any.
    const std::size_t arguments = name.find('<');
    const std::size_t qualifier = name.rfind("::", arguments);
    return qualifier == std::string::npos ? name : name.substr(qualifier + 2);
}

}  // namespace engine
