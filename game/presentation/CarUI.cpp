/*
 * Takes the player from the container without insisting that one is there.
 */
#include "game/presentation/CarUI.h"

#include "engine/di/Container.h"
#include "game/progress/Player.h"

namespace game {

void CarUI::Inject(engine::di::Container& container) {
    _player = container.TryResolve<Player>();
}

}  // namespace game
