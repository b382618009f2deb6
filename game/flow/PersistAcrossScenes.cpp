/*
 * Hands its own object to the engine as persistent in Awake.
 */
#include "game/flow/PersistAcrossScenes.h"

#include "engine/scene/Engine.h"

namespace game {

void PersistAcrossScenes::Awake() {
    engine().MarkPersistent(gameObject());
}

}  // namespace game
