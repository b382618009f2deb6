/*
 * Holds the running gold balance beside its stored copy and decides which cars get unlocked. The
 * constructor loads the balance and subscribes to the settings reset; the setter clamps, stores
 * and then announces a change. Unlocks are not kept here but written to GameSettings, with AllCars
 * supplying the roster and the golden cars.
 */
#include "game/progress/Player.h"

#include <fmt/format.h>

#include <climits>

#include "engine/random/Random.h"
#include "game/core/Log.h"
#include "game/progress/AllCars.h"
#include "game/progress/GameSettings.h"

namespace game {

Player::Player(engine::di::Container& container)
    : _goldCount(GameSettings::m_Instance().m_goldCount.m_value),
      _allCars(&container.Resolve<AllCars>("Player")) {
    if (_goldCount < 0) {
        Log::Error(
            fmt::format("Player: the stored gold {} is below zero; the balance starts at 0", _goldCount));
        _goldCount = 0;
    }
    _onSettingsReset =
        GameSettings::m_Instance().m_onSettingsReset.SubscribeScoped({this, &Player::OnSettingsReset});
}

void Player::OnSettingsReset() {
    // Written straight to the field, so listeners of m_onGoldCountChanged hear nothing of a reset.
    _goldCount = GameSettings::m_Instance().m_goldCount.m_value;
}

void Player::m_goldCount(int value) {
    // A balance is never negative: a price above the gold takes what there is.
    if (value < 0) {
        Log::Error(fmt::format("Player: a gold balance of {} was asked for; it stays at 0", value));
        value = 0;
    }
    // Compared after the clamp: asking for -5 at a balance of 0 logs an error but neither saves
    // nor announces.
    if (value == _goldCount) {
        return;
    }
    // Set before the message goes out, so a listener that reads m_goldCount() gets the new
    // balance.
    _goldCount = value;
    GameSettings::m_Instance().m_goldCount.SetAndSave(value);
    m_onGoldCountChanged.Say(value);
}

void Player::Init() {
    // Emptied first so that a repeated Init does not list the ids twice.
    _goldenCarIds.clear();
    for (const auto& [id, car] : _allCars->m_goldenCarsById()) {
        _goldenCarIds.push_back(id);
    }
    if (_goldenCarIds.empty()) {
        Log::Error("_goldenCarIds.Count == 0");
        _goldenCarIds.push_back(1);
    }
    GameSettings::m_Instance().OpenCars(_goldenCarIds);
}

void Player::OpenNewRandomCar() {
    GameSettings::WriteGroup group;
    auto& settings = GameSettings::m_Instance();
    const auto& golden = _allCars->m_goldenCarsById();
    std::vector<int> candidates;
    for (int id = _allCars->m_minId(); id <= _allCars->m_maxId(); ++id) {
        // A gap in the roster is skipped rather than opened as a car that does not exist.
        if (!settings.IsCarOpened(id) && !golden.Contains(id) && _allCars->m_allCarsById().Contains(id)) {
            candidates.push_back(id);
        }
        // Leaving before ++id avoids a signed overflow, as id <= INT_MAX would hold for every int.
        if (id == INT_MAX) {
            break;
        }
    }
    // Besides having nothing to open, an empty list would leave Range without a valid index to
    // return.
    if (candidates.empty()) {
        return;
    }
    const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
    settings.OpenCar(candidates[static_cast<std::size_t>(pick)]);
}

void PlayerInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<Player>().AsSingle();
}

}  // namespace game
