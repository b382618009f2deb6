#pragma once

#include "engine/di/Container.h"

namespace game {

// Starts the game once the project container is up: frame pacing (60 frames per second, no vertical
// sync), the stored language restored when the localization service offers it, and the advertising
// SDK started without waiting for it.
class BootLoader {
public:
    static constexpr int kTargetFrameRate = 60;

    BootLoader();
};

// Binds the BootLoader, created as soon as the container starts.
class BootLoaderInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game
