#pragma once

// Typed reading of JSON settings with precise errors, for SettingsAsset::Get and for the from_json of
// types read from assets:
//
//     void from_json(const nlohmann::json& node, Gear& gear) {
//         engine::asset::Read(node, "m_power", gear.m_power);        // required
//         engine::asset::ReadOptional(node, "m_ratio", gear.m_ratio);  // keeps its value when absent
//     }
//
// A conversion that fails throws asset::FieldError with the path below the node being converted;
// each enclosing level adds its own part, and SettingsAsset turns it into an AssetError naming the
// file. A from_json written with nlohmann's own get() also works; its errors name the node's path.

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/resources/SettingsAsset.h"

namespace engine::asset {

class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, std::string problem)
        : std::runtime_error(path.empty() ? problem : "'" + path + "': " + problem),
          path_(std::move(path)),
          problem_(std::move(problem)) {}
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

// "m_gears" + "[2].m_power" -> "m_gears[2].m_power"; "m_a" + "m_b" -> "m_a.m_b".
std::string JoinPath(std::string_view prefix, std::string_view rest);
// nlohmann's exception text without its "[json.exception.type_error.302] " tag.
std::string_view WithoutLibraryTag(std::string_view what);
// "expected a number, found a string ("fast")".
[[noreturn]] void ThrowWrongType(const nlohmann::json& node, std::string_view expected);
// Reruns a conversion, putting `part` in front of the path of any FieldError it throws.
template <class F>
auto Within(std::string_view part, F&& convert) -> decltype(convert());

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

// What a field of type T must hold, for error texts: Noun<float>() is "number", TypeName<float>() is
// "a number", TypeName<std::vector<float>>() is "an array of numbers".
template <class T>
std::string Noun() {
    if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::is_integral_v<T>) {
        return "integer";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
        return "array";
    } else if constexpr (detail::IsOptional<T>::value) {
        return Noun<typename T::value_type>();
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return "value";
    } else {
        return "object";
    }
}

template <class T>
std::string TypeName() {
    if constexpr (detail::IsVector<T>::value) {
        return "an array of " + Noun<typename T::value_type>() + "s";
    } else if constexpr (detail::IsArray<T>::value) {
        return "an array of " + std::to_string(std::tuple_size_v<T>) + " " + Noun<typename T::value_type>() +
               "s";
    } else if constexpr (detail::IsOptional<T>::value) {
        return TypeName<typename T::value_type>() + " or null";
    } else {
        const std::string noun = Noun<T>();
        return (std::string_view("aeiou").find(noun.front()) != std::string_view::npos ? "an " : "a ") + noun;
    }
}

template <class T>
T As(const nlohmann::json& node) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!node.is_boolean()) {
            ThrowWrongType(node, TypeName<T>());
        }
        return node.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // Integers, and numbers written with a zero fraction ("3.0"), in T's range.
        double value = 0.0;
        if (node.is_number_unsigned()) {
            const auto exact = node.get<unsigned long long>();
            if (exact <= static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
                return static_cast<T>(exact);
            }
            value = static_cast<double>(exact);
        } else if (node.is_number_integer()) {
            const auto exact = node.get<long long>();
            if (exact >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                (exact < 0 || static_cast<unsigned long long>(exact) <=
                                  static_cast<unsigned long long>(std::numeric_limits<T>::max()))) {
                return static_cast<T>(exact);
            }
            value = static_cast<double>(exact);
        } else if (node.is_number_float()) {
            value = node.get<double>();
            if (value == std::floor(value) && value >= static_cast<double>(std::numeric_limits<T>::min()) &&
                value <= static_cast<double>(std::numeric_limits<T>::max())) {
                return static_cast<T>(value);
            }
        } else {
            ThrowWrongType(node, TypeName<T>());
        }
        throw FieldError("", "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                                 " to " + std::to_string(std::numeric_limits<T>::max()) + ", found " +
                                 node.dump());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!node.is_number()) {
            ThrowWrongType(node, TypeName<T>());
        }
        // A double beyond a float's range would read as infinity (and converting it is undefined).
        const double value = node.get<double>();
        if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            throw FieldError(
                "", "expected " + TypeName<T>() + " within " +
                        (std::is_same_v<T, float> ? std::string("the float range") : std::string("range")) +
                        ", found " + node.dump());
        }
        return static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!node.is_string()) {
            ThrowWrongType(node, TypeName<T>());
        }
        return node.get<std::string>();
    } else if constexpr (detail::IsVector<T>::value) {
        if (!node.is_array()) {
            ThrowWrongType(node, TypeName<T>());
        }
        T values;
        values.reserve(node.size());
        for (std::size_t i = 0; i < node.size(); ++i) {
            values.push_back(
                Within("[" + std::to_string(i) + "]", [&] { return As<typename T::value_type>(node[i]); }));
        }
        return values;
    } else if constexpr (detail::IsArray<T>::value) {
        if (!node.is_array() || node.size() != std::tuple_size_v<T>) {
            ThrowWrongType(node, TypeName<T>());
        }
        T values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] =
                Within("[" + std::to_string(i) + "]", [&] { return As<typename T::value_type>(node[i]); });
        }
        return values;
    } else if constexpr (detail::IsOptional<T>::value) {
        if (node.is_null()) {
            return std::nullopt;
        }
        return As<typename T::value_type>(node);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return node;
    } else {
        try {
            return node.get<T>();
        } catch (const nlohmann::json::exception& error) {
            throw FieldError("", std::string(WithoutLibraryTag(error.what())));
        }
    }
}

template <class T>
std::string FormatBound(T value) {
    if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else {
        return nlohmann::json(value).dump();
    }
}

// Reads a required member of an object node into `out`.
template <class T>
void Read(const nlohmann::json& node, std::string_view name, T& out) {
    if (!node.is_object()) {
        ThrowWrongType(node, "an object");
    }
    const auto it = node.find(name);
    if (it == node.end()) {
        throw FieldError(std::string(name), "missing, expected " + TypeName<T>());
    }
    out = Within(name, [&] { return As<T>(*it); });
}

// Reads a member when it is present and not null; otherwise `out` keeps its value. Returns whether
// the member was read.
template <class T>
bool ReadOptional(const nlohmann::json& node, std::string_view name, T& out) {
    if (!node.is_object()) {
        ThrowWrongType(node, "an object");
    }
    const auto it = node.find(name);
    if (it == node.end() || it->is_null()) {
        return false;
    }
    out = Within(name, [&] { return As<T>(*it); });
    return true;
}

// Reads a required number of an object node and checks it lies in min...max: counts and sizes from a
// designer's file are bounded before anything is allocated for them.
template <class T>
void ReadInRange(const nlohmann::json& node, std::string_view name, T& out, T min, T max) {
    T value{};
    Read(node, name, value);
    if (!(value >= min && value <= max)) {
        throw FieldError(std::string(name), "expected " + TypeName<T>() + " from " + FormatBound(min) +
                                                " to " + FormatBound(max) + ", found " + FormatBound(value));
    }
    out = value;
}

template <class F>
auto Within(std::string_view part, F&& convert) -> decltype(convert()) {
    try {
        return convert();
    } catch (const FieldError& error) {
        throw FieldError(JoinPath(part, error.path()), error.problem());
    }
}

}  // namespace engine::asset

namespace engine {

template <class T>
T SettingsAsset::Get(std::string_view path) const {
    const nlohmann::json& node = Require(path, &asset::TypeName<T>);
    try {
        return asset::As<T>(node);
    } catch (const asset::FieldError& error) {
        throw AssetError(file(), asset::JoinPath(path, error.path()), error.problem());
    }
}

template <class T>
T SettingsAsset::Get(std::string_view path, T defaultValue) const {
    const nlohmann::json* node = Find(path);
    if (!node) {
        return defaultValue;
    }
    try {
        return asset::As<T>(*node);
    } catch (const asset::FieldError& error) {
        throw AssetError(file(), asset::JoinPath(path, error.path()), error.problem());
    }
}

template <class T>
T SettingsAsset::GetInRange(std::string_view path, T min, T max) const {
    const T value = Get<T>(path);
    if (!(value >= min && value <= max)) {
        throw AssetError(file(), std::string(path),
                         "expected " + asset::TypeName<T>() + " from " + asset::FormatBound(min) + " to " +
                             asset::FormatBound(max) + ", found " + asset::FormatBound(value));
    }
    return value;
}

}  // namespace engine
