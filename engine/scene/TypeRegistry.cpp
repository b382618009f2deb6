/*
 * Records types with their module and direct bases, and answers which of them derive from a given
 * type. Add fills one process-wide list, which the queries scan in order of registration;
 * inheritance is followed by recursion through the recorded bases.
 */
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <deque>

#include "engine/util/TypeName.h"

namespace engine {

namespace {

// A deque keeps entries in place as the registry grows, so returned pointers stay valid.
std::deque<TypeRegistry::Entry>& Entries() {
    // Created on first use, so types can be added during static initialization, whatever the order
    // of the source files.
    static std::deque<TypeRegistry::Entry> entries;
    return entries;
}

}  // namespace

void TypeRegistry::Add(std::type_index type, std::string_view module, bool isAbstract,
                       std::vector<std::type_index> bases) {
    // The first registration wins: a repeated Add changes neither the module nor the bases.
    if (Find(type) != nullptr) {
        return;
    }
    std::string name = TypeName(type);
    std::string shortName = ShortTypeName(type);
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
    // If C lists B and B lists A, C reaches A through B's entry. Without an entry for B the chain
    // breaks there, though C still stands for B itself, as the equality test comes first.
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
        // The base itself is left out; abstract types are kept, so callers that create instances
        // must check isAbstract.
        if (entry->type != base && CanStandFor(entry->type, base)) {
            derived.push_back(entry);
        }
    }
    return derived;
}

std::vector<const TypeRegistry::Entry*> TypeRegistry::FindAllDerivedTypes(std::type_index base) {
    const Entry* entry = Find(base);
    // Searches only the module the base was registered under, so derived types in other modules
    // need the overload above. An unregistered base gives an empty list.
    return entry ? FindAllDerivedTypes(base, entry->module) : std::vector<const Entry*>{};
}

}  // namespace engine
