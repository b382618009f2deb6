/*
 * Measures the gap between fixed steps, keeps the latest ones in a sliding window and rewrites the
 * text from them on each step.
 */
#include "game/debug/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

// Halves round away from zero, as the figures have always been shown.
double RoundTo(double value, int decimals) {
    // Scaling first makes the wanted digit a whole number: 0.25 to one decimal becomes 2.5, then
    // 3, then 0.3.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace

void FPSDisplay::Awake() {
    _textComponent = GetComponent<engine::Text>();
    sw = _clock();
}

void FPSDisplay::FixedUpdate() {
    const auto now = _clock();
    // The cast drops fractions of a millisecond, so a 16.7 ms gap is stored as 16.
    times.push_back(
        static_cast<float>(std::chrono::duration_cast<std::chrono::milliseconds>(now - sw).count()));
    while (times.size() > MAX_TIMES) {
        times.pop_front();
    }
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    if (engine::Text* text = _textComponent.get()) {
        text->text(fmt::format("{:.1f} ms ({:.0f} fps) \nfrom {:.1f} \nto {:.1f}", RoundTo(mean, 1),
                               RoundTo(1000.0 / mean, 0), RoundTo(*low, 1), RoundTo(*high, 1)));
    }
    // Read again after formatting, so this method's own work is not counted in the next gap.
    sw = _clock();
}

}  // namespace game
