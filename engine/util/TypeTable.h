#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace engine {

// A small map from a dynamic type (its type_info) to a value, for facts about the few dozen types of
// a program that hot code would otherwise ask the type system for again and again. Open addressing
// over a fixed table: once it is full it keeps what it has, and callers fall back to asking.
template <class V, std::size_t Slots = 128>
class TypeTable {
public:
    // The value kept for the type, or nullptr.
    V* Find(const std::type_info& type) {
        for (std::size_t i = Home(type), probes = 0; probes < Slots; i = (i + 1) % Slots, ++probes) {
            if (types_[i] == &type) {
                return &values_[i];
            }
            if (types_[i] == nullptr) {
                return nullptr;
            }
        }
        return nullptr;
    }
    // Keeps the value for a type not kept yet; false when the table is full.
    bool Insert(const std::type_info& type, V value) {
        for (std::size_t i = Home(type), probes = 0; probes < Slots; i = (i + 1) % Slots, ++probes) {
            if (types_[i] == nullptr) {
                types_[i] = &type;
                values_[i] = value;
                return true;
            }
        }
        return false;
    }

private:
    static std::size_t Home(const std::type_info& type) {
        return (reinterpret_cast<std::uintptr_t>(&type) >> 4) % Slots;
    }

    std::array<const std::type_info*, Slots> types_{};
    std::array<V, Slots> values_{};
};

}  // namespace engine
