#pragma once

#include <filesystem>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

// The device's key-value store, process-wide like the device itself. An app chooses where it lives
// before the first use; otherwise it opens at PreferenceStore::DefaultPath("dragrace").
PreferenceStore& DevicePreferences();

// Closes the open store (flushing it) and makes the next DevicePreferences() open `path`.
void SetDevicePreferencesPath(std::filesystem::path path);

}  // namespace engine
