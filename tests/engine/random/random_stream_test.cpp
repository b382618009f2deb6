/*
 * Checks that a named random stream is fixed by its seed and name, and that it is separate from
 * the static Random source. Draws turns a stream into a vector of floats so that two sequences can
 * be compared at once. The later tests first set the shared state of Random, which streams made by
 * ForRun take their seed from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/random/Random.h"
#include "engine/random/RandomStream.h"

namespace engine {
namespace {

// The stream is passed by value, so the caller's own copy does not advance. Mixing the three kinds
// of draw also catches one of them consuming a different number of outputs.
std::vector<float> Draws(RandomStream stream, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(stream.Value());
        values.push_back(stream.Range(-1.0f, 1.0f));
        values.push_back(static_cast<float>(stream.Range(0, 10)));
    }
    return values;
}

TEST(RandomStream, SeedAndNameFixTheSequence) {
    EXPECT_EQ(Draws(RandomStream(42, "Dust"), 50), Draws(RandomStream(42, "Dust"), 50));
    EXPECT_NE(Draws(RandomStream(42, "Dust"), 50), Draws(RandomStream(42, "Nitro"), 50));
    EXPECT_NE(Draws(RandomStream(42, "Dust"), 50), Draws(RandomStream(43, "Dust"), 50));
    // The mix is ours, so it is pinned: a change would alter every seeded run's effects.
    EXPECT_EQ(StreamSeed(42, "Dust"), 15428583730293365660ull);
    RandomStream reseeded(1, "x");
    reseeded.Reseed(42, "Dust");
    EXPECT_EQ(Draws(reseeded, 5), Draws(RandomStream(42, "Dust"), 5));
}

TEST(RandomStream, PresentationDrawsLeaveTheGameSourceAlone) {
    Random::Seed(2024);
    const float first = Random::Value();
    Random::Seed(2024);
    RandomStream stream = RandomStream::ForRun("Particles");
    for (int i = 0; i < 1000; ++i) {
        stream.Value();
    }
    EXPECT_EQ(Random::Value(), first);
}

TEST(RandomStream, RunStreamsFollowTheRunSeedNotTheDrawsMadeSince) {
    Random::Seed(7);
    EXPECT_EQ(Random::RunSeed(), 7u);
    for (int i = 0; i < 10; ++i) {
        Random::Value();
    }
    EXPECT_EQ(Draws(RandomStream::ForRun("Car2/Dust"), 10), Draws(RandomStream(7, "Car2/Dust"), 10));
    Random::SeedFromClock();
    const uint64_t clockSeed = Random::RunSeed();
    // Reading the seed twice shows that it is stored, not taken from the clock again at each call.
    EXPECT_EQ(Random::RunSeed(), clockSeed);
    EXPECT_FALSE(Random::IsSeeded());
    // The clock's seed drives the game source as an explicit one would.
    const float drawn = Random::Value();
    Random::Seed(clockSeed);
    EXPECT_EQ(Random::Value(), drawn);
}

}  // namespace
}  // namespace engine
