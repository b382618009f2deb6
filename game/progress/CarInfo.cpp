/*
 * Keeps the upgrade levels in memory in step with GameSettings. The three setters share SetLevel,
 * which writes a change through to the store and then notifies listeners, while a profile reset
 * flows the other way through ReadStoredLevels.
 */
#include "game/progress/CarInfo.h"

#include "game/progress/GameSettings.h"
#include "game/util/IntMath.h"

namespace game {

namespace {

// Stores a changed level, then announces it and the new car level.
void SetLevel(CarInfo& info, int& level, int value, GameSettings::Property<int>& stored,
              Message<int>& changed) {
    // Setting the same level again neither saves nor notifies.
    if (level == value) {
        return;
    }
    // The reference points at a CarInfo field, so it must be updated before the messages:
    // listeners may read the getters, and m_carLevel() below sums the fields.
    level = value;
    stored.SetAndSave(value);
    changed.Say(value);
    info.m_onLevelChanged.Say(info.m_carLevel());
}

}  // namespace

CarInfo::CarInfo() {
    ReadStoredLevels();
    _onSettingsReset =
        GameSettings::m_Instance().m_onSettingsReset.SubscribeScoped({this, &CarInfo::ReadStoredLevels});
}

void CarInfo::ReadStoredLevels() {
    const GameSettings& settings = GameSettings::m_Instance();
    _speedUpgrade = settings.m_speedUpgradesCount.m_value;
    _nitroUpgrade = settings.m_nitroUpgradesCount.m_value;
    _engineUpgrade = settings.m_engineUpgradesCount.m_value;
}

int CarInfo::m_carLevel() const {
    // Summing in 64 bits avoids int overflow before the limit is applied: 2000000000 + 2000000000
    // + 0 gives 2147483647.
    return int_math::Saturate(std::int64_t{_engineUpgrade} + _speedUpgrade + _nitroUpgrade);
}

void CarInfo::m_speedUpgrade(int value) {
    SetLevel(*this, _speedUpgrade, value, GameSettings::m_Instance().m_speedUpgradesCount, m_onSpeedChanged);
}

void CarInfo::m_nitroUpgrade(int value) {
    SetLevel(*this, _nitroUpgrade, value, GameSettings::m_Instance().m_nitroUpgradesCount, m_onNitroChanged);
}

void CarInfo::m_engineUpgrade(int value) {
    SetLevel(*this, _engineUpgrade, value, GameSettings::m_Instance().m_engineUpgradesCount,
             m_onEngineChanged);
}

void CarInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<CarInfo>().AsSingle();
}

}  // namespace game
