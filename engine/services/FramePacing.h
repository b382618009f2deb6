#pragma once

#include <optional>

namespace engine {

// How often the game asks to draw, kept for the front end to honour: a vertical-sync count above 0
// draws every that many display refreshes and ignores the target frame rate; with 0 the target frame
// rate holds, and a target of -1 (or any value below 1) means as fast as possible.
class FramePacing {
public:
    static constexpr int kMaxVSyncCount = 4;

    int targetFrameRate() const { return targetFrameRate_; }
    void targetFrameRate(int value) { targetFrameRate_ = value; }
    int vSyncCount() const { return vSyncCount_; }
    // Values outside 0 ... kMaxVSyncCount are clamped, with a warning.
    void vSyncCount(int value);

    // Seconds between frames on a display refreshing at refreshHz (0 when unknown, which leaves the
    // target frame rate in charge), or nullopt for "as fast as possible".
    std::optional<double> FrameInterval(double refreshHz) const;

private:
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
};

}  // namespace engine
