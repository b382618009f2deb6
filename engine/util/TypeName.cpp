#include "engine/util/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
std::string Demangle(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}
}  // namespace

std::string TypeName(std::type_index type) {
    // Each type is demangled once per run; any thread may ask.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> names;
    const std::lock_guard lock(mutex);
    const auto known = names.find(type);
    return known != names.end() ? known->second : names.emplace(type, Demangle(type)).first->second;
}

std::string ShortTypeName(std::type_index type) {
    const std::string name = TypeName(type);
    // Qualifiers end at the last "::" before the template arguments, if any.
    const std::size_t arguments = name.find('<');
    const std::size_t qualifier = name.rfind("::", arguments);
    return qualifier == std::string::npos ? name : name.substr(qualifier + 2);
}

}  // namespace engine
