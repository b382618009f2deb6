#pragma once

#include <filesystem>
#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace host {

// The profile a front end plays on. Every front end opens it through here before anything of the game
// starts, so that a store that cannot be played on is refused at once, with one line for the player,
// and its files are left exactly as they were: another running game holds it, it cannot be written
// (a read-only file, folder or mount, a full disk), a newer version of the game wrote it, or it cannot
// be read at all.

// Makes `path` the device store and opens it. Throws engine::StoreError.
engine::PreferenceStore& OpenDeviceStore(
    const std::filesystem::path& path,
    engine::PreferenceStore::Durability durability = engine::PreferenceStore::Durability::Full);

// The one line that tells why: the store's own sentence for a profile in use or of a newer version,
// else the path and the reason.
std::string StoreRefusal(const engine::StoreError& error);

// The exit status of a front end whose store was refused.
inline constexpr int kExitStoreRefused = 3;

}  // namespace host
