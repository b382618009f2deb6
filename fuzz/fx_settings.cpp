// libFuzzer target for the particle-system and trail settings: any bytes must load or fail with an
// AssetError, never crash, and what loads must stay within its limits and simulate without a
// sanitizer report: live particles under the cap, geometry inside the buffer.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <memory>
#include <optional>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"
#include "engine/scene/Engine.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Runs one effect for eight frames, then builds its geometry once. A null trail means particles
// alone.
void Simulate(const engine::ParticleSystemSettings& particles, const engine::TrailSettings* trail) {
    // The world and scene are built once and shared by all inputs, so each call has to remove the
    // object it creates.
    static engine::Engine world;
    static engine::Scene& scene = world.CreateScene("Fuzz");
    engine::SceneObject& object = scene.CreateObject("Effect");
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.settings(std::make_shared<const engine::ParticleSystemSettings>(particles));
    system.Play();
    engine::Trail* ribbon = nullptr;
    if (trail) {
        ribbon = &object.AddComponent<engine::Trail>();
        ribbon->settings(std::make_shared<const engine::TrailSettings>(*trail));
    }
    engine::FxMeshBuffer buffer(4096, 6144);
    for (int frame = 0; frame < 8; ++frame) {
        // Moves the object 3 units along -z each frame, from 0 to -21, so the trail has a path to
        // follow.
        object.transform().position({0.0f, 0.0f, -3.0f * static_cast<float>(frame)});
        // Frame 3 is a hitch of 0.3 s, about 18 ordinary frames at once; the particle cap must
        // hold through it as well.
        system.Simulate(frame == 3 ? 0.3f : 1.0f / 60.0f);
        Check(system.particleCount() <= particles.maxParticles);
        if (ribbon) {
            ribbon->Simulate(1.0f / 60.0f);
            Check(ribbon->pointCount() <= trail->maxPoints);
        }
    }
    buffer.Clear();
    // Particles and ribbon go into the same buffer with no Clear between them, so the limits below
    // apply to their sum.
    system.BuildGeometry({{5.0f, 2.0f, 0.0f}, engine::Quaternion::identity()}, buffer);
    if (ribbon) {
        ribbon->BuildGeometry({{5.0f, 2.0f, 0.0f}, engine::Quaternion::identity()}, buffer);
    }
    Check(buffer.vertexCount() <= 4096 && buffer.indexCount() <= 6144);
    // An index at or past the vertex count would make a draw read outside the vertices.
    for (const std::uint32_t index : buffer.indices()) {
        Check(index < buffer.vertexCount());
    }
    // The scene outlives this call, so the object must not stay behind for the next input; the
    // step that follows advances no time.
    engine::Destroy(object);
    world.Step(0.0f);
}

}  // namespace

// Reads the same bytes as both kinds of settings. A trail is simulated only beside particles that
// loaded; on its own it just has its limits checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::SetStderrEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<engine::ParticleSystemSettings> particles;
    try {
        const auto s = engine::ParticleSystemSettings::Parse(text, "fuzz.json");
        Check(s.maxParticles >= 0 && s.maxParticles <= engine::ParticleSystemSettings::kMaxParticlesLimit);
        // A NaN fails these comparisons, so it aborts too; a positive minimum no larger than the
        // maximum also proves the maximum positive.
        Check(s.duration > 0.0f && s.startLifetime.min > 0.0f && s.startLifetime.min <= s.startLifetime.max);
        for (const auto& burst : s.bursts) {
            // Zero cycles are allowed, but the interval must be above zero.
            Check(burst.interval > 0.0f && burst.cycles >= 0);
        }
        (void)s.colorOverLifetime.Evaluate(0.5f);
        particles = s;
    } catch (const engine::AssetError&) {
    }
    std::optional<engine::TrailSettings> trail;
    try {
        const auto s = engine::TrailSettings::Parse(text, "fuzz.json");
        Check(s.maxPoints >= 2 && s.time > 0.0f && s.width >= 0.0f);
        trail = s;
    } catch (const engine::AssetError&) {
    }
    if (particles) {
        Simulate(*particles, trail ? &*trail : nullptr);
    }
    return 0;
}
