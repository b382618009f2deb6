/*
 * Destroys the whole object in Awake, not just this component.
 */
#include "game/flow/DestroyOnProduction.h"

namespace game {

void DestroyOnProduction::Awake() {
    engine::Destroy(gameObject());
}

}  // namespace game
