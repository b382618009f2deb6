#pragma once

namespace engine {
class Transform;
}

namespace game {

// A camera rig that follows a target.
class IFollowCamera {
public:
    virtual ~IFollowCamera() = default;
    virtual void SetTarget(engine::Transform* target) = 0;
};

}  // namespace game
