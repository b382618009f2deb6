#include "engine/scene/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>

namespace engine {

namespace {

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

std::string ShortName(const std::string& name) {
    // The last component outside template arguments: "a::B<c::D>" gives "B<c::D>".
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
        }
    }
    return name.substr(start);
}

// A deque keeps entries in place as the registry grows, so returned pointers stay valid.
std::deque<TypeRegistry::Entry>& Entries() {
    static std::deque<TypeRegistry::Entry> entries;
    return entries;
}

}  // namespace

void TypeRegistry::Add(std::type_index type, std::string_view module, bool isAbstract,
                       std::vector<std::type_index> bases) {
    if (Find(type) != nullptr) {
        return;
    }
    std::string name = Demangle(type.name());
    std::string shortName = ShortName(name);
    Entries().push_back(Entry{type, std::move(name), std::move(shortName), std::string(module), isAbstract,
                              std::move(bases)});
}

const TypeRegistry::Entry* TypeRegistry::Find(std::type_index type) {
    for (const Entry& entry : Entries()) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<const TypeRegistry::Entry*> TypeRegistry::TypesOf(std::string_view module) {
    std::vector<const Entry*> types;
    for (const Entry& entry : Entries()) {
        if (entry.module == module) {
            types.push_back(&entry);
        }
    }
    return types;
}

bool TypeRegistry::CanStandFor(std::type_index derived, std::type_index base) {
    if (derived == base) {
        return true;
    }
    const Entry* entry = Find(derived);
    if (entry == nullptr) {
        return false;
    }
    return std::any_of(entry->bases.begin(), entry->bases.end(),
                       [&](std::type_index direct) { return CanStandFor(direct, base); });
}

std::vector<const TypeRegistry::Entry*> TypeRegistry::FindAllDerivedTypes(std::type_index base,
                                                                           std::string_view module) {
    std::vector<const Entry*> derived;
    for (const Entry* entry : TypesOf(module)) {
        if (entry->type != base && CanStandFor(entry->type, base)) {
            derived.push_back(entry);
        }
    }
    return derived;
}

std::vector<const TypeRegistry::Entry*> TypeRegistry::FindAllDerivedTypes(std::type_index base) {
    const Entry* entry = Find(base);
    return entry ? FindAllDerivedTypes(base, entry->module) : std::vector<const Entry*>{};
}

}  // namespace engine
