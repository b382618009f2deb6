#include "host/sim/PlayerControl.h"

#include "engine/scene/SceneObject.h"
#include "game/race/CarPlayer.h"
#include "game/race/DragRaceManager.h"

namespace host::sim {

game::CarPlayer* PlayerControl::Player() {
    const engine::SceneObject* car = manager_.m_playerCar();
    if (car != carObject_) {
        carObject_ = car;
        player_ = car != nullptr ? car->GetComponent<game::CarPlayer>() : nullptr;
    }
    return player_;
}

void PlayerControl::Press() {
    pressed_ = true;
    if (game::CarPlayer* player = Player()) {
        player->PushGas();
        player->Transmission();
    }
}

void PlayerControl::Release() {
    pressed_ = false;
    if (game::CarPlayer* player = Player()) {
        player->PopGas();
    }
}

}  // namespace host::sim
