/*
 * Virtual cameras enter and leave the list through Register and Deregister, and Tick picks one of
 * them, asks it for its State and writes the result to the transform and the lens sink. When the
 * pick changes, Tick keeps the current output as the start of a blend. The target's placement is
 * read anew on every tick, so a blend lands on a camera that is itself moving.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace engine {
namespace {

float EaseInOut(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

CameraState Blend(const CameraState& from, const CameraState& to, float weight) {
    return {LerpUnclamped(from.position, to.position, weight), Slerp(from.rotation, to.rotation, weight),
            LerpUnclamped(from.fieldOfView, to.fieldOfView, weight)};
}

}  // namespace

void CameraBrain::OnEnable() {
    for (VirtualCamera* camera : engine().FindObjectsOfType<VirtualCamera>()) {
        if (camera->isActiveAndEnabled()) {
            Register(*camera);
        }
    }
}

void CameraBrain::Register(VirtualCamera& camera) {
    const auto it = std::find_if(cameras_.begin(), cameras_.end(),
                                 [&](const Entry& entry) { return entry.camera.get() == &camera; });
    if (it != cameras_.end()) {
        return;  // seen by both the brain's search and the camera's enabling
    }
    // The stamp grows with every registration, so a camera that leaves and registers again gets a
    // higher one and wins among equal priorities.
    cameras_.push_back({Ref<VirtualCamera>(camera), ++stamps_});
}

void CameraBrain::Deregister(VirtualCamera& camera) {
    // Entries whose camera no longer exists are swept out on the same pass.
    std::erase_if(cameras_,
                  [&](const Entry& entry) { return entry.camera.get() == &camera || !entry.camera; });
}

VirtualCamera* CameraBrain::Choose() const {
    const Entry* best = nullptr;
    for (const Entry& entry : cameras_) {
        VirtualCamera* camera = entry.camera.get();
        if (!camera || !camera->isActiveAndEnabled()) {
            continue;
        }
        // With priorities 10, 10 and 5 stamped 1, 3 and 4, the camera stamped 3 wins: the stamp
        // only decides between equal priorities.
        if (!best || camera->priority() > best->camera->priority() ||
            (camera->priority() == best->camera->priority() && entry.enabledStamp > best->enabledStamp)) {
            best = &entry;
        }
    }
    return best ? best->camera.get() : nullptr;
}

float CameraBrain::blendWeight() const {
    // Half a second into a two-second blend gives t = 0.25 and a weight of 0.0625 * 2.5 = 0.15625.
    return blending_ && blendDuration_ > 0.0f ? EaseInOut(blendElapsed_ / blendDuration_) : 1.0f;
}

void CameraBrain::LateUpdate() {
    Tick(ignoreTimeScale_ ? time().unscaledDeltaTime() : time().deltaTime());
}

void CameraBrain::Tick(float deltaTime) {
    VirtualCamera* live = Choose();
    if (live != active_.get()) {
        const float blendTime = live && live->blendInTime() >= 0.0f ? live->blendInTime() : defaultBlendTime_;
        // The first placement cuts, because output_ holds nothing yet to blend from.
        if (live && placed_ && blendTime > 0.0f) {
            from_ = output_;  // a blend interrupted starts again from where it stands
            blendDuration_ = blendTime;
            blendElapsed_ = 0.0f;
            blending_ = true;
        } else {
            blending_ = false;
        }
        active_ = Ref<VirtualCamera>(live);
    }
    // output_ and placed_ stay as they are, so the next live camera blends from the last written
    // placement.
    if (!live) {
        blending_ = false;
        return;
    }
    const CameraState target = live->State();
    if (blending_) {
        blendElapsed_ += std::max(deltaTime, 0.0f);
        output_ = Blend(from_, target, blendWeight());
        // The last step takes the target itself, leaving no rounding remainder of the blend.
        if (blendElapsed_ >= blendDuration_) {
            blending_ = false;
            output_ = target;
        }
    } else {
        output_ = target;
    }
    placed_ = true;
    Write();
}

void CameraBrain::Write() {
    transform().SetPositionAndRotation(output_.position, output_.rotation);
    if (lensSink_) {
        lensSink_(output_.fieldOfView);
    }
}

}  // namespace engine
