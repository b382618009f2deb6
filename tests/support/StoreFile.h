#pragma once

#include <filesystem>

#include "engine/prefs/DevicePreferences.h"
#include "tests/support/TempDir.h"

namespace engine::testing {

// A store file of its own per test in a fresh folder, removed afterwards; the device store forgets
// its path with it.
class StoreFile : public TempDir {
public:
    ~StoreFile() { SetDevicePreferencesPath({}); }
    // The store's file in the folder (the store makes it).
    std::filesystem::path path() const { return TempDir::path() / "prefs.sqlite"; }
};

}  // namespace engine::testing
