#pragma once

#include "engine/di/Container.h"
#include "game/core/Message.h"

namespace game {

// The player's three upgrade levels (they apply to whichever car is picked) and the car level
// derived from them. Every change is stored at once, then announced.
class CarInfo {
public:
    // The level at which a parameter reaches the high engine settings.
    static constexpr int MAX_SPEED_LEVEL = 50;
    static constexpr int MAX_NITRO_LEVEL = 50;
    static constexpr int MAX_ENGINE_LEVEL = 50;

    // Reads the stored levels, and reads them again when the profile is reset.
    CarInfo();
    CarInfo(const CarInfo&) = delete;
    CarInfo& operator=(const CarInfo&) = delete;

    Message<int> m_onSpeedChanged;
    Message<int> m_onNitroChanged;
    Message<int> m_onEngineChanged;
    Message<int> m_onLevelChanged;

    int m_speedUpgrade() const { return _speedUpgrade; }
    void m_speedUpgrade(int value);
    int m_nitroUpgrade() const { return _nitroUpgrade; }
    void m_nitroUpgrade(int value);
    int m_engineUpgrade() const { return _engineUpgrade; }
    void m_engineUpgrade(int value);
    // The sum, limited to the int range.
    int m_carLevel() const;

private:
    // The stored levels, also after a profile reset, which takes them back to their defaults without
    // saving or announcing them: the scene reloaded after a reset shows them.
    void ReadStoredLevels();

    int _speedUpgrade;
    int _nitroUpgrade;
    int _engineUpgrade;
    Subscription _onSettingsReset;
};

// Binds a CarInfo, created when first needed.
class CarInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game
