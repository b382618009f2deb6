/*
 * Tests a shuffled bag that hands out each element once per pass and reshuffles for the next,
 * together with the types that draw in the same manner: a list loaded from JSON, audio clips and a
 * set of bags kept by size. The seed of engine::Random in force when a bag is built decides its
 * sequence, so tests that compare sequences must seed before construction. After that, draws from
 * other bags must not disturb it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "game/util/RandomShuffler.h"
#include "game/util/ShuffledArray.h"
#include "game/util/ShuffledAudioClips.h"
#include "game/util/ShuffledSerializable.h"

namespace game {
namespace {

// Distinct ascending values, so a sorted pass can be compared with Range(n) directly.
std::vector<int> Range(int n) {
    std::vector<int> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[static_cast<size_t>(i)] = i;
    }
    return values;
}

template <class T>
std::vector<T> Draw(ShuffledArray<T>& bag, int count) {
    std::vector<T> drawn;
    for (int i = 0; i < count; ++i) {
        drawn.push_back(bag.GetNext());
    }
    return drawn;
}

// engine::Random is global state: the fixed seed makes each test repeatable, and the clock seed
// afterwards keeps that sequence from carrying over into later tests.
class Shuffled : public ::testing::Test {
protected:
    void SetUp() override { engine::Random::Seed(1234); }
    void TearDown() override { engine::Random::SeedFromClock(); }
};

TEST_F(Shuffled, EveryPassIsAPermutationAndPassesDoNotRepeatAtTheBoundary) {
    for (int size : {3, 5, 8}) {
        for (int bagIndex = 0; bagIndex < 100; ++bagIndex) {
            ShuffledArray<int> bag(Range(size));
            const std::vector<int> drawn = Draw(bag, size * 3);
            for (int pass = 0; pass < 3; ++pass) {
                std::vector<int> part(drawn.begin() + pass * size, drawn.begin() + (pass + 1) * size);
                std::sort(part.begin(), part.end());
                ASSERT_EQ(part, Range(size)) << "size " << size << " pass " << pass;
                if (pass > 0) {
                    // Compares the first draw of a pass with the last of the one before: for size
                    // 3 and pass 1, draws 3 and 2.
                    ASSERT_NE(drawn[static_cast<size_t>(pass * size)],
                              drawn[static_cast<size_t>(pass * size - 1)])
                        << "size " << size << " pass " << pass;
                }
            }
        }
    }
}

TEST_F(Shuffled, TheGuardKeepsTheLastElementOutOfTheFirstSlot) {
    std::vector<int> data = Range(4);
    // With false the bag shuffles this very vector, so data shows the order after each Shuffle and
    // has to outlive the bag's use.
    ShuffledArray<int> bag(data, false);
    int firstWasLastUnguarded = 0;
    for (int i = 0; i < 400; ++i) {
        const int last = data.back();
        bag.Shuffle(true);
        ASSERT_NE(data.front(), last);
        const int lastBefore = data.back();
        bag.Shuffle(false);
        firstWasLastUnguarded += data.front() == lastBefore ? 1 : 0;
    }
    // Unguarded, the last element lands first about a quarter of the time.
    EXPECT_GT(firstWasLastUnguarded, 50);
}

TEST_F(Shuffled, FirstDrawIsTheFirstSlotOfTheConstructorsShuffle) {
    std::vector<int> data = Range(6);
    ShuffledArray<int> bag(data, false);
    EXPECT_NE(data, Range(6));  // reordered in place (the identity order has odds 1 in 720)
    const std::vector<int> shuffled = data;
    EXPECT_EQ(Draw(bag, 6), shuffled);

    std::vector<int> untouched = Range(6);
    ShuffledArray<int> copying(untouched, true);
    // Twenty draws from six elements cross three pass ends, so the reshuffles are covered as well
    // as the constructor's shuffle.
    Draw(copying, 20);
    EXPECT_EQ(untouched, Range(6));
}

TEST_F(Shuffled, ExplicitShuffleMidPassContinuesFromTheNextSlot) {
    std::vector<int> data = Range(5);
    ShuffledArray<int> bag(data, false);
    bag.GetNext();
    bag.GetNext();
    bag.Shuffle();
    // Shuffle reorders the slots but leaves the read position at 2, so the rest of this pass may
    // repeat elements already drawn.
    EXPECT_EQ(bag.GetNext(), data[2]);
    EXPECT_EQ(bag.GetNext(), data[3]);
}

TEST_F(Shuffled, TwoElementBagsMayRepeatAcrossPassesAndOneElementBagsAlwaysRepeat) {
    ShuffledArray<std::string> pair(std::vector<std::string>{"a", "b"});
    int repeats = 0;
    int changes = 0;
    std::string previous = pair.GetNext();
    for (int i = 1; i < 200; ++i) {
        const std::string current = pair.GetNext();
        // Draw 0 opens the first pass of two, so an even i opens a new one: draw 2 is compared
        // with draw 1.
        if (i % 2 == 0) {  // a pass boundary
            (current == previous ? repeats : changes) += 1;
        } else {
            ASSERT_NE(current, previous) << "a pass holds both elements";
        }
        previous = current;
    }
    // i = 2, 4 ... 198 gives 99 boundaries, and both outcomes must be common among them.
    EXPECT_GT(repeats, 10);
    EXPECT_GT(changes, 10);

    ShuffledArray<std::string> single(std::vector<std::string>{"only"});
    EXPECT_EQ(Draw(single, 4), (std::vector<std::string>(4, "only")));

    // An empty bag can be built; it is the draw that throws.
    ShuffledArray<int> empty(std::vector<int>{});
    EXPECT_THROW(empty.GetNext(), std::logic_error);
}

TEST_F(Shuffled, SeededRandomMakesBagsReproducibleAndClockSeedingMakesThemDiffer) {
    engine::Random::Seed(99);
    ShuffledArray<int> first(Range(10));
    const std::vector<int> firstDraws = Draw(first, 30);
    // The reseed has to precede the construction, because the constructor already shuffles.
    engine::Random::Seed(99);
    ShuffledArray<int> second(Range(10));
    EXPECT_EQ(Draw(second, 30), firstDraws);

    engine::Random::SeedFromClock();
    ShuffledArray<int> a(Range(10));
    ShuffledArray<int> b(Range(10));
    // Both bags are built after a single seeding, so bags made one after the other must differ
    // too.
    EXPECT_NE(Draw(a, 30), Draw(b, 30));
}

TEST_F(Shuffled, CopiesAndMovesKeepTheirOwnData) {
    auto original = std::make_unique<ShuffledArray<int>>(Range(7));
    ShuffledArray<int> copy = *original;
    const std::vector<int> fromOriginal = Draw(*original, 14);
    original.reset();
    // The second seven draws need a reshuffle and still match, so a copy has to carry its random
    // state along with its order and position.
    EXPECT_EQ(Draw(copy, 14), fromOriginal);
    ShuffledArray<int> moved = std::move(copy);
    // The 14 draws before the move ended exactly on a pass boundary; from mid-pass, seven draws
    // need not be a permutation.
    std::vector<int> pass = Draw(moved, 7);
    std::sort(pass.begin(), pass.end());
    EXPECT_EQ(pass, Range(7));
}

TEST_F(Shuffled, SerializableListsDrawFromAFreshBagPerLoad) {
    ShuffledSerializable<std::string> names;
    EXPECT_EQ(names.Count(), 0);
    // Unlike a bare ShuffledArray, an empty list gives a default value instead of throwing.
    EXPECT_EQ(names.GetNext(), "");

    const std::vector<std::string> list{"ann", "bob", "cid", "dan"};
    nlohmann::json::parse(R"(["ann", "bob", "cid", "dan"])").get_to(names);
    EXPECT_EQ(names.Count(), 4);
    std::vector<std::string> pass{names.GetNext(), names.GetNext(), names.GetNext(), names.GetNext()};
    EXPECT_EQ(names.data(), list);  // the designers' order stays
    std::sort(pass.begin(), pass.end());
    EXPECT_EQ(pass, list);

    names.Load({});
    EXPECT_EQ(names.GetNext(), "");

    ShuffledAudioClips clips;
    EXPECT_EQ(clips.GetNext(), nullptr);
    EXPECT_EQ(clips.Count(), 0);
}

TEST_F(Shuffled, RandomShufflerKeepsOneBagPerSize) {
    RandomShuffler shuffler;
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) {
        draws.push_back(shuffler.GetNext(3));
    }
    std::vector<int> sorted = draws;
    std::sort(sorted.begin(), sorted.end());
    // Six draws of size 3 are two whole passes, so each index appears twice.
    EXPECT_EQ(sorted, (std::vector<int>{0, 0, 1, 1, 2, 2}));

    // The same seed with draws of another size interleaved gives the size-3 bag the same sequence.
    engine::Random::Seed(1234);
    RandomShuffler alone;
    std::vector<int> plain;
    for (int i = 0; i < 9; ++i) {
        plain.push_back(alone.GetNext(3));
    }
    engine::Random::Seed(1234);
    RandomShuffler mixed;
    std::vector<int> interleaved;
    for (int i = 0; i < 9; ++i) {
        // Size 3 is asked for first, as in the plain run, so its bag is built from the same random
        // state.
        interleaved.push_back(mixed.GetNext(3));
        const int other = mixed.GetNext(5);
        ASSERT_GE(other, 0);
        ASSERT_LT(other, 5);
    }
    EXPECT_EQ(interleaved, plain);
    EXPECT_EQ(shuffler.GetNext(1), 0);
    EXPECT_THROW(shuffler.GetNext(0), std::out_of_range);
}

}  // namespace
}  // namespace game
