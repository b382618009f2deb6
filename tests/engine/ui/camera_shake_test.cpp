/*
 * Checks camera shakes at two levels: a single shake instance updated by hand, and a shaker
 * component moving its transform as the engine steps. For the instance, recorded x offsets are
 * compared by strength, by seed and by roughness, while its fade value shows how it rises, holds
 * and dies away. The component test checks that offsets are applied around a rest pose, which is
 * restored when the shake ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/CameraShake.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Covers the half-open range from begin to end, which must not be empty because the sum is divided
// by its length.
float Rms(const std::vector<float>& values, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(values[i]) * values[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

// Advances the shake it is given, so a second call continues where the first stopped.
std::vector<float> Record(CameraShakeInstance& shake, int frames) {
    std::vector<float> x;
    for (int i = 0; i < frames; ++i) {
        shake.Update(kDt);
        x.push_back(shake.positionOffset().x);
    }
    return x;
}

TEST(CameraShake, RisesThenDecaysToExactlyNothing) {
    CameraShakeInstance::Settings settings;
    settings.magnitude = 4.0f;
    settings.roughness = 4.0f;
    settings.fadeInTime = 0.1f;
    settings.fadeOutTime = 1.5f;
    settings.positionInfluence = {0.5f, 0.5f, 0.5f};
    // The signal of many seeds together, so that the noise's own swings average out.
    std::vector<float> all;
    // Starts above the highest fade, so the first comparison passes.
    float previousFade = 2.0f;
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        CameraShakeInstance shake(settings, seed);
        for (int i = 0; i < 120; ++i) {  // 2 s: past the 1.6 s it lasts
            shake.Update(kDt);
            const float x = shake.positionOffset().x;
            all.push_back(x);
            // At full fade the bound is 4 * 0.5 * 1 * 0.5 = 1; the small extra term absorbs
            // rounding.
            EXPECT_LE(std::abs(x), 4.0f * 0.5f * shake.fade() * 0.5f + 1e-6f)
                << "within half a unit of noise times magnitude, influence and fade";
            // The 0.1 s fade in takes 6 frames, so from index 6 on the fade may no longer rise.
            if (seed == 1 && i >= 6) {
                EXPECT_LE(shake.fade(), previousFade) << "frame " << i;
                previousFade = shake.fade();
            }
        }
        EXPECT_TRUE(shake.finished());
        EXPECT_EQ(shake.positionOffset(), Vector3::zero());
        EXPECT_EQ(shake.rotationOffset(), Vector3::zero());
    }
    // RMS over each third of the fade out (frames 6 ... 96), all seeds: each below the one before.
    auto rms = [&](int from, int to) {
        std::vector<float> part;
        for (std::size_t seed = 0; seed < 64; ++seed) {
            for (int i = from; i < to; ++i) {
                // Samples lie seed after seed, 120 each, so frame i of the block at index s is at
                // s * 120 + i. Here the index starts at 0 although the seeds start at 1.
                part.push_back(all[seed * 120 + static_cast<std::size_t>(i)]);
            }
        }
        return Rms(part, 0, part.size());
    };
    const float early = rms(6, 36);
    const float middle = rms(36, 66);
    const float late = rms(66, 96);
    EXPECT_GT(early, 0.1f) << "it does shake";
    // The 1.3 margin asks for a clear decay, not a difference that chance swings could give.
    EXPECT_GT(early, 1.3f * middle);
    EXPECT_GT(middle, 1.3f * late);
}

TEST(CameraShake, TheSameSeedReplaysAndRoughnessSpeedsItUp) {
    CameraShakeInstance::Settings settings;
    settings.fadeOutTime = 2.0f;
    CameraShakeInstance a(settings, 7);
    CameraShakeInstance b(settings, 7);
    CameraShakeInstance c(settings, 8);
    const std::vector<float> xa = Record(a, 60);
    EXPECT_EQ(xa, Record(b, 60));
    EXPECT_NE(xa, Record(c, 60));

    // Mean frame-to-frame change per unit of strength grows with roughness.
    auto jitter = [&](float roughness) {
        CameraShakeInstance::Settings s = settings;
        s.roughness = roughness;
        // Sustaining with no fade in keeps the strength constant, so the differences reflect the
        // speed of the noise alone. Both runs record 240 frames, which makes their plain sums
        // comparable.
        s.sustain = true;
        s.fadeInTime = 0.0f;
        CameraShakeInstance shake(s, 3);
        const std::vector<float> x = Record(shake, 240);
        double sum = 0.0;
        for (std::size_t i = 1; i < x.size(); ++i) {
            sum += std::abs(x[i] - x[i - 1]);
        }
        return sum;
    };
    EXPECT_GT(jitter(20.0f), 2.0 * jitter(2.0f));
}

TEST(CameraShake, ASustainedShakeHoldsUntilItsFadeOut) {
    CameraShakeInstance::Settings settings;
    settings.sustain = true;
    settings.fadeInTime = 0.5f;
    CameraShakeInstance shake(settings, 1);
    Record(shake, 15);
    // Fifteen frames are 0.25 s, half of the 0.5 s fade in.
    EXPECT_NEAR(shake.fade(), 0.5f, 1e-4f);
    Record(shake, 300);
    EXPECT_FLOAT_EQ(shake.fade(), 1.0f);
    EXPECT_FALSE(shake.finished());
    shake.StartFadeOut(0.5f);
    // The fade out takes 30 frames; one more allows for rounding in the summed time.
    Record(shake, 31);
    EXPECT_TRUE(shake.finished());
}

TEST(CameraShaker, OffsetsItsTransformFromTheRestPoseAndReturnsToIt) {
    Engine engine;
    SceneObject& rig = engine.CreateScene("Garage").CreateObject("ShakeRig");
    // A rest pose away from the origin tells returning to it apart from merely zeroing the
    // position.
    rig.transform().localPosition({0, 1.5f, -4});
    auto& shaker = rig.AddComponent<CameraShaker>(99);
    // Fade in and fade out last 0.55 s, about 33 frames, so the shake is still running in the
    // first loop and over by the end of the second.
    shaker.ShakeOnce(2.0f, 6.0f, 0.05f, 0.5f, {1, 1, 0}, {0, 0, 0});
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        engine.Step(kDt);
        const Vector3 p = rig.transform().localPosition();
        // Remembers movement in any frame, since the offset can pass close to zero in a single
        // one.
        moved = moved || Distance(p, Vector3(0, 1.5f, -4)) > 0.01f;
        EXPECT_FLOAT_EQ(p.z, -4.0f) << "no z influence";
        EXPECT_TRUE(Approximately(rig.transform().localRotation(), Quaternion::identity()))
            << "no rotation influence";
    }
    EXPECT_TRUE(moved);
    for (int i = 0; i < 40; ++i) {
        engine.Step(kDt);
    }
    EXPECT_EQ(shaker.runningShakes(), 0);
    EXPECT_EQ(rig.transform().localPosition(), Vector3(0, 1.5f, -4));
}

}  // namespace
}  // namespace engine
