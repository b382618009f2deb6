/*
 * Keeps the window's size and fullscreen flag as three integers in the preference store. Loading
 * judges width and height as a pair but the flag on its own, so a rejected size still leaves the
 * stored fullscreen choice in force.
 */
#include "apps/dragrace/WindowMemory.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace dragrace {

WindowState LoadWindowState(const engine::PreferenceStore& store, const WindowState& fallback) {
    WindowState state = fallback;
    const WindowSize stored{store.GetInt(kWindowWidthKey, fallback.size.width),
                            store.GetInt(kWindowHeightKey, fallback.size.height)};
    const auto inRange = [](int side) { return side >= kMinWindowSide && side <= kMaxWindowSide; };
    // A side never stored reads as the fallback's, so it passes only if the fallback is within the
    // limits too. One bad side rejects both, keeping the fallback's proportions.
    if (inRange(stored.width) && inRange(stored.height)) {
        state.size = stored;
    } else {
        engine::log::Warning(
            fmt::format("The stored window size {}x{} ({}, {}) is outside {}...{}; opening at {}x{}",
                        stored.width, stored.height, kWindowWidthKey, kWindowHeightKey, kMinWindowSide,
                        kMaxWindowSide, fallback.size.width, fallback.size.height));
    }
    state.fullscreen = store.GetInt(kWindowFullscreenKey, fallback.fullscreen ? 1 : 0) != 0;
    return state;
}

void SaveWindowState(engine::PreferenceStore& store, const WindowState& state) {
    store.SetInt(kWindowWidthKey, state.size.width);
    store.SetInt(kWindowHeightKey, state.size.height);
    store.SetInt(kWindowFullscreenKey, state.fullscreen ? 1 : 0);
}

}  // namespace dragrace
