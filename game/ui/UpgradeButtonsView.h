#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"

namespace engine {
class Button;
class RemoteConfig;
class Text;
}  // namespace engine

namespace game {

class CarInfo;
class Player;

// The garage's upgrade panel: the next level of speed, nitro and engine for gold. A level costs its
// base cost (remote config "UpgradeSpeedCost" 300, "UpgradeNitroCost" 200, "UpgradeEngineCost" 300)
// times the level it brings; a button the gold does not pay for is grey and inert. The panel follows
// the gold, the three levels and the language.
class UpgradeButtonsView : public engine::Component {
public:
    static constexpr std::int32_t kDefaultSpeedCost = 300;
    static constexpr std::int32_t kDefaultNitroCost = 200;
    static constexpr std::int32_t kDefaultEngineCost = 300;

    // --- designer-set ---
    engine::Ref<engine::Button> m_speedButton;
    engine::Ref<engine::Button> m_nitroButton;
    engine::Ref<engine::Button> m_engineButton;
    engine::Ref<engine::Text> m_speedCostLabel;
    engine::Ref<engine::Text> m_nitroCostLabel;
    engine::Ref<engine::Text> m_engineCostLabel;
    engine::Ref<engine::Text> m_speedLevelLabel;
    engine::Ref<engine::Text> m_nitroLevelLabel;
    engine::Ref<engine::Text> m_engineLevelLabel;

    void Inject(engine::di::Container& container) override;

    void UpdateButtons();
    void UpdateLocalize();
    std::int32_t GetSpeedCost() const;
    std::int32_t GetNitroCost() const;
    std::int32_t GetEngineCost() const;
    static void SetGrayscale(engine::SceneObject* obj, bool grayscale);

    void OnUpgradeSpeedClick();
    void OnUpgradeNitroClick();
    void OnUpgradeEngineClick();

    // base x (level + 1), limited to the int range.
    static std::int32_t Cost(std::int32_t baseCost, std::int32_t level);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void OnGold(int) { UpdateButtons(); }
    void OnLevel(int) { UpdateButtons(); }
    // Takes the cost from the gold and raises the level through setLevel.
    void Buy(std::int32_t cost, void (CarInfo::*setLevel)(int), int (CarInfo::*level)() const);
    void UpdateButton(engine::Button* button, engine::Text* costLabel, std::int32_t cost);

    CarInfo* _carInfo = nullptr;
    Player* _player = nullptr;
    const engine::RemoteConfig* _remoteConfig = nullptr;
    std::int32_t _upgradeSpeedCost = 100;
    std::int32_t _upgradeNitroCost = 100;
    std::int32_t _upgradeEngineCost = 100;
    Subscription _onGold;
    Subscription _onSpeed;
    Subscription _onNitro;
    Subscription _onEngine;
    Subscription _onLocalization;
};

// Shows the player's gold on the text of its object, and again at every change.
class GoldCountView : public engine::Component {
public:
    void Inject(engine::di::Container& container) override;
    void OnGoldCountChanged(int goldCount);

protected:
    void Awake() override;

private:
    Player* _player = nullptr;
    engine::Ref<engine::Text> _goldLabel;
    Subscription _onGold;
};

}  // namespace game
