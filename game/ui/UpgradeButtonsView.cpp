/*
 * Sells the three car upgrades for gold and keeps prices, levels and button states in step with
 * the player's balance. Base prices are read whenever the view is enabled; the price of the next
 * level is worked out from the current level each time it is needed. A click passes that price to
 * Buy, which raises the level and takes the gold. GoldCountView separately keeps one label equal
 * to the balance.
 */
#include "game/ui/UpgradeButtonsView.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

#include "engine/di/Container.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/RemoteConfig.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/localization/Localizator.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/ui/Grayscale.h"
#include "game/util/IntMath.h"

namespace game {

// CarInfo and Player are required and used below without null checks, so injection must come
// before Awake. The remote configuration is optional.
void UpgradeButtonsView::Inject(engine::di::Container& container) {
    _carInfo = &container.Resolve<CarInfo>();
    _player = &container.Resolve<Player>();
    _remoteConfig = container.TryResolve<engine::RemoteConfig>();
}

void UpgradeButtonsView::Awake() {
    _onGold = _player->m_onGoldCountChanged.SubscribeScoped({this, &UpgradeButtonsView::OnGold});
    _onSpeed = _carInfo->m_onSpeedChanged.SubscribeScoped({this, &UpgradeButtonsView::OnLevel});
    _onNitro = _carInfo->m_onNitroChanged.SubscribeScoped({this, &UpgradeButtonsView::OnLevel});
    _onEngine = _carInfo->m_onEngineChanged.SubscribeScoped({this, &UpgradeButtonsView::OnLevel});
    _onLocalization =
        Localizator::LOCALIZATION_CHANGED.SubscribeScoped({this, &UpgradeButtonsView::UpdateLocalize});
}

// The base prices must be read before UpdateButtons, which computes the labels and button states
// from them. Without a remote configuration the default prices apply.
void UpgradeButtonsView::OnEnable() {
    // Remote prices come from outside: positive, and a million gold a level is far past any tuning.
    constexpr std::int32_t kMaxCost = 1'000'000;
    const auto read = [this](const char* key, std::int32_t fallback) {
        return _remoteConfig != nullptr ? _remoteConfig->GetInt(key, fallback, 1, kMaxCost) : fallback;
    };
    _upgradeSpeedCost = read("UpgradeSpeedCost", kDefaultSpeedCost);
    _upgradeNitroCost = read("UpgradeNitroCost", kDefaultNitroCost);
    _upgradeEngineCost = read("UpgradeEngineCost", kDefaultEngineCost);
    UpdateButtons();
}

// The price grows linearly with the level: a base of 500 costs 500 at level 0 and 1500 at level 2.
// The product is formed in 64 bits and capped, since a base of 1,000,000 at level 2147 gives
// 2,148,000,000, more than an int32 holds.
std::int32_t UpgradeButtonsView::Cost(std::int32_t baseCost, std::int32_t level) {
    const std::int64_t cost = static_cast<std::int64_t>(baseCost) * (static_cast<std::int64_t>(level) + 1);
    if (cost > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(cost);
}

std::int32_t UpgradeButtonsView::GetSpeedCost() const {
    return Cost(_upgradeSpeedCost, _carInfo->m_speedUpgrade());
}
std::int32_t UpgradeButtonsView::GetNitroCost() const {
    return Cost(_upgradeNitroCost, _carInfo->m_nitroUpgrade());
}
std::int32_t UpgradeButtonsView::GetEngineCost() const {
    return Cost(_upgradeEngineCost, _carInfo->m_engineUpgrade());
}

// The game:: qualifier is needed: inside the class the plain name finds this method, which would
// then call itself without end.
void UpgradeButtonsView::SetGrayscale(engine::SceneObject* obj, bool grayscale) {
    game::SetGrayscale(obj, grayscale);
}

void UpgradeButtonsView::UpdateButton(engine::Button* button, engine::Text* costLabel, std::int32_t cost) {
    if (costLabel != nullptr) {
        costLabel->text(fmt::format("${}", cost));
    }
    if (button != nullptr) {
        // Gold equal to the price is enough: with a price of 300, a balance of 300 enables the
        // button and 299 disables and greys it.
        const bool interactable = _player->m_goldCount() >= cost;
        button->interactable(interactable);
        SetGrayscale(&button->gameObject(), !interactable);
    }
}

void UpgradeButtonsView::UpdateButtons() {
    UpdateButton(m_speedButton.get(), m_speedCostLabel.get(), GetSpeedCost());
    UpdateButton(m_nitroButton.get(), m_nitroCostLabel.get(), GetNitroCost());
    UpdateButton(m_engineButton.get(), m_engineCostLabel.get(), GetEngineCost());
    UpdateLocalize();
}

// Also called directly on a language change, where only the level labels need new text; the prices
// are plain numbers.
void UpgradeButtonsView::UpdateLocalize() {
    const Localizator& localizator = Localizator::m_Instance();
    const auto level = [&](const engine::Ref<engine::Text>& label, int current) {
        if (engine::Text* text = label.get()) {
            // Levels are stored from 0 but shown from 1. Widening to 64 bits first keeps the + 1
            // from overflowing at the largest int.
            text->text(localizator.Localize("Menu.Level", std::int64_t{current} + 1));
            localizator.UpdateFont(text);
        }
    };
    level(m_speedLevelLabel, _carInfo->m_speedUpgrade());
    level(m_nitroLevelLabel, _carInfo->m_nitroUpgrade());
    level(m_engineLevelLabel, _carInfo->m_engineUpgrade());
}

// The caller computes the price before the level rises, so the purchase is charged at the old
// level. With a base of 500, level 2 and 2000 gold, the price is 1500: the level becomes 3, 500
// gold remains and the next level costs 2000.
void UpgradeButtonsView::Buy(std::int32_t cost, void (CarInfo::*setLevel)(int),
                             int (CarInfo::*level)() const) {
    const int gold = _player->m_goldCount();
    Log::AssertIfFalse(gold >= cost, fmt::format("cost({0}) > _player.m_goldCount({1})", cost, gold));
    // The level and the price are one purchase on disk.
    GameSettings::WriteGroup group;
    (_carInfo->*setLevel)(int_math::SaturatingAdd((_carInfo->*level)(), 1));
    _player->m_goldCount(_player->m_goldCount() - cost);
}

void UpgradeButtonsView::OnUpgradeSpeedClick() {
    Log::Info("UpgradeButtonsView.OnUpgradeSpeedClick");
    // The same name is passed twice because m_speedUpgrade is overloaded: the parameter types of
    // Buy select the setter first and the getter second.
    Buy(GetSpeedCost(), &CarInfo::m_speedUpgrade, &CarInfo::m_speedUpgrade);
}

void UpgradeButtonsView::OnUpgradeNitroClick() {
    Log::Info("UpgradeButtonsView.OnUpgradeNitroClick");
    Buy(GetNitroCost(), &CarInfo::m_nitroUpgrade, &CarInfo::m_nitroUpgrade);
}

void UpgradeButtonsView::OnUpgradeEngineClick() {
    Log::Info("UpgradeButtonsView.OnUpgradeEngineClick");
    Buy(GetEngineCost(), &CarInfo::m_engineUpgrade, &CarInfo::m_engineUpgrade);
}

void GoldCountView::Inject(engine::di::Container& container) {
    _player = &container.Resolve<Player>();
}

// The label must be found before the first call, which would otherwise write nothing. That call
// shows the current balance without waiting for a change.
void GoldCountView::Awake() {
    _goldLabel = GetComponent<engine::Text>();
    OnGoldCountChanged(_player->m_goldCount());
    _onGold = _player->m_onGoldCountChanged.SubscribeScoped({this, &GoldCountView::OnGoldCountChanged});
}

// The message's argument is ignored and the balance is read from the player, so the label shows
// the value held at the time of the call.
void GoldCountView::OnGoldCountChanged(int /*goldCount*/) {
    if (engine::Text* label = _goldLabel.get()) {
        label->text(fmt::format("{}", _player->m_goldCount()));
    }
}

}  // namespace game
