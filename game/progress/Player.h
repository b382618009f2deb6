#pragma once

#include <vector>

#include "engine/di/Container.h"
#include "game/core/Message.h"

namespace game {

class AllCars;

// The gold balance and the unlocking of cars. Every gold change of the game goes through m_goldCount.
class Player final : public engine::di::IInitializable {
public:
    explicit Player(engine::di::Container& container);

    Message<int> m_onGoldCountChanged;

    int m_goldCount() const { return _goldCount; }
    void m_goldCount(int value);

    // Called once the dependencies are in place: opens every golden car.
    void Init();
    void Initialize() override { Init(); }

    // Opens one random closed ordinary car, if there is any left. Announces nothing.
    void OpenNewRandomCar();

private:
    // A profile reset takes the balance back to its default without saving it again.
    void OnSettingsReset();

    int _goldCount;
    AllCars* _allCars;
    std::vector<int> _goldenCarIds;
    Subscription _onSettingsReset;
};

// Binds a Player, created when first needed.
class PlayerInstaller final : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace game
