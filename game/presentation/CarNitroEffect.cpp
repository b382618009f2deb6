/*
 * Keeps nitro flames attached to an animated car body without making them its children. Awake
 * finds the body and stores each flame's offset in body space; LateUpdate turns the offsets back
 * into world positions while the flames are on.
 */
#include "game/presentation/CarNitroEffect.h"

#include "game/presentation/CarEffectLookup.h"

namespace game {

void CarNitroEffect::Awake() {
    engine::Transform& car = car_effects::CarRootOf(transform());
    engine::Transform* body = car_effects::FindCarNode(car, m_targetBodyName, &gameObject());
    if (body == nullptr) {
        // Only the shared base goes on without a body; its flames can still be switched, but
        // LateUpdate leaves them unmoved.
        if (car.name() != car_effects::kCarBaseName) {
            engine::Destroy(gameObject());
            return;
        }
    } else {
        _targetBody = body->gameObject();
    }
    for (int i = 0; i < transform().childCount(); ++i) {
        engine::Transform& flame = transform().GetChild(i);
        const engine::Vector3 onBody =
            body != nullptr ? body->InverseTransformPoint(flame.position()) : flame.localPosition();
        _nitros.emplace_back(flame.gameObject().ref(), onBody);
    }
    // _enabledNitro starts as true so that this call passes the unchanged-value check and really
    // deactivates the flames.
    m_enabled(false);
}

void CarNitroEffect::m_enabled(bool value) {
    if (value == _enabledNitro) {
        return;
    }
    _enabledNitro = value;
    for (const auto& [flame, onBody] : _nitros) {
        if (engine::SceneObject* object = flame.get()) {
            object->SetActive(value);
        }
    }
}

void CarNitroEffect::LateUpdate() {
    const engine::SceneObject* body = _targetBody.get();
    if (body == nullptr || !_enabledNitro) {
        return;
    }
    const engine::Transform& bodyNode = body->transform();
    for (const auto& [flame, onBody] : _nitros) {
        engine::SceneObject* object = flame.get();
        if (object == nullptr) {
            continue;
        }
        // The position is set before LookAt, which aims from where the flame now stands.
        object->transform().position(bodyNode.TransformPoint(onBody));
        if (m_focusRotation) {
            object->transform().LookAt(bodyNode);
        }
    }
}

}  // namespace game
