#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

// The pictures particle systems and trails are drawn with, by the name their settings give
// ("Fx/Smoke"). The game's own are drawn here rather than shipped as files, each for the look its
// effect needs, by the last part of the name:
//   Smoke    a soft round puff, densest in the middle
//   Flame    a soft puff with a white-hot core
//   Spark    a small bright point with a glow
//   Streak   a thin bright line across the quad
//   Confetti a square flake with soft edges
//   TireTrack  across the ribbon: dark rubber with three tread grooves, soft at the edges
// Another name gets the soft puff, with a warning logged once. An empty name draws plain quads (null).
// Made on first request; lookups afterwards allocate nothing. Main thread only.
class EffectSprites {
public:
    static constexpr int kSize = 64;

    const Texture* Find(std::string_view name);

    // The picture for a name, made anew.
    static Bitmap Draw(std::string_view shape, int size = kSize);

private:
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> sprites_;
};

}  // namespace engine
