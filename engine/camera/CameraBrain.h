#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/Component.h"

namespace engine {

// On the main camera's object: each LateUpdate, after every other component's, it picks the live
// virtual camera and writes the main camera object's world position and rotation, and the field of
// view it hands to the lens sink (the renderer's camera).
//
// The live camera is the highest-priority one that is active and enabled; among equal priorities the
// one enabled most recently wins (the order in which this brain saw them enable; cameras already
// enabled when the brain itself is enabled count in scene order). When the live camera changes, the brain
// blends from where it stood to the new camera over the new camera's blend-in time (or the brain's
// default) with an ease in and out (3t² − 2t³), following the new camera as it moves; a time of 0
// cuts. A change during a blend starts a new blend from the blended placement. With no live camera
// the main camera stays where it is.
class CameraBrain : public Component {
public:
    // After every other LateUpdate, so the cameras have moved for the frame.
    static constexpr int kExecutionOrder = 1000;

    float defaultBlendTime() const { return defaultBlendTime_; }
    void defaultBlendTime(float seconds) { defaultBlendTime_ = seconds; }
    // Blends in unscaled time (they go on while the game is paused).
    bool ignoreTimeScale() const { return ignoreTimeScale_; }
    void ignoreTimeScale(bool value) { ignoreTimeScale_ = value; }
    // Called with the field of view each frame the brain writes a placement.
    void lensSink(std::function<void(float fieldOfView)> sink) { lensSink_ = std::move(sink); }

    VirtualCamera* activeCamera() const { return active_.get(); }
    bool isBlending() const { return blending_; }
    // The eased share of the camera being blended to, 0 ... 1 (1 when not blending).
    float blendWeight() const;
    // The placement written last.
    const CameraState& output() const { return output_; }
    float fieldOfView() const { return output_.fieldOfView; }

    // What LateUpdate does, over deltaTime seconds.
    void Tick(float deltaTime);

    // Called by virtual cameras as they enable and disable.
    void Register(VirtualCamera& camera);
    void Deregister(VirtualCamera& camera);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Entry {
        Ref<VirtualCamera> camera;
        std::uint64_t enabledStamp = 0;
    };

    VirtualCamera* Choose() const;
    void Write();

    std::vector<Entry> cameras_;
    Ref<VirtualCamera> active_;
    CameraState from_;
    CameraState output_;
    std::function<void(float)> lensSink_;
    std::uint64_t stamps_ = 0;
    float defaultBlendTime_ = 2.0f;
    float blendDuration_ = 0.0f;
    float blendElapsed_ = 0.0f;
    bool blending_ = false;
    bool ignoreTimeScale_ = false;
    bool placed_ = false;  // output_ holds a placement
};

}  // namespace engine
