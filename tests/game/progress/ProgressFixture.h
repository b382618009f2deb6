#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "game/progress/AllCars.h"
#include "game/progress/GameSettings.h"

namespace game::testing {

// A private device store in a temporary folder and no settings instance yet, for every test.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("dragrace-progress-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                   std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        Restart();
    }
    void TearDown() override {
        GameSettings::DestroyInstanceForTests();
        engine::SetDevicePreferencesPath(folder_ / "closed.sqlite");
        std::filesystem::remove_all(folder_);
    }

    // As if the game were launched again on the same device: the store is reopened from its file.
    void Restart() {
        GameSettings::DestroyInstanceForTests();
        engine::SetDevicePreferencesPath(folder_ / "prefs.sqlite");
    }

    engine::PreferenceStore& store() { return engine::DevicePreferences(); }
    GameSettings& settings() { return GameSettings::m_Instance(); }

    std::filesystem::path folder_;
    engine::CaptureLogSink log_;
};

// A roster of cars with the given ids; golden where listed.
inline std::vector<CarTemplate> Roster(const std::vector<int>& ids, const std::vector<int>& golden = {}) {
    std::vector<CarTemplate> cars;
    for (int id : ids) {
        auto carSettings = std::make_shared<CarSettings>();
        carSettings->m_id = id;
        carSettings->m_isGoldenCar = std::find(golden.begin(), golden.end(), id) != golden.end();
        cars.push_back({engine::Template{"Car" + std::to_string(id), {}}, carSettings});
    }
    return cars;
}

}  // namespace game::testing
