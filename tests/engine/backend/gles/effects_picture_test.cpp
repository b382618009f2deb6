// Particle systems and trails drawn by the renderer: additive and alpha blending, depth tested but not
// written, seen from either side, their sprites, and the same seed drawing the same picture.
#include <memory>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/random/Random.h"
#include "engine/render/ImageCompare.h"
#include "tests/engine/backend/gles/PictureFixture.h"

namespace engine::testing {
namespace {

class EffectsPicture : public PictureTest {
protected:
    // The settings are parsed from the JSON text in the test. With looping and playOnAwake off and
    // a zero rate, as in kPuff, the system stays empty until the test calls Emit.
    ParticleSystem& AddParticles(const char* json, Vector3 at) {
        SceneObject& object = scene.CreateObject("Particles");
        object.transform().position(at);
        ParticleSystem& system = object.AddComponent<ParticleSystem>();
        system.settings(std::make_shared<const ParticleSystemSettings>(
            ParticleSystemSettings::Parse(json, "Fx/Test.json")));
        return system;
    }
    // Sum of red, green and blue, 0 to 765; alpha is left out.
    static int Brightness(const Bitmap& image, int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return int{p[0]} + p[1] + p[2];
    }
};

// A still, lasting puff of one particle in front of the camera.
constexpr const char* kPuff =
    R"({"looping": false, "playOnAwake": false, "maxParticles": 4, "rateOverTime": 0,
  "startLifetime": 100, "startSpeed": 0, "startSize": 2, "startColor": [1, 0.5, 0.1, 1], "shape": {"type": "point"},
  "blend": "additive", "texture": "Fx/Spark"})";

TEST_F(EffectsPicture, AnAdditiveParticleBrightensWhatIsBehindItAndItsSpriteFadesToTheEdge) {
    Camera& camera = AddCamera(Vector3::zero(), 64, 64, Color(0.1f, 0.1f, 0.3f, 1.0f));
    ParticleSystem& puff = AddParticles(kPuff, {0.0f, 0.0f, 5.0f});
    puff.Emit(1);
    const Bitmap image = Draw(camera);
    Save(image, "effects_additive");
    const std::uint8_t* centre = image.at(32, 32);
    // Red saturates, 0.1 + 1.0 being clipped to full. The background's blue alone is about 76 of
    // 255, so the lower bound of 70 on blue checks that the particle did not replace it.
    EXPECT_GT(centre[0], 230) << "background blue plus orange light";
    EXPECT_GT(centre[2], 70);
    // Pixel 40 is 8 columns from the middle, on the same row.
    EXPECT_GT(Brightness(image, 32, 32), Brightness(image, 40, 32) + 60) << "the spark glows from its middle";
    EXPECT_TRUE(PixelIs(image, 2, 2, Color(0.1f, 0.1f, 0.3f, 1.0f)));
    EXPECT_GE(renderer->stats().drawCalls, 1);
}

TEST_F(EffectsPicture, EffectsAreHiddenBehindOpaqueSurfacesButDoNotHideEachOther) {
    Camera& camera = AddCamera(Vector3::zero());
    // Far puff behind a near box on the left half; a second puff nearer on the right half.
    AddBox("Wall", {-1.5f, 0.0f, 4.0f}, Color::green(), Shading::Unlit, {2.0f, 4.0f, 0.2f});
    ParticleSystem& far = AddParticles(kPuff, {-1.5f, 0.0f, 8.0f});
    far.Emit(1);
    ParticleSystem& right = AddParticles(kPuff, {1.2f, 0.0f, 5.0f});
    right.Emit(1);
    ParticleSystem& behind = AddParticles(kPuff, {1.2f, 0.0f, 7.0f});
    behind.Emit(1);
    const Bitmap image = Draw(camera);
    Save(image, "effects_depth");
    EXPECT_TRUE(PixelIs(image, 14, 32, Color::green(), 4)) << "the wall hides the far puff";
    // Two additive puffs over each other add up: neither wrote depth to hide the other.
    right.Clear();
    // No step is taken between the two pictures, so the cleared puff is the only difference
    // between them.
    const Bitmap one = Draw(camera);
    // Column of the nearer puff's centre with a 60-degree camera: 1.2 / 5 × 32 / tan 30° ≈ 13.3,
    // cut to 13, so x is 45.
    const int x = 32 + static_cast<int>(1.2f / 5.0f * 32.0f / std::tan(30.0f * 3.14159f / 180.0f));
    EXPECT_GT(Brightness(image, x, 32), Brightness(one, x, 32) + 30);
}

TEST_F(EffectsPicture, AnAlphaPuffBlendsOverTheBackgroundByItsCoverage) {
    Camera& camera = AddCamera(Vector3::zero(), 64, 64, Color::blue());
    ParticleSystem& smoke =
        AddParticles(R"({"looping": false, "playOnAwake": false, "maxParticles": 1, "rateOverTime": 0,
      "startLifetime": 100, "startSpeed": 0, "startSize": 4, "startColor": [1, 1, 1, 0.5], "shape": {"type": "point"},
      "blend": "alpha", "texture": "Fx/Smoke"})",
                     {0.0f, 0.0f, 5.0f});
    smoke.Emit(1);
    const Bitmap image = Draw(camera);
    Save(image, "effects_alpha");
    const std::uint8_t* centre = image.at(32, 32);
    // Red comes only from the white puff, 0.5 × 255 ≈ 128. Blue stays full because both the puff
    // and the background have it: 0.5 + 0.5 = 1.
    EXPECT_NEAR(centre[0], 128, 12) << "half white over blue";
    EXPECT_NEAR(centre[2], 255, 3);
    EXPECT_LT(image.at(32, 50)[0], centre[0] - 40) << "thinner towards its edge";
}

TEST_F(EffectsPicture, ATrailOnTheGroundIsSeenFromAboveAndFromBelow) {
    SceneObject& node = scene.CreateObject("Wheel");
    // Turned 90 degrees about x, the node's z axis is vertical, so a ribbon aligned to it lies
    // flat on the ground.
    node.transform().SetPositionAndRotation({-3.0f, 0.0f, 0.0f}, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    Trail& trail = node.AddComponent<Trail>();
    trail.settings(std::make_shared<const TrailSettings>(TrailSettings::Parse(
        R"({"time": 100, "minVertexDistance": 0.2, "width": 1.0, "alignment": "transformZ",
            "colorOverAge": [{"time": 0, "color": [1, 1, 0, 1]}, {"time": 1, "color": [1, 1, 0, 1]}]})",
        "Fx/Mark.json")));
    // Moves from x = -3 to 3 in 31 positions, 0.2 apart to match minVertexDistance. The trail is
    // simulated directly, 0.31 seconds in all against a lifetime of 100, so no part of it expires
    // before the pictures.
    for (int i = 0; i <= 30; ++i) {
        node.transform().position({-3.0f + 0.2f * static_cast<float>(i), 0.0f, 0.0f});
        trail.Simulate(0.01f);
    }
    for (const float height : {6.0f, -6.0f}) {
        Camera& camera = AddCamera({0.0f, height, 0.0f});
        camera.transform().rotation(Quaternion::Euler(height > 0.0f ? 90.0f : -90.0f, 0.0f, 0.0f));
        const Bitmap image = Draw(camera);
        Save(image, height > 0.0f ? "effects_trail_above" : "effects_trail_below");
        EXPECT_TRUE(PixelIs(image, 32, 32, Color(1.0f, 1.0f, 0.0f, 1.0f), 6)) << height;
        // Seen from 6 units away, the half width of 0.5 covers 32 × 0.5 / (6 tan 30°) ≈ 4.6
        // pixels. Row 10 is 22 rows from the middle, well outside the ribbon.
        EXPECT_TRUE(PixelIs(image, 32, 10, Color::black(), 6)) << height;
        Destroy(camera.gameObject());
        // A step of zero length lets the engine deal with the destroyed camera without ageing the
        // trail, so both sides are drawn from the same state.
        engine.Step(0.0f);
    }
}

TEST_F(EffectsPicture, TheSameSeedDrawsTheSamePicture) {
    const char* fountain = R"({"maxParticles": 200, "rateOverTime": 120, "startLifetime": [0.5, 1.5],
      "startSpeed": [1, 3], "startSize": [0.2, 0.5], "startColor": [1, 0.8, 0.3, 1], "startColorAlt": [0.3, 0.6, 1, 1],
      "gravityModifier": 0.3, "simulationSpace": "world", "shape": {"type": "cone", "angle": 30, "rotation": [-90, 0, 0]},
      "blend": "additive", "texture": "Fx/Spark"})";
    // Each run builds its own camera and fountain and removes them again, because all runs share
    // one scene and a leftover fountain would show in the next picture.
    const auto run = [&](std::uint64_t seed) {
        // Seeded before the system is created, so that every random number it draws comes from the
        // known sequence.
        Random::Seed(seed);
        Camera& camera = AddCamera({0.0f, 1.0f, -4.0f});
        ParticleSystem& system = AddParticles(fountain, {0.0f, -1.0f, 2.0f});
        // One second in fixed steps. At 120 particles a second that is about 120 emitted, below
        // the limit of 200, so the cap does not shape the picture.
        for (int i = 0; i < 60; ++i) {
            engine.Step(1.0f / 60.0f);
        }
        const Bitmap image = Draw(camera);
        Destroy(camera.gameObject());
        Destroy(system.gameObject());
        engine.Step(0.0f);
        return image;
    };
    const Bitmap first = run(3);
    Save(first, "effects_fountain");
    const Bitmap again = run(3);
    const Bitmap other = run(4);
    // The same seed must give identical pixels, with no tolerance. The other seed has to differ by
    // more than the tolerance below allows, not just in some stray pixel.
    EXPECT_EQ(first, again);
    EXPECT_FALSE(ImagesMatch(first, other, {8, 0.002})) << "another seed, other particles";
}

}  // namespace
}  // namespace engine::testing
