#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

// C++ has no run-time listing of the types of a module, so the types that lookups and tools need to
// enumerate (component classes and their bases) are registered here, module by module, in the order
// the module declares them. Registering a type again changes nothing.
class TypeRegistry {
public:
    struct Entry {
        std::type_index type;
        std::string name;       // qualified, demangled: "game::CarEngine"
        std::string shortName;  // without namespaces: "CarEngine"
        std::string module;     // "engine", "game", "content", or a test's own
        bool isAbstract = false;
        std::vector<std::type_index> bases;  // direct bases that are registered or may be
    };

    template <class T, class... Bases>
    static void Register(std::string_view module) {
        static_assert((std::is_base_of_v<Bases, T> && ...), "each listed base must be a base of T");
        Add(typeid(T), module, std::is_abstract_v<T>, {std::type_index(typeid(Bases))...});
    }

    static const Entry* Find(std::type_index type);
    // Every registered type of the module, in registration order.
    static std::vector<const Entry*> TypesOf(std::string_view module);
    // True when `derived` is `base` or reaches it through registered bases.
    static bool CanStandFor(std::type_index derived, std::type_index base);
    // Every type of the module that can stand where `base` is expected, in registration order,
    // `base` itself excluded.
    static std::vector<const Entry*> FindAllDerivedTypes(std::type_index base, std::string_view module);
    // The same in the module that registered `base` (none when it is not registered).
    static std::vector<const Entry*> FindAllDerivedTypes(std::type_index base);

private:
    static void Add(std::type_index type, std::string_view module, bool isAbstract, std::vector<std::type_index> bases);
};

}  // namespace engine
