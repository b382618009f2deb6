#pragma once

#include <chrono>
#include <deque>
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

// Shows the wall-clock intervals between fixed steps on the text of its object: the mean with the
// rate it gives, the minimum and the maximum over the last 60 steps.
class FPSDisplay final : public engine::Component {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    FPSDisplay() : FPSDisplay(&std::chrono::steady_clock::now) {}
    // A clock of one's own, for tests.
    explicit FPSDisplay(Clock clock) : _clock(std::move(clock)) {}

    static constexpr std::size_t MAX_TIMES = 60;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    Clock _clock;
    // Found on the object, not made by this component: a handle, so a destroyed text is never written.
    engine::Ref<engine::Text> _textComponent;
    std::chrono::steady_clock::time_point sw;  // when the stopwatch last started
    std::deque<float> times;
};

}  // namespace game
