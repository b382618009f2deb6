#pragma once

#include "engine/math/Quaternion.h"

namespace engine {

// The device's gyroscope: whether the device has one, whether it runs, and the device's attitude in
// the sensor's own frame. The desktop has none; a front end or a test that simulates one makes it
// present and feeds attitudes. Without a running sensor the attitude is the identity.
class Gyroscope {
public:
    explicit Gyroscope(bool present = false) : present_(present) {}

    bool present() const { return present_; }
    void present(bool value) { present_ = value; }
    bool enabled() const { return enabled_; }
    // Switching on an absent gyroscope is allowed and changes nothing else.
    void enabled(bool value) { enabled_ = value; }

    Quaternion attitude() const { return present_ && enabled_ ? attitude_ : Quaternion::identity(); }
    // A reading from the sensor (or its simulation); kept normalised.
    void SetAttitude(Quaternion reading) { attitude_ = reading.normalized(); }

private:
    bool present_;
    bool enabled_ = false;
    Quaternion attitude_ = Quaternion::identity();
};

}  // namespace engine
