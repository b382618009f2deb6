/*
 * Parses particle and trail settings from JSON text, then checks the values read, the errors
 * raised for bad input and the library that hands out settings by path. Parse takes the text and a
 * file name; the name ends up in the settings or in the AssetError, which also carries the path of
 * the bad field. The library tests load through FxLibrary while a log sink, created before it,
 * collects what is reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/FxLibrary.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"

namespace engine {
namespace {

TEST(FxSettings, ParticleSettingsReadEveryField) {
    const ParticleSystemSettings s = ParticleSystemSettings::Parse(R"({
      "duration": 2, "looping": false, "playOnAwake": false, "maxParticles": 40, "rateOverTime": 12,
      "bursts": [{"time": 0.5, "count": [2, 4], "cycles": 0, "interval": 0.25}],
      "startLifetime": [1, 0.5], "startSpeed": 3, "startSize": [0.1, 0.2], "startColor": [1, 0, 0],
      "startColorAlt": [0, 1, 0, 0.5], "gravityModifier": -0.5, "simulationSpace": "world",
      "shape": {"type": "sphere", "radius": 0.3}, "sizeOverLifetime": {"keys": [{"time": 0, "value": 1}]},
      "colorOverLifetime": [{"time": 1, "color": [1, 1, 1, 0]}, {"time": 0, "color": [1, 1, 1]}],
      "speedOverLifetime": {"keys": [{"time": 0, "value": 2}]}, "blend": "additive", "sortByDistance": true,
      "texture": "Fx/Flame"})",
                                                                   "Fx/Nitro.json");
    EXPECT_EQ(s.file, "Fx/Nitro.json");
    EXPECT_FLOAT_EQ(s.duration, 2.0f);
    EXPECT_FALSE(s.looping);
    EXPECT_FALSE(s.playOnAwake);
    EXPECT_EQ(s.maxParticles, 40);
    ASSERT_EQ(s.bursts.size(), 1u);
    // A cycle count of zero is accepted and kept as written, not raised to one.
    EXPECT_EQ(s.bursts[0].cycles, 0);
    EXPECT_FLOAT_EQ(s.bursts[0].count.max, 4.0f);
    EXPECT_FLOAT_EQ(s.startLifetime.min, 0.5f);  // bounds in either order
    // A single number stands for a range whose two bounds are equal, so 3 reads as min 3 and max
    // 3.
    EXPECT_FLOAT_EQ(s.startSpeed.min, 3.0f);
    EXPECT_FLOAT_EQ(s.startSpeed.max, 3.0f);
    // The JSON gives three components, so alpha falls back to 1.
    EXPECT_EQ(s.startColor, Color(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(s.startColorAlt.has_value());
    EXPECT_EQ(s.simulationSpace, SimulationSpace::World);
    EXPECT_EQ(s.shape, ParticleShape::Sphere);
    EXPECT_FLOAT_EQ(s.shapeRadius, 0.3f);
    ASSERT_TRUE(s.sizeOverLifetime && s.speedOverLifetime);
    // The JSON lists time 1 before time 0. Once sorted, alpha runs from 1 (left out, so the
    // default) to 0, which gives 0.5 halfway.
    EXPECT_FLOAT_EQ(s.colorOverLifetime.Evaluate(0.5f).a, 0.5f);  // keys sorted
    EXPECT_EQ(s.blend, FxBlend::Additive);
    EXPECT_TRUE(s.sortByDistance);
    EXPECT_EQ(s.texture, "Fx/Flame");
}

TEST(FxSettings, BadFieldsAreAssetErrorsNamingTheFileAndTheField) {
    struct Case {
        const char* json;
        // The expected path: a dot steps into an object and a zero-based index in brackets picks
        // an array element.
        const char* field;
    };
    // Each text breaks one field. In the two-burst case the first burst is valid, so the error has
    // to point at bursts[1] and not at the list as a whole. A maxParticles of 1e9 would fit a
    // 32-bit int and is still refused, so the field has an upper limit of its own.
    const Case cases[] = {
        {R"({"maxParticles": -1})", "maxParticles"},
        {R"({"maxParticles": 1e9})", "maxParticles"},
        {R"({"rateOverTime": "lots"})", "rateOverTime"},
        {R"({"startLifetime": [1, 2, 3]})", "startLifetime"},
        {R"({"startLifetime": 0})", "startLifetime"},
        {R"({"bursts": [{"time": 0}, {"count": -2}]})", "bursts[1].count"},
        {R"({"bursts": [{"interval": 0}]})", "bursts[0].interval"},
        {R"({"startColor": [1, 0]})", "startColor"},
        {R"({"simulationSpace": "galaxy"})", "simulationSpace"},
        {R"({"shape": {"type": "torus"}})", "shape.type"},
        {R"({"shape": {"angle": 120}})", "shape.angle"},
        {R"({"sizeOverLifetime": {"keys": [{"time": 0}]}})", "sizeOverLifetime.keys[0].value"},
        {R"({"sizeOverLifetime": 3})", "sizeOverLifetime"},
        {R"({"colorOverLifetime": [{"time": 0, "color": "red"}]})", "colorOverLifetime[0].color"},
        {R"({"blend": "multiply"})", "blend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ParticleSystemSettings::Parse(c.json, "Fx/Dust.json");
            // Reached only when Parse did not throw; without it a wrongly accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& error) {
            EXPECT_EQ(error.file(), "Fx/Dust.json");
            EXPECT_EQ(error.field(), c.field) << error.what();
        }
    }
    // These check the exception type alone: a root that is not an object, text that is cut off,
    // and 4e400, which lies beyond the range of a double (about 1.8e308).
    EXPECT_THROW(ParticleSystemSettings::Parse("[]", "Fx/Dust.json"), AssetError);
    EXPECT_THROW(ParticleSystemSettings::Parse("{", "Fx/Dust.json"), AssetError);
    EXPECT_THROW(ParticleSystemSettings::Parse(R"({"duration": 4e400})", "Fx/Dust.json"), AssetError);
    EXPECT_THROW(TrailSettings::Parse(R"({"time": 4e400})", "Fx/TireTrack.json"), AssetError);
}

TEST(FxSettings, TrailSettingsReadAndRefuseBadFields) {
    const TrailSettings s = TrailSettings::Parse(R"({"time": 3, "minVertexDistance": 0.25, "maxPoints": 100,
      "width": 0.3, "widthOverAge": {"keys": [{"time": 0, "value": 1}]}, "alignment": "transformZ",
      "emitting": false, "blend": "alpha", "texture": "Fx/Track"})",
                                                 "Fx/TireTrack.json");
    EXPECT_FLOAT_EQ(s.time, 3.0f);
    EXPECT_EQ(s.maxPoints, 100);
    EXPECT_EQ(s.alignment, TrailAlignment::TransformZ);
    EXPECT_FALSE(s.emitting);
    EXPECT_TRUE(s.widthOverAge.has_value());
    for (const char* json :
         {R"({"maxPoints": 1})", R"({"time": 0})", R"({"alignment": "up"})", R"({"width": -1})"}) {
        // The loop shares one assertion, so the trace is what tells which text was accepted.
        SCOPED_TRACE(json);
        EXPECT_THROW(TrailSettings::Parse(json, "Fx/TireTrack.json"), AssetError);
    }
}

TEST(FxSettings, LibraryLogsAMissingFileOnceAndSharesLoadedSettings) {
    CaptureLogSink log;
    FxLibrary library;
    EXPECT_EQ(library.ParticleSystem("Fx/NoSuchEffect"), nullptr);
    EXPECT_EQ(library.ParticleSystem("Fx/NoSuchEffect"), nullptr);
    // Two lookups but one log entry: the library remembers that the file failed, so an effect
    // asked for again and again does not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Error, "NoSuchEffect.json"), 1);
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("the particle system shows nothing"), std::string::npos);
    const auto dust = library.ParticleSystem("Fx/Dust");
    ASSERT_NE(dust, nullptr);
    // Compares pointers, not contents: the second lookup must return the very object the first one
    // loaded.
    EXPECT_EQ(library.ParticleSystem("Fx/Dust"), dust);
    EXPECT_NE(library.Trail("Fx/TireTrack"), nullptr);
}

TEST(FxSettings, ShippedEffectsLoadWithoutErrors) {
    CaptureLogSink log;
    FxLibrary library;
    for (const char* path : {"Fx/Dust", "Fx/Nitro", "Fx/Wing", "Fx/Finish", "Fx/BoxExplosion"}) {
        const auto settings = library.ParticleSystem(path);
        // Stops the test at a missing effect, because the next line reads through the pointer.
        ASSERT_NE(settings, nullptr) << path;
        EXPECT_GT(settings->maxParticles, 0) << path;
    }
    const auto track = library.Trail("Fx/TireTrack");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->alignment, TrailAlignment::TransformZ);
    // Settings that load can still leave a complaint behind, so the log has to be empty as well.
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace engine
