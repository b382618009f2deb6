#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fx/FxGeometry.h"
#include "engine/fx/ParticleSystemSettings.h"
#include "engine/random/RandomStream.h"
#include "engine/scene/Component.h"

namespace engine {

// Emits, moves and ages particles as its settings say, and writes them as camera-facing quads.
//
// Each LateUpdate simulates the frame's scaled time (after the Updates that moved the emitter):
//   1. live particles age; those at their lifetime die; the others gain gravity and move by their
//      velocity × the speed-over-lifetime curve × speedModifierMultiplier;
//   2. while playing, new particles come from the emission rate (carried over between frames) and
//      the bursts whose times the cycle passed, placed along the emitter's path during the frame so a
//      fast emitter leaves a trail, not clumps. A looping system repeats its cycle (and its bursts);
//      a single one stops emitting at the end of its duration. No particle is made beyond
//      maxParticles.
// Stop() ends emission and lets the live particles run out; Clear() removes them.
//
// Storage is a pool sized to maxParticles on the first emission, and the sorting scratch on the first
// draw: after those, simulating and building geometry allocate nothing. A stopped system without live
// particles does no work at all. Random values come from the system's own presentation stream, seeded
// from the run's seed and a name (by default the object's path with sibling indices, e.g.
// "Race#0/Car#2/Dust_L#1", so identical cars under one parent still differ); a seeded run gives the
// same particles every time, and never draws from the game's random source.
class ParticleSystem : public Component {
public:
    static constexpr int kExecutionOrder = 200;
    static constexpr float kGravity = 9.81f;
    static constexpr float kMaxEmissionRate = 1e6f;

    struct Particle {
        Vector3 position;  // world or local, per the settings' simulation space
        Vector3 velocity;
        Color color;        // start colour; the colour over lifetime multiplies it when drawn
        float size = 0.0f;  // start size × startSizeMultiplier; the size curve multiplies it when drawn
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    const std::shared_ptr<const ParticleSystemSettings>& settings() const { return settings_; }
    // Sizes the pool, removes live particles, resets the multipliers and, on an awake component whose
    // settings play on awake, starts playing.
    void settings(std::shared_ptr<const ParticleSystemSettings> value);

    void Play();
    void Stop();
    void Clear();
    // Emits count particles now (up to the cap), whether playing or not.
    void Emit(int count);
    bool isPlaying() const { return emitting_; }
    // Playing, or particles still alive.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    int maxParticles() const { return settings_ ? settings_->maxParticles : 0; }
    std::span<const Particle> particles() const { return particles_; }

    // Particles per second; starts at the settings' rateOverTime.
    float emissionRate() const { return emissionRate_; }
    // Limited to 0 ... kMaxEmissionRate.
    void emissionRate(float value) {
        emissionRate_ = value > 0.0f ? std::min(value, kMaxEmissionRate) : 0.0f;
    }
    // Scales the start size of particles emitted from now on (1 by default).
    float startSizeMultiplier() const { return startSizeMultiplier_; }
    void startSizeMultiplier(float value) { startSizeMultiplier_ = value; }
    // Scales every particle's speed (1 by default).
    float speedModifierMultiplier() const { return speedModifierMultiplier_; }
    void speedModifierMultiplier(float value) { speedModifierMultiplier_ = value; }

    // Reseeds from the run's seed and this name.
    void SeedRandom(std::string_view streamName);

    // One simulation step of deltaTime seconds, as LateUpdate does with the frame's scaled time.
    void Simulate(float deltaTime);

    // Appends one quad per live particle facing the view (sorted far to near when the settings ask
    // for it), in world space. Returns the number of quads written.
    std::size_t BuildGeometry(const FxView& view, FxMeshBuffer& out) const;
    FxBlend blend() const { return settings_ ? settings_->blend : FxBlend::Alpha; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Placement {
        Vector3 origin;
        Quaternion rotation;
        Vector3 scale;
    };

    Placement Current() const;
    Placement PlacementAt(Vector3 origin) const;
    void EmitOne(const Placement& at, float preAge, Vector3 gravity);
    void Integrate(Particle& particle, Vector3 gravity, float deltaTime) const;
    const KeyframeCurve* SpeedCurve() const;
    static void Move(Particle& particle, Vector3 gravity, float deltaTime, const KeyframeCurve* speedCurve,
                     float speedMultiplier);
    Vector3 Gravity() const;
    int BurstCount(double from, double to, bool inclusive);
    void EmitBursts(int count, const Placement& at);

    std::shared_ptr<const ParticleSystemSettings> settings_;
    std::vector<Particle> particles_;
    mutable std::vector<std::uint32_t> order_;  // sorting scratch, sized with the pool on the first draw
    mutable std::vector<float> depth_;
    RandomStream random_;
    Vector3 previousOrigin_;
    double cycleTime_ = 0.0;
    float rateCarry_ = 0.0f;
    float emissionRate_ = 0.0f;
    float startSizeMultiplier_ = 1.0f;
    float speedModifierMultiplier_ = 1.0f;
    bool emitting_ = false;
    bool cycleStart_ = true;  // bursts at the cycle's first instant are still due
    bool awake_ = false;
    bool seeded_ = false;
};

// The object's path for stream names: each node's name and sibling index from the root down,
// "Race#0/Car#2/Dust_L#1".
std::string StreamPathOf(const Transform& node);

}  // namespace engine
