#pragma once

#include <filesystem>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

// The device's key-value store, process-wide like the device itself. The app chooses where it lives
// (usually PreferenceStore::DefaultPath(<its name>)) before the first use; using it before that is
// a std::logic_error.
PreferenceStore& DevicePreferences();

// Closes the open store (flushing it) and makes the next DevicePreferences() open `path`.
void SetDevicePreferencesPath(std::filesystem::path path,
                              PreferenceStore::Durability durability = PreferenceStore::Durability::Full);

}  // namespace engine
