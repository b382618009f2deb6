/*
 * Works out the placement a virtual camera asks for and keeps the camera registered with the
 * brains that choose among such placements. OnEnable remembers the brains it found, and OnDisable
 * leaves those same ones.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraBrain.h"
#include "engine/scene/Engine.h"

namespace engine {

void VirtualCamera::fieldOfView(float degrees) {
    fieldOfView_ = Clamp(degrees, 1.0f, 179.0f);
}

void VirtualCamera::follow(Transform* target, Vector3 offset) {
    // The object's Ref is stored beside the raw transform pointer because State tests it before
    // following the pointer.
    follow_ = target ? Target{target, target->gameObject().ref(), offset} : Target{};
}

void VirtualCamera::lookAt(Transform* target, Vector3 offset) {
    lookAt_ = target ? Target{target, target->gameObject().ref(), offset} : Target{};
}

CameraState VirtualCamera::State() const {
    const Transform& own = transform();
    CameraState state{own.position(), own.rotation(), fieldOfView_};
    if (follow_.object) {
        state.position = follow_.transform->position() + follow_.offset;
    }
    if (lookAt_.object) {
        const Vector3 direction = lookAt_.transform->position() + lookAt_.offset - state.position;
        // A look-at point within about a millionth of a unit gives no usable direction, so the
        // camera's own rotation stays.
        if (direction.sqrMagnitude() > 1e-12f) {
            state.rotation = Quaternion::LookRotation(direction);
        }
    }
    return state;
}

void VirtualCamera::OnEnable() {
    brains_.clear();
    for (CameraBrain* brain : engine().FindObjectsOfType<CameraBrain>()) {
        brain->Register(*this);
        brains_.emplace_back(brain);
    }
}

void VirtualCamera::OnDisable() {
    for (const Ref<CameraBrain>& brain : brains_) {
        if (brain) {
            brain->Deregister(*this);
        }
    }
    brains_.clear();
}

}  // namespace engine
