/*
 * Keeps one process-wide preference store and opens it lazily: setting the path only records it,
 * and the next access opens the store with the recorded durability.
 */
#include "engine/prefs/DevicePreferences.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace engine {

namespace {

struct DeviceStoreState {
    std::optional<std::filesystem::path> path;
    PreferenceStore::Durability durability = PreferenceStore::Durability::Full;
    std::unique_ptr<PreferenceStore> store;
};

DeviceStoreState& State() {
    static DeviceStoreState state;
    return state;
}

// Opening is once a run, and the store is asked for every frame: kept out of the caller's way.
[[gnu::cold, gnu::noinline]] PreferenceStore& Open(DeviceStoreState& state) {
    if (!state.path) {
        throw std::logic_error("The device store was used before the app chose its path");
    }
    // If the constructor throws, store stays empty and the next access tries again.
    state.store = std::make_unique<PreferenceStore>(*state.path, PreferenceStore::OpenMode::ReadWrite,
                                                    state.durability);
    return *state.store;
}

}  // namespace

PreferenceStore& DevicePreferences() {
    auto& state = State();
    return state.store ? *state.store : Open(state);
}

void SetDevicePreferencesPath(std::filesystem::path path, PreferenceStore::Durability durability) {
    auto& state = State();
    // Closing destroys the store, so references obtained earlier dangle. It also releases the
    // store's lock, without which reopening the same path would be refused as in use.
    state.store.reset();
    state.path = std::move(path);
    state.durability = durability;
}

}  // namespace engine
