#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The standard easing curves (Robert Penner's set): each maps progress 0..1 to an eased 0..1
// with Ease(0) = 0 and Ease(1) = 1. "In" starts slowly, "Out" ends slowly, "InOut" does both.
// Back curves overshoot (below 0 or above 1) before they settle.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// The eased value of progress t; t is limited to 0 ... 1 first.
float Evaluate(Ease ease, float t);

// "OutQuad" -> Ease::OutQuad; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine
