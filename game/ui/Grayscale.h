#pragma once

namespace engine {
class SceneObject;
}

namespace game {

// Greys an element and everything under it, inactive objects included: the grayscale UI effects are
// switched on (the others are left alone) and the TextGrayscalers too; false switches both off.
void SetGrayscale(engine::SceneObject* obj, bool grayscale);

}  // namespace game
