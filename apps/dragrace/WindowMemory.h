#pragma once

#include "apps/dragrace/AppOptions.h"

namespace engine {
class PreferenceStore;
}

namespace dragrace {

// The window as the player left it, kept in the device store between runs: its size in points
// (the last one before going fullscreen) and whether it was fullscreen.
struct WindowState {
    WindowSize size{1280, 720};
    bool fullscreen = false;
};

inline constexpr const char* kWindowWidthKey = "Window#width";
inline constexpr const char* kWindowHeightKey = "Window#height";
inline constexpr const char* kWindowFullscreenKey = "Window#fullscreen";

// The stored state, or fallback for what was never stored; a stored size outside the limits is
// logged as a warning and the fallback's size used.
WindowState LoadWindowState(const engine::PreferenceStore& store, const WindowState& fallback);
// Writes the state (the caller flushes).
void SaveWindowState(engine::PreferenceStore& store, const WindowState& state);

}  // namespace dragrace
