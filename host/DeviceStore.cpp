/*
 * Points the process-wide device preferences at a path and opens them, and words a refused open as
 * one sentence for the player.
 */
#include "host/DeviceStore.h"

#include <fmt/format.h>

#include "engine/prefs/DevicePreferences.h"

namespace host {

engine::PreferenceStore& OpenDeviceStore(const std::filesystem::path& path,
                                         engine::PreferenceStore::Durability durability) {
    engine::SetDevicePreferencesPath(path, durability);
    return engine::DevicePreferences();
}

std::string StoreRefusal(const engine::StoreError& error) {
    using Kind = engine::StoreError::Kind;
    switch (error.kind()) {
        case Kind::InUse:
        case Kind::NewerVersion:
            return error.reason();
        case Kind::NotWritable:
            return fmt::format("the profile '{}' cannot be written: {}", error.path().string(),
                               error.reason());
        // Breaks out to the final return, which also covers a kind the switch doesn't list, so a
        // sentence always comes back.
        case Kind::Unreadable:
            break;
    }
    return fmt::format("the profile '{}' cannot be read: {}", error.path().string(), error.reason());
}

}  // namespace host
