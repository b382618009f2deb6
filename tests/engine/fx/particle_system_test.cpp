/*
 * Exercises a particle system from emission through motion and death to the quads it builds for
 * drawing. The fixture owns an engine and a scene; Make adds an object with a system and parsed
 * settings, and the tests mostly call Simulate themselves with fixed steps, so counts and
 * positions can be worked out by hand. Results are read from the particle list or from a mesh
 * buffer filled for a given camera view. Tests that compare random values seed the global Random
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fx/ParticleSystem.h"
#include "engine/random/Random.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Goes through Parse like any settings text, so fields a test leaves out take the parser's
// defaults and a bad value throws instead of giving a half-filled object.
std::shared_ptr<const ParticleSystemSettings> Settings(std::string_view json) {
    return std::make_shared<const ParticleSystemSettings>(
        ParticleSystemSettings::Parse(json, "Fx/Test.json"));
}

class ParticleSystemTest : public ::testing::Test {
protected:
    // Each call adds another object to the same scene and earlier ones stay, so two calls with one
    // name give two siblings. The component exists before its settings are assigned.
    ParticleSystem& Make(std::string_view json, std::string name = "Emitter") {
        SceneObject& object = scene.CreateObject(std::move(name));
        ParticleSystem& system = object.AddComponent<ParticleSystem>();
        system.settings(Settings(json));
        return system;
    }
    static void Run(ParticleSystem& system, float seconds, float step = kFrame) {
        // The small margin keeps rounding from adding a step: 0.1 s in steps of 0.05 runs at t = 0
        // and 0.05, and stops even if the sum lands just under 0.1. A time that is not a multiple
        // of the step is rounded up to a whole step.
        for (float t = 0.0f; t < seconds - 1e-5f; t += step) {
            system.Simulate(step);
        }
    }

    // Has to be declared before the scene reference, because members are initialised in
    // declaration order and the scene is created by this engine.
    Engine engine;
    Scene& scene = engine.CreateScene("Fx");
};

// Uses ranges for lifetime, speed, size, colour and burst count, so that a change in the random
// draws shows up in the particles.
constexpr std::string_view kDust = R"({"maxParticles": 200, "rateOverTime": 60, "startLifetime": [0.5, 1.5],
  "startSpeed": [1, 3], "startSize": [0.2, 0.6], "startColor": [0.5, 0.4, 0.3, 1], "startColorAlt": [0.7, 0.6, 0.5, 1],
  "gravityModifier": 0.3, "simulationSpace": "world", "shape": {"type": "cone", "angle": 30, "radius": 0.2},
  "bursts": [{"time": 0, "count": [5, 9]}]})";

TEST_F(ParticleSystemTest, SameRunSeedGivesTheSameParticles) {
    // Seeds first and builds an engine of its own, so names and sibling positions are the same in
    // each run and only the seed differs.
    const auto run = [&](uint64_t seed) {
        Random::Seed(seed);
        Engine local;
        SceneObject& object = local.CreateScene("Fx").CreateObject("Car");
        SceneObject& emitter = local.scenes()[0]->CreateObject("Dust", &object.transform());
        ParticleSystem& system = emitter.AddComponent<ParticleSystem>();
        system.settings(Settings(kDust));
        std::vector<float> values;
        for (int frame = 0; frame < 90; ++frame) {
            // Moves the parent, not the emitter, by half a unit per frame. The particles live in
            // world space, so their positions also depend on the emitter following its parent.
            object.transform().position({0.0f, 0.0f, -0.5f * static_cast<float>(frame)});
            system.Simulate(kFrame);
        }
        for (const ParticleSystem::Particle& p : system.particles()) {
            // Six floats per particle, which is why the size check below multiplies by 6: more
            // than 240 values means more than 40 live particles.
            values.insert(values.end(),
                          {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.lifetime});
        }
        return values;
    };
    const auto first = run(99);
    EXPECT_GT(first.size(), 6u * 40u);
    // Compares floats exactly on purpose: the same seed must repeat the same run to the last bit,
    // not just closely.
    EXPECT_EQ(first, run(99));
    EXPECT_NE(first, run(100));
}

TEST_F(ParticleSystemTest, SystemsOnDifferentObjectsDrawDifferentValues) {
    Random::Seed(5);
    ParticleSystem& a = Make(kDust, "Dust");
    ParticleSystem& b = Make(kDust, "Dust");  // same name, other sibling index
    a.Simulate(kFrame);
    b.Simulate(kFrame);
    ASSERT_GT(a.particleCount(), 0);
    // Settings, seed and name are equal, so only the place in the scene can set the two apart. The
    // index in the path "Dust#1" is what gives the second system other values.
    EXPECT_NE(a.particles()[0].size, b.particles()[0].size);
    EXPECT_EQ(StreamPathOf(b.transform()), "Dust#1");
}

TEST_F(ParticleSystemTest, LiveParticlesNeverExceedTheCap) {
    ParticleSystem& system = Make(R"({"maxParticles": 50, "rateOverTime": 1000, "startLifetime": 10,
                                      "bursts": [{"time": 0, "count": 80}]})");
    // The burst of 80 alone passes the cap in the first step. Particles live for 10 s and the loop
    // below runs for one, so none die and the count has to stay at exactly 50.
    system.Simulate(kFrame);
    EXPECT_EQ(system.particleCount(), 50);
    for (int i = 0; i < 60; ++i) {
        system.Simulate(kFrame);
        ASSERT_LE(system.particleCount(), 50);
    }
    EXPECT_EQ(system.particleCount(), 50);
    // Particles emitted by hand obey the same cap as those from the rate and the bursts.
    system.Emit(10);
    EXPECT_EQ(system.particleCount(), 50);
}

TEST_F(ParticleSystemTest, BurstsFireTheirCountsOncePerCycleAndRepeat) {
    // A lifetime of 100 s and a rate of zero make the particle count a running total of what the
    // bursts have emitted.
    ParticleSystem& system = Make(R"({"duration": 1, "looping": true, "rateOverTime": 0, "startLifetime": 100,
      "bursts": [{"time": 0, "count": 10}, {"time": 0.5, "count": 5, "cycles": 3, "interval": 0.1},
                 {"time": 0.2, "count": [3, 6]}]})");
    system.Simulate(0.05f);
    EXPECT_EQ(system.particleCount(), 10);
    Run(system, 0.1f, 0.05f);  // to 0.15
    EXPECT_EQ(system.particleCount(), 10);
    Run(system, 0.1f, 0.05f);  // past 0.2
    // This burst draws its size from 3 to 6, so the actual number is kept for the sums further
    // down.
    const int ranged = system.particleCount() - 10;
    EXPECT_GE(ranged, 3);
    EXPECT_LE(ranged, 6);
    Run(system, 0.6f, 0.05f);  // to 0.85: 0.5, 0.6 and 0.7
    // The first burst gave 10 and the repeated one fires three times with 5 each, which adds 15.
    EXPECT_EQ(system.particleCount(), 10 + ranged + 15);
    Run(system, 0.2f, 0.05f);  // 1.05: the next cycle's first burst
    EXPECT_EQ(system.particleCount(), 20 + ranged + 15);
}

TEST_F(ParticleSystemTest, SingleCycleStopsEmittingAtItsDuration) {
    // At 80 per second a step of 0.125 s emits exactly 10, and 0.125 has no rounding error in
    // binary, so the counts can be compared exactly.
    ParticleSystem& system =
        Make(R"({"duration": 0.5, "looping": false, "rateOverTime": 80, "startLifetime": 100})");
    Run(system, 0.375f, 0.125f);
    EXPECT_TRUE(system.isPlaying());
    EXPECT_EQ(system.particleCount(), 30);
    // Four more steps, but only the first lies within the 0.5 s duration: 30 + 10 = 40, and the
    // other three add nothing.
    Run(system, 0.5f, 0.125f);
    EXPECT_FALSE(system.isPlaying());
    EXPECT_EQ(system.particleCount(), 40);
    // Playing and alive differ: the system no longer emits, but its particles still have to be
    // simulated and drawn.
    EXPECT_TRUE(system.isAlive());
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheirLifetimeAndStopLetsThemRunOut) {
    ParticleSystem& system =
        Make(R"({"rateOverTime": 0, "startLifetime": 0.5, "bursts": [{"time": 0, "count": 10}]})");
    // Nine steps reach 0.45 s, just short of the lifetime. The two steps after Stop pass 0.5 s, so
    // ageing must go on while the system is stopped.
    Run(system, 0.45f, 0.05f);
    EXPECT_EQ(system.particleCount(), 10);
    system.Stop();
    Run(system, 0.1f, 0.05f);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.isAlive());
    Run(system, 2.0f, 0.05f);
    EXPECT_EQ(system.particleCount(), 0);  // stopped: the cycle's bursts do not come back

    system.Play();  // a new cycle from its start
    system.Simulate(0.05f);
    EXPECT_EQ(system.particleCount(), 10);
    // Clear removes the particles without touching playback, unlike Stop, which ends emission and
    // keeps them.
    system.Clear();
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isPlaying());
}

TEST_F(ParticleSystemTest, GravityAcceleratesParticlesDownwards) {
    // Zero speed and a point shape leave gravity as the only thing that moves the particle.
    ParticleSystem& system =
        Make(R"({"rateOverTime": 0, "startLifetime": 10, "startSpeed": 0, "gravityModifier": 2,
                                      "shape": {"type": "point"}, "simulationSpace": "world"})");
    system.transform().position({1.0f, 5.0f, 0.0f});
    // Emit places the particle at once at the current position, so the move has to come before it.
    system.Emit(1);
    const int steps = 30;
    const float dt = 0.02f;
    for (int i = 0; i < steps; ++i) {
        system.Simulate(dt);
    }
    // After 30 steps of 0.02 s the speed is 0.6 g. The drop is 465 × 0.0004 = 0.186 g, against
    // 0.18 g for the exact parabola and 0.174 g if position were updated first, so the check pins
    // down the order of the two updates.
    const ParticleSystem::Particle& p = system.particles()[0];
    const float g = 2.0f * ParticleSystem::kGravity;
    EXPECT_NEAR(p.velocity.y, -g * dt * steps, 1e-3f);
    // Velocity first, then position, every step: y drops by g dt² (1 + 2 + ... + steps).
    EXPECT_NEAR(p.position.y, 5.0f - g * dt * dt * steps * (steps + 1) / 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f);
}

TEST_F(ParticleSystemTest, EmitsAlongTheEmittersForwardAndKeepsItsSpace) {
    for (const char* space : {"world", "local"}) {
        SCOPED_TRACE(space);
        ParticleSystem& system = Make(std::string(R"({"rateOverTime": 0, "startLifetime": 10, "startSpeed": 2,
          "shape": {"type": "point"}, "simulationSpace": ")") +
                                      space + R"("})");
        system.transform().rotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));  // forward turns to +x
        system.Emit(1);
        // Speed 2 for 0.5 s carries the particle 1 unit along +x.
        system.Simulate(0.5f);
        // No Simulate follows this move, so only BuildGeometry can bring the new position in, and
        // it may do so for local particles alone.
        system.transform().position({0.0f, 0.0f, 10.0f});
        // Room for exactly one quad: four vertices and six indices.
        FxMeshBuffer buffer(4, 6);
        ASSERT_EQ(system.BuildGeometry({{0.0f, 0.0f, -10.0f}, Quaternion::identity()}, buffer), 1u);
        Vector3 center;
        for (const FxVertex& v : buffer.vertices()) {
            // The mean of the four corners is the particle's centre, whatever the size of the
            // quad.
            center += v.position * 0.25f;
        }
        // World-space particles stay where they flew; local ones move with the emitter.
        const float z = std::string(space) == "world" ? 0.0f : 10.0f;
        EXPECT_NEAR(center.x, 1.0f, 1e-4f);
        EXPECT_NEAR(center.z, z, 1e-4f);
        system.gameObject().SetActive(false);
    }
}

TEST_F(ParticleSystemTest, AFastEmitterSpreadsItsParticlesAlongItsPath) {
    ParticleSystem& system = Make(R"({"rateOverTime": 600, "startLifetime": 10, "startSpeed": 0,
                                      "shape": {"type": "point"}, "simulationSpace": "world"})");
    // A step of zero length emits nothing but lets the system note where the emitter stands, which
    // is the start of the path for the next step.
    system.Simulate(0.0f);
    system.transform().position({10.0f, 0.0f, 0.0f});
    system.Simulate(0.1f);  // 60 particles over the 10 units moved
    ASSERT_EQ(system.particleCount(), 60);
    float lowest = 100.0f;
    float highest = -100.0f;
    for (const ParticleSystem::Particle& p : system.particles()) {
        lowest = std::min(lowest, p.position.x);
        highest = std::max(highest, p.position.x);
    }
    // Sixty particles over 10 units lie 1/6 apart. The first sits one interval along the path and
    // the last at its end, so x runs from 0.1667 to 10.
    EXPECT_NEAR(lowest, 10.0f / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(highest, 10.0f);
}

TEST_F(ParticleSystemTest, AnEmitterMovedWhileStoppedStartsAgainWhereItStands) {
    ParticleSystem& system = Make(R"({"rateOverTime": 600, "startLifetime": 10, "startSpeed": 0,
                                      "shape": {"type": "point"}, "simulationSpace": "world"})");
    system.Play();
    system.Simulate(0.0f);
    system.Stop();
    system.Simulate(kFrame);
    system.transform().position({10.0f, 0.0f, 0.0f});
    system.Simulate(kFrame);  // stopped: nothing is emitted along the way
    ASSERT_EQ(system.particleCount(), 0);
    // Play must forget the position noted before Stop; otherwise the 60 particles would be strewn
    // between 0 and 10, where the emitter was carried while it was stopped.
    system.Play();
    system.Simulate(0.1f);
    ASSERT_EQ(system.particleCount(), 60);
    for (const ParticleSystem::Particle& p : system.particles()) {
        EXPECT_FLOAT_EQ(p.position.x, 10.0f);
    }
}

TEST_F(ParticleSystemTest, LocalGravityStaysDownwardsInTheWorld) {
    ParticleSystem& system =
        Make(R"({"rateOverTime": 0, "startLifetime": 10, "startSpeed": 0, "gravityModifier": 1,
                 "shape": {"type": "point"}, "simulationSpace": "local"})");
    system.transform().rotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));  // local -y is world +x
    system.Emit(1);
    system.Simulate(0.5f);
    // A local-space particle keeps its velocity in the emitter's own axes, so gravity has to be
    // turned into those axes before it is added.
    const Vector3 velocity = system.particles()[0].velocity;
    // World down is local -x after the turn.
    EXPECT_NEAR(velocity.x, -ParticleSystem::kGravity * 0.5f, 1e-3f);
    EXPECT_NEAR(velocity.y, 0.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, QuadsFaceTheCameraWithSizeAndColourOverLifetime) {
    // Both tangents of -1 make the size curve a straight line from 1 to 0, so half the lifetime
    // gives half the size.
    ParticleSystem& system = Make(R"({"rateOverTime": 0, "startLifetime": 1, "startSpeed": 0, "startSize": 2,
      "shape": {"type": "point"}, "simulationSpace": "world", "startColor": [1, 0.5, 1, 1],
      "sizeOverLifetime": {"keys": [{"time": 0, "value": 1, "outTangent": -1}, {"time": 1, "value": 0, "inTangent": -1}]},
      "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [0, 1, 1, 0]}]})");
    system.transform().position({0.0f, 1.0f, 5.0f});
    system.Emit(1);
    system.Simulate(0.5f);
    // A camera looking along +x: its right is -z, its up +y.
    const FxView view{{-10.0f, 1.0f, 5.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f)};
    FxMeshBuffer buffer(8, 12);
    // The quad is 1 unit wide and centred on y = 1, z = 5, so its corners lie 0.5 away on each
    // axis. It stands square to the view direction, which keeps x at 0.
    ASSERT_EQ(system.BuildGeometry(view, buffer), 1u);
    const auto v = buffer.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Half the lifetime: size 2 × 0.5, colour (1, 0.5, 1, 1) × (0.5, 1, 1, 0.5).
    EXPECT_NEAR(v[0].position.z, 5.5f, 1e-4f);  // bottom-left: -right, -up
    EXPECT_NEAR(v[0].position.y, 0.5f, 1e-4f);
    EXPECT_NEAR(v[3].position.z, 4.5f, 1e-4f);  // top-right
    EXPECT_NEAR(v[3].position.y, 1.5f, 1e-4f);
    EXPECT_NEAR(v[1].position.x, 0.0f, 1e-4f);
    EXPECT_TRUE(Approximately(v[2].color, Color(0.5f, 0.5f, 1.0f, 0.5f)));
    EXPECT_EQ(v[3].uv, Vector2(1.0f, 1.0f));
    EXPECT_EQ(v[0].uv, Vector2(0.0f, 0.0f));
    const auto i = buffer.indices();
    ASSERT_EQ(i.size(), 6u);
    // Clockwise on screen: bottom-left, top-left, bottom-right.
    EXPECT_EQ((std::vector<std::uint32_t>(i.begin(), i.end())),
              (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3}));
}

TEST_F(ParticleSystemTest, AlphaQuadsSortFarToNearAndAFullBufferDropsWholeQuads) {
    ParticleSystem& system =
        Make(R"({"rateOverTime": 0, "startLifetime": 10, "startSpeed": 0, "sortByDistance": true,
                                      "shape": {"type": "point"}, "simulationSpace": "world"})");
    // Emitted in an order that is neither rising nor falling, so keeping or reversing it cannot
    // pass for sorting.
    for (const float z : {2.0f, 9.0f, 5.0f}) {
        system.transform().position({0.0f, 0.0f, z});
        system.Emit(1);
    }
    FxMeshBuffer buffer(12, 18);
    ASSERT_EQ(system.BuildGeometry({Vector3::zero(), Quaternion::identity()}, buffer), 3u);
    // Each quad takes four vertices, so indices 0, 4 and 8 are the first corners of the three
    // quads. The camera looks along z, so a whole quad shares its particle's z.
    EXPECT_FLOAT_EQ(buffer.vertices()[0].position.z, 9.0f);
    EXPECT_FLOAT_EQ(buffer.vertices()[4].position.z, 5.0f);
    EXPECT_FLOAT_EQ(buffer.vertices()[8].position.z, 2.0f);
    EXPECT_FALSE(buffer.truncated());

    // Ten vertices hold two quads with two to spare. The indices would suffice for three, but the
    // third quad is left out entirely instead of being written in part.
    FxMeshBuffer small(10, 18);
    EXPECT_EQ(system.BuildGeometry({Vector3::zero(), Quaternion::identity()}, small), 2u);
    EXPECT_EQ(small.vertexCount(), 8u);
    EXPECT_TRUE(small.truncated());
}

TEST_F(ParticleSystemTest, UpdatesWithTheScaledFrameTimeAndPlaysOnAwake) {
    ParticleSystem& system = Make(R"({"rateOverTime": 60, "startLifetime": 10})");
    EXPECT_TRUE(system.isPlaying());
    // Goes through the engine's frame here instead of calling Simulate: 30 frames of 1/60 s at 60
    // per second give 30 particles.
    for (int i = 0; i < 30; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_EQ(system.particleCount(), 30);
    // A time scale of zero makes the frame last no time for the system, so nothing is emitted.
    engine.time().timeScale(0.0f);
    engine.Step(kFrame);
    EXPECT_EQ(system.particleCount(), 30);
    ParticleSystem& idle = Make(R"({"playOnAwake": false, "rateOverTime": 60})");
    EXPECT_FALSE(idle.isPlaying());
}

TEST_F(ParticleSystemTest, MultipliersScaleRateSizeAndSpeed) {
    ParticleSystem& system =
        Make(R"({"rateOverTime": 10, "startLifetime": 10, "startSpeed": 1, "startSize": 0.5,
                                      "shape": {"type": "point"}, "simulationSpace": "world"})");
    // Replaces the rate from the settings and does not multiply it: 120 × 0.5 s = 60 particles.
    // The two multipliers do scale, so a size of 0.5 becomes 1.5.
    system.emissionRate(120.0f);
    system.startSizeMultiplier(3.0f);
    system.speedModifierMultiplier(1.5f);
    system.Simulate(0.5f);
    EXPECT_EQ(system.particleCount(), 60);
    const ParticleSystem::Particle& newest = system.particles().back();
    EXPECT_FLOAT_EQ(newest.size, 1.5f);
    // Emptying the list first makes the particle emitted next the one at index 0; those the rate
    // adds during Simulate come after it.
    system.Clear();
    system.Emit(1);
    system.Simulate(1.0f);
    EXPECT_NEAR(system.particles()[0].position.z, 1.5f, 1e-4f);
    // A negative rate is stored as zero, so it cannot take particles away.
    system.emissionRate(-5.0f);
    EXPECT_EQ(system.emissionRate(), 0.0f);
}

}  // namespace
}  // namespace engine
