#pragma once

// Where the model tests find the generated models, their descriptions and the data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/modelgen/Inspect.h"

#if defined(__SANITIZE_ADDRESS__)
#define MODELGEN_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MODELGEN_TEST_SANITIZED 1
#endif
#endif

namespace modelgen::test {

inline std::filesystem::path ModelsDir() {
    return DRAGRACE_MODELS_DIR;
}
inline std::filesystem::path DescriptionsDir() {
    return DRAGRACE_MODEL_DESCRIPTIONS;
}
inline std::filesystem::path AssetsDir() {
    return DRAGRACE_DATA_DIR;
}

inline nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The roster's car files, in roster order ("Car01", ...).
inline std::vector<std::string> RosterCars() {
    return ReadJson(AssetsDir() / "Cars" / "AllCars.json").at("m_cars").get<std::vector<std::string>>();
}

inline const LoadedModel& Model(const std::string& name) {
    static std::map<std::string, LoadedModel> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        it = loaded.emplace(name, LoadGlb(ModelsDir() / (name + ".glb"))).first;
    }
    return it->second;
}

// Software-rasterised pictures are checked in the release build only.
inline bool Sanitized() {
#ifdef MODELGEN_TEST_SANITIZED
    return true;
#else
    return false;
#endif
}

}  // namespace modelgen::test
