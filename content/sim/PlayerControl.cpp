/*
 * Passes presses and releases on to the player car's CarPlayer, looked up afresh on each call so
 * that a changed car is followed; without one only pressed_ changes.
 */
#include "content/sim/PlayerControl.h"

#include "engine/scene/SceneObject.h"
#include "game/race/CarPlayer.h"
#include "game/race/DragRaceManager.h"

namespace content::sim {

namespace {
game::CarPlayer* FindCarPlayer(const game::DragRaceManager& manager) {
    const engine::SceneObject* car = manager.m_playerCar();
    // Null without a player car, and also when the car has no CarPlayer.
    return car != nullptr ? car->GetComponent<game::CarPlayer>() : nullptr;
}
}  // namespace

void PlayerControl::Press() {
    pressed_ = true;
    if (game::CarPlayer* player = FindCarPlayer(manager_)) {
        player->PushGas();
        player->Transmission();
    }
}

void PlayerControl::Release() {
    pressed_ = false;
    if (game::CarPlayer* player = FindCarPlayer(manager_)) {
        player->PopGas();
    }
}

}  // namespace content::sim
