/*
 * Runs a capped pool of particles through birth, motion, death and drawing. Simulate works in a
 * fixed order: it ages and moves the live particles first, then advances the emission cycle and
 * adds new ones, so a newborn is not moved again by the step that made it. Rate, burst and manual
 * emission all end in EmitOne, which enforces the cap and draws the start values. BuildGeometry
 * leaves the particles unchanged. The private helpers rely on settings being assigned, so the
 * public entry points test for that first.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Cycles a single frame may wrap through; a longer stall emits as if it had lasted this long.
constexpr int kMaxWrapsPerStep = 4;

// Root first, into one string.
void AppendStreamPath(const Transform& node, std::string& path) {
    if (const Transform* parent = node.parent()) {
        AppendStreamPath(*parent, path);
        path += '/';
    }
    path += node.name();
    path += '#';
    path += std::to_string(node.siblingIndex());
}

}  // namespace

std::string StreamPathOf(const Transform& node) {
    std::string path;
    path.reserve(64);
    AppendStreamPath(node, path);
    return path;
}

void ParticleSystem::settings(std::shared_ptr<const ParticleSystemSettings> value) {
    settings_ = std::move(value);
    particles_.clear();
    emissionRate(settings_ ? settings_->rateOverTime : 0.0f);
    startSizeMultiplier_ = 1.0f;
    speedModifierMultiplier_ = 1.0f;
    // Cleared before the restart below, because Play() does nothing while emitting_ is set.
    emitting_ = false;
    if (awake_ && settings_ && settings_->playOnAwake) {
        Play();
    }
}

void ParticleSystem::Awake() {
    awake_ = true;
    if (!seeded_) {
        SeedRandom(StreamPathOf(transform()));
    }
    previousOrigin_ = transform().position();
    if (settings_ && settings_->playOnAwake) {
        Play();
    }
}

void ParticleSystem::SeedRandom(std::string_view streamName) {
    random_ = RandomStream::ForRun(streamName);
    seeded_ = true;
}

void ParticleSystem::Play() {
    if (emitting_ || !settings_) {
        return;
    }
    emitting_ = true;
    cycleTime_ = 0.0;
    cycleStart_ = true;
    rateCarry_ = 0.0f;
    // Simulate() stops tracking the origin while emission is off. Without this reset, the first
    // new particles would be spread from wherever the emitter last emitted.
    previousOrigin_ = transform().position();
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::LateUpdate() {
    Simulate(time().deltaTime());
}

ParticleSystem::Placement ParticleSystem::Current() const {
    return PlacementAt(transform().position());
}

ParticleSystem::Placement ParticleSystem::PlacementAt(Vector3 origin) const {
    // Local particles are placed in the emitter's own frame and never read its world rotation or scale.
    if (settings_->simulationSpace == SimulationSpace::Local) {
        return {origin, Quaternion::identity(), Vector3::one()};
    }
    const Transform& node = transform();
    return {origin, node.rotation(), node.lossyScale()};
}

Vector3 ParticleSystem::Gravity() const {
    const Vector3 world{0.0f, -kGravity * settings_->gravityModifier, 0.0f};
    // Without gravity there is nothing to turn into the emitter's frame.
    if (settings_->simulationSpace == SimulationSpace::World || settings_->gravityModifier == 0.0f) {
        return world;
    }
    // Local particles are turned by the emitter when drawn, so world down is turned the opposite
    // way here and the two rotations cancel out.
    return Inverse(transform().rotation()) * world;
}

const KeyframeCurve* ParticleSystem::SpeedCurve() const {
    return settings_->speedOverLifetime ? &*settings_->speedOverLifetime : nullptr;
}

// Velocity takes gravity first, and the position then uses the new velocity. The speed factor
// scales the distance but is not stored in the velocity, so it does not build up: from rest, with
// gravity -9.81, a step of 0.1 and a factor of 0.5, the velocity becomes -0.981 and the particle
// moves -0.04905.
inline void ParticleSystem::Move(Particle& particle, Vector3 gravity, float deltaTime,
                                 const KeyframeCurve* speedCurve, float speedMultiplier) {
    particle.velocity += gravity * deltaTime;
    float speed = speedMultiplier;
    if (speedCurve != nullptr) {
        speed *= speedCurve->Evaluate(particle.age / particle.lifetime);
    }
    particle.position += particle.velocity * (speed * deltaTime);
}

void ParticleSystem::Integrate(Particle& particle, Vector3 gravity, float deltaTime) const {
    Move(particle, gravity, deltaTime, SpeedCurve(), speedModifierMultiplier_);
}

void ParticleSystem::Simulate(float deltaTime) {
    // An idle system (nothing to emit, nothing alive) costs nothing.
    if (!settings_ || (!emitting_ && particles_.empty())) {
        return;
    }
    deltaTime = std::max(deltaTime, 0.0f);
    const ParticleSystemSettings& s = *settings_;
    const Vector3 gravity = Gravity();
    // A dead particle takes the last live one's place, as a swap-and-pop would.
    const KeyframeCurve* speedCurve = SpeedCurve();
    const float speedMultiplier = speedModifierMultiplier_;
    Particle* const live = particles_.data();
    std::size_t count = particles_.size();
    for (std::size_t i = 0; i < count;) {
        Particle& particle = live[i];
        particle.age += deltaTime;
        if (particle.age >= particle.lifetime) {
            // i stays put, because the particle moved into this slot has not been aged yet. When
            // the dead one is itself the last, it is copied onto itself and the loop ends.
            particle = live[--count];
            continue;
        }
        Move(particle, gravity, deltaTime, speedCurve, speedMultiplier);
        ++i;
    }
    particles_.resize(count);

    // Play() sets the previous origin again, so a stopped system needs no placement.
    if (!emitting_) {
        return;
    }
    const Vector3 origin = transform().position();

    // The part of this frame inside the emission cycle(s), and the bursts it passes.
    double from = cycleTime_;
    double remaining = deltaTime;
    double emittingTime = 0.0;
    int burst = 0;
    // Each pass runs up to the end of the cycle at most. With a looping duration of 1, a cycle
    // time of 0.9 and a step of 0.3, the first pass takes 0.1 and wraps, and the second takes 0.2,
    // the new cycle time. Testing cycleStart_ as well gives a zero-length step, or one ending
    // exactly on a wrap, a pass for the bursts due at time 0.
    for (int wraps = 0; remaining > 0.0 || cycleStart_; ++wraps) {
        const double to = std::min<double>(from + remaining, s.duration);
        burst += BurstCount(from, to, cycleStart_);
        cycleStart_ = false;
        emittingTime += to - from;
        remaining -= to - from;
        from = to;
        if (from < s.duration) {
            break;
        }
        if (!s.looping) {
            emitting_ = false;
            break;
        }
        from = 0.0;
        cycleStart_ = true;
        // From the start of a cycle of 1 second, a step of 10 seconds thus emits for 4 seconds and
        // drops the other 6.
        if (wraps + 1 >= kMaxWrapsPerStep) {
            remaining = 0.0;
            cycleStart_ = false;  // the next frame starts inside the new cycle
        }
    }
    cycleTime_ = from;

    // The fraction is kept for the next frame: at 12 per second and steps of 0.125, each step adds
    // 1.5, so the first emits 1 and the second 2. Whole particles that find no room are dropped,
    // not saved up.
    rateCarry_ += emissionRate_ * static_cast<float>(emittingTime);
    const float due = std::floor(rateCarry_);
    rateCarry_ -= due;
    const auto room = static_cast<float>(static_cast<std::size_t>(s.maxParticles) - particles_.size());
    const int rated = static_cast<int>(std::min(due, room));
    if (rated > 0 || burst > 0) {
        const Placement now = PlacementAt(origin);
        // Spread along the path since the last frame, the earliest emitted oldest.
        for (int k = 0; k < rated; ++k) {
            // For 4 particles in a step of 0.1, along is 0.25, 0.5, 0.75 and 1, and the ages are
            // 0.075, 0.05, 0.025 and 0: the last is born now, at the current origin.
            const float along = static_cast<float>(k + 1) / static_cast<float>(rated);
            Placement at = now;
            at.origin = LerpUnclamped(previousOrigin_, now.origin, along);
            EmitOne(at, deltaTime * (1.0f - along), gravity);
        }
        EmitBursts(burst, now);
    }
    previousOrigin_ = origin;
}

// The window excludes from and includes to, so a burst on the border of two steps fires once;
// inclusive adds one exactly at from, for a cycle's first step. With time 0.5, interval 0.25,
// unlimited repeats and a window of 0.6 to 1.1 in a longer cycle, first is 1 and last is 2, so the
// repeats at 0.75 and 1.0 fire.
int ParticleSystem::BurstCount(double from, double to, bool inclusive) {
    int total = 0;
    for (const ParticleBurst& burst : settings_->bursts) {
        const double interval = burst.interval;
        // Repeats k = 0, 1, ... at burst.time + k × interval, inside the cycle and the repeat count.
        double last = std::floor((std::min<double>(to, settings_->duration) - burst.time) / interval);
        if (burst.cycles > 0) {
            last = std::min<double>(last, burst.cycles - 1);
        }
        double first = std::ceil((from - burst.time) / interval);
        first = std::max(first, 0.0);
        for (double k = first; k <= last; k += 1.0) {
            const double at = burst.time + k * interval;
            const bool passed =
                (at > from || (inclusive && at == from)) && at <= to && at < settings_->duration + 1e-9;
            if (passed) {
                const float drawn = std::floor(random_.Range(burst.count.min, burst.count.max));
                total += static_cast<int>(std::min(drawn, static_cast<float>(settings_->maxParticles)));
                total = std::min(total, settings_->maxParticles);
            }
        }
    }
    return total;
}

void ParticleSystem::EmitBursts(int count, const Placement& at) {
    const auto cap = static_cast<std::size_t>(settings_->maxParticles);
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        EmitOne(at, 0.0f, Vector3::zero());
    }
}

void ParticleSystem::Emit(int count) {
    if (settings_) {
        EmitBursts(count, Current());
    }
}

void ParticleSystem::EmitOne(const Placement& at, float preAge, Vector3 gravity) {
    // The draws below come from one stream in sequence, so adding, removing or reordering one
    // changes the later particles of a seeded run.
    const ParticleSystemSettings& s = *settings_;
    if (particles_.size() >= static_cast<std::size_t>(s.maxParticles)) {
        return;
    }
    // Direction and start offset in the emitter's frame; emission is along +z.
    Vector3 direction = Vector3::forward();
    Vector3 offset;
    switch (s.shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Cone: {
            // The square root turns an even draw from 0 to 1 into an even density over the disc: a
            // draw of 0.25 gives half the radius, which encloses a quarter of the area.
            const float radial = std::sqrt(random_.Value());
            const float turn = random_.Range(0.0f, 2.0f * PI);
            // Outer particles lean out by the full angle, central ones go straight: the cone's spread.
            const float tilt =
                s.shapeAngle * Deg2Rad * (s.shapeRadius > 0.0f ? radial : std::sqrt(random_.Value()));
            offset = Vector3(std::cos(turn), std::sin(turn), 0.0f) * (radial * s.shapeRadius);
            direction = {std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt)};
            break;
        }
        case ParticleShape::Sphere: {
            // An even draw of z with an even turn spreads directions evenly over the sphere; two
            // evenly drawn angles would crowd the poles.
            const float z = random_.Range(-1.0f, 1.0f);
            const float turn = random_.Range(0.0f, 2.0f * PI);
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {ring * std::cos(turn), ring * std::sin(turn), z};
            // The cube root does the same for volume: a draw of 0.125 gives half the radius, which
            // encloses an eighth of the ball.
            offset = direction * (s.shapeRadius * std::cbrt(random_.Value()));
            break;
        }
    }
    // The pool is sized on the first emission, so systems that never emit hold no memory.
    if (particles_.capacity() < static_cast<std::size_t>(s.maxParticles)) {
        particles_.reserve(static_cast<std::size_t>(s.maxParticles));
    }
    direction = s.shapeRotation * direction;
    offset = s.shapeRotation * offset;
    Particle particle;
    particle.lifetime = random_.Range(s.startLifetime.min, s.startLifetime.max);
    const float speed = random_.Range(s.startSpeed.min, s.startSpeed.max);
    particle.size = random_.Range(s.startSize.min, s.startSize.max) * startSizeMultiplier_;
    particle.color =
        s.startColorAlt ? LerpUnclamped(s.startColor, *s.startColorAlt, random_.Value()) : s.startColor;
    if (s.simulationSpace == SimulationSpace::World) {
        // The emitter's scale stretches where particles start but not how fast they fly.
        particle.position = at.origin + at.rotation * Scale(offset, at.scale);
        particle.velocity = at.rotation * direction * speed;
    } else {
        particle.position = offset;
        particle.velocity = direction * speed;
    }
    if (preAge > 0.0f) {
        // Kept just short of the lifetime, so a short-lived particle is not born dead: with a
        // lifetime of 0.05 and a pre-age of 0.075, the age becomes 0.04995.
        particle.age = std::min(preAge, particle.lifetime * 0.999f);
        Integrate(particle, gravity, particle.age);
    }
    particles_.push_back(particle);
}

std::size_t ParticleSystem::BuildGeometry(const FxView& view, FxMeshBuffer& out) const {
    if (!settings_ || particles_.empty()) {
        return 0;
    }
    const ParticleSystemSettings& s = *settings_;
    const bool local = s.simulationSpace == SimulationSpace::Local;
    const Matrix4x4 toWorld = local ? transform().localToWorldMatrix() : Matrix4x4();
    const auto worldOf = [&](const Particle& p) {
        return local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
    };

    // The sorting scratch is sized once, on the first draw.
    if (order_.capacity() < particles_.capacity()) {
        order_.reserve(particles_.capacity());
        depth_.reserve(particles_.capacity());
    }
    order_.resize(particles_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    // Additive blending sums to the same colour in any order, so only alpha needs sorting. The
    // squared distance gives the same order as the distance and saves a root.
    if (s.sortByDistance && s.blend == FxBlend::Alpha) {
        depth_.resize(particles_.size());
        for (std::size_t i = 0; i < particles_.size(); ++i) {
            depth_[i] = (worldOf(particles_[i]) - view.position).sqrMagnitude();
        }
        std::sort(order_.begin(), order_.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return depth_[a] > depth_[b]; });
    }

    const Vector3 right = view.rotation * Vector3::right();
    const Vector3 up = view.rotation * Vector3::up();
    std::size_t written = 0;
    for (const std::uint32_t index : order_) {
        const Particle& p = particles_[index];
        const float t = p.age / p.lifetime;
        const float size = p.size * (s.sizeOverLifetime ? s.sizeOverLifetime->Evaluate(t) : 1.0f);
        const Color color = p.color * s.colorOverLifetime.Evaluate(t);
        const Vector3 center = worldOf(p);
        const Vector3 r = right * (size * 0.5f);
        const Vector3 u = up * (size * 0.5f);
        // A refused quad ends the loop. In a sorted system the quads already written are the far
        // ones, so the nearest are left out.
        if (!out.AddQuad({center - r - u, color, {0.0f, 0.0f}}, {center + r - u, color, {1.0f, 0.0f}},
                         {center - r + u, color, {0.0f, 1.0f}}, {center + r + u, color, {1.0f, 1.0f}})) {
            break;
        }
        ++written;
    }
    return written;
}

}  // namespace engine
