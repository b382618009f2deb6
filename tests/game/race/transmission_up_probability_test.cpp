#include <string>

#include "engine/random/Random.h"
#include "game/race/TransmissionUpProbability.h"
#include "tests/game/progress/ProgressFixture.h"

namespace game::testing {

namespace {

std::string Repeat(const std::string& group, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += (i ? "#" : "") + group;
    }
    return text;
}

std::vector<int> Counts(const TransmissionUpProbability& model, int gear) {
    return model.counts()[gear];
}

}  // namespace

using ShiftModelTest = ProgressTest;

TEST_F(ShiftModelTest, FreshStoreSavesTenRowsOfOnes) {
    TransmissionUpProbability model({});
    model.SaveData();
    EXPECT_EQ(store().GetString("GameSettings#transmissionUpRarities"), Repeat("1;1;1;1;1", 10));
}

TEST_F(ShiftModelTest, FreshRowsDrawEveryGradeEvenly) {
    engine::Random::Seed(11);
    TransmissionUpProbability model({});
    int seen[5] = {};
    for (int i = 0; i < 5000; ++i) {
        ++seen[static_cast<int>(model.GetTransmissionUpRarity(2))];
    }
    for (int count : seen) {
        EXPECT_NEAR(count, 1000, 150);
    }
}

TEST_F(ShiftModelTest, RecordingFadesOldShifts) {
    TransmissionUpProbability model({});
    const std::vector<std::vector<int>> expected = {
        {1, 1, 1, 1, 2}, {1, 1, 1, 1, 3}, {1, 1, 1, 1, 4}, {1, 1, 1, 1, 5},
        {1, 1, 1, 1, 6}, {1, 1, 1, 1, 7}, {0, 0, 0, 0, 7}, {0, 0, 0, 0, 8},
    };
    for (const auto& row : expected) {
        model.TransmissionUpAtValue(3, TransmissionUpRarity::Excellent);
        EXPECT_EQ(Counts(model, 3), row);
    }
}

TEST_F(ShiftModelTest, EachRecordAddsTheTapImpact) {
    struct Case {
        int tapImpact;
        int maxTapSaves;
        std::vector<std::vector<int>> rows;  // gear 4's counts after each recorded Nice shift
    };
    const Case cases[] = {
        // Totals 8 and 11: the third record first fades 1, 1, 7, 1, 1 to 0, 0, 6, 0, 0.
        {3, 10, {{1, 1, 4, 1, 1}, {1, 1, 7, 1, 1}, {0, 0, 9, 0, 0}}},
        // A fresh row is already over a cap of 4: the first record fades it to zeros.
        // Then 4 is not over 4, and 6 fades to 4 before the next 2 is added.
        {2, 4, {{0, 0, 2, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 6, 0, 0}, {0, 0, 6, 0, 0}}},
        {0, 10, {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapImpact);
        TransmissionUpProbability model({c.tapImpact, c.maxTapSaves});
        for (const auto& row : c.rows) {
            model.TransmissionUpAtValue(4, TransmissionUpRarity::Nice);
            EXPECT_EQ(Counts(model, 4), row);
        }
    }
}

TEST_F(ShiftModelTest, OutOfRangeGearsAndGradesAreClamped) {
    TransmissionUpProbability model({});
    model.TransmissionUpAtValue(12, TransmissionUpRarity::Cool);
    model.TransmissionUpAtValue(-1, static_cast<TransmissionUpRarity>(9));
    EXPECT_EQ(Counts(model, 9), (std::vector<int>{1, 1, 1, 2, 1}));
    EXPECT_EQ(Counts(model, 0), (std::vector<int>{1, 1, 1, 1, 2}));
}

TEST_F(ShiftModelTest, DrawsFollowTheSavedCountsOnly) {
    engine::Random::Seed(3);
    settings().m_transmissionUpRarities.m_value = "0;0;0;0;7#3;0;0;0;0";
    TransmissionUpProbability model({});
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(model.GetTransmissionUpRarity(0), TransmissionUpRarity::Excellent);
        EXPECT_EQ(model.GetTransmissionUpRarity(1), TransmissionUpRarity::Bad);
    }
    // A recorded shift does not change draws until the table is saved.
    for (int i = 0; i < 20; ++i) {
        model.TransmissionUpAtValue(1, TransmissionUpRarity::Normal);
    }
    EXPECT_EQ(model.GetTransmissionUpRarity(1), TransmissionUpRarity::Bad);
    model.SaveData();
    int normal = 0;
    for (int i = 0; i < 200; ++i) {
        normal += model.GetTransmissionUpRarity(1) == TransmissionUpRarity::Normal;
    }
    EXPECT_EQ(normal, 200);  // the three old Bad shifts have faded away
}

// The draw's r is u x (row total) with u in [0, 1], both ends possible; the edges decide which grades
// can come up at all.
TEST(ShiftModelDrawTest, TheRandomValueSelectsTheFirstGradeWhoseRunningSumExceedsIt) {
    using Rarity = TransmissionUpRarity;
    struct Case {
        std::vector<float> runningSums;
        float randomValue;
        Rarity grade;
    };
    const Case cases[] = {
        // Counts 0, 0, 0, 0, 7: only Excellent, even at r = 0.
        {{0, 0, 0, 0, 7}, 0.0f, Rarity::Excellent},
        {{0, 0, 0, 0, 7}, 7.0f, Rarity::Excellent},
        // Counts 3, 0, 0, 0, 0: Bad, except at r = total, where no sum exceeds r.
        {{3, 3, 3, 3, 3}, 0.0f, Rarity::Bad},
        {{3, 3, 3, 3, 3}, 2.99f, Rarity::Bad},
        {{3, 3, 3, 3, 3}, 3.0f, Rarity::Excellent},
        // Counts 1, 1, 1, 1, 1: a value on a sum belongs to the next grade.
        {{1, 2, 3, 4, 5}, 0.0f, Rarity::Bad},
        {{1, 2, 3, 4, 5}, 1.0f, Rarity::Normal},
        {{1, 2, 3, 4, 5}, 2.5f, Rarity::Nice},
        {{1, 2, 3, 4, 5}, 4.0f, Rarity::Excellent},
        // Counts 0, 2, 0, 3, 0: the grades counted 0 are passed over.
        {{0, 2, 2, 5, 5}, 0.0f, Rarity::Normal},
        {{0, 2, 2, 5, 5}, 2.0f, Rarity::Cool},
        {{0, 2, 2, 5, 5}, 5.0f, Rarity::Excellent},  // r = total: the fallback, though counted 0
        // An empty row gives Excellent.
        {{0, 0, 0, 0, 0}, 0.0f, Rarity::Excellent},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransmissionUpProbability::ConvertRandomValueToIndex(c.runningSums, c.randomValue), c.grade)
            << ::testing::PrintToString(c.runningSums) << " at " << c.randomValue;
    }
}

TEST_F(ShiftModelTest, MalformedStoredTables) {
    struct Case {
        std::string stored;
        std::vector<int> row0;
        std::vector<int> row1;
        int assertionsLogged;  // errors written about the stored table
    };
    const Case cases[] = {
        {"1;2;3;4;5", {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, 1},
        {"1;2;3#" + Repeat("2;2;2;2;2", 9), {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, 1},
        {"1;x;3;;5#" + Repeat("1;1;1;1;1", 9), {1, 0, 3, 0, 5}, {1, 1, 1, 1, 1}, 2},
        {Repeat("4;4;4;4;4", 12), {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}, 0},
    };
    for (const Case& c : cases) {
        log_.Clear();
        settings().m_transmissionUpRarities.m_value = c.stored;
        TransmissionUpProbability model({});
        EXPECT_EQ(Counts(model, 0), c.row0) << c.stored;
        EXPECT_EQ(Counts(model, 1), c.row1) << c.stored;
        EXPECT_EQ(Counts(model, 9).size(), 5u);
        EXPECT_EQ(log_.Count(engine::LogLevel::Error, "GameSettings#transmissionUpRarities"),
                  c.assertionsLogged)
            << c.stored;
        EXPECT_EQ(settings().m_transmissionUpRarities.m_value, c.stored)
            << "loading never rewrites the table";
    }
}

TEST_F(ShiftModelTest, ANegativeStoredCountIsReportedAndItsRowStartsAfresh) {
    settings().m_transmissionUpRarities.m_value = "0;0;0;0;5#3;-9;0;0;12#" + Repeat("1;1;1;1;1", 8);
    TransmissionUpProbability model({});
    EXPECT_EQ(Counts(model, 0), (std::vector<int>{0, 0, 0, 0, 5}));
    EXPECT_EQ(Counts(model, 1), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(log_.Contains("GameSettings#transmissionUpRarities: row 1 count 1 is negative (-9)"));
    // The afresh row draws every grade, as a fresh row does; the table stays as stored until saved.
    engine::Random::Seed(5);
    std::vector<int> drawn(5, 0);
    for (int i = 0; i < 500; ++i) {
        ++drawn[static_cast<std::size_t>(model.GetTransmissionUpRarity(1))];
    }
    for (int grade = 0; grade < 5; ++grade) {
        EXPECT_GT(drawn[static_cast<std::size_t>(grade)], 50) << "grade " << grade;
    }
    EXPECT_EQ(settings().m_transmissionUpRarities.m_value.substr(0, 20), "0;0;0;0;5#3;-9;0;0;1");
}

TEST_F(ShiftModelTest, AProfileResetForgetsTheLearnedTable) {
    settings().m_transmissionUpRarities.SetAndSave("0;0;0;0;9#" + Repeat("0;0;0;0;3", 9));
    TransmissionUpProbability model({});
    model.TransmissionUpAtValue(0, TransmissionUpRarity::Excellent);
    settings().ResetSettings();
    for (int gear = 0; gear < TransmissionUpProbability::TRANSMISSION_COUNT; ++gear) {
        EXPECT_EQ(Counts(model, gear), (std::vector<int>{1, 1, 1, 1, 1})) << "gear " << gear;
    }
    EXPECT_FALSE(store().HasKey("GameSettings#transmissionUpRarities"));
    // The first save after the reset writes the fresh table, not the one learned before.
    model.SaveData();
    EXPECT_EQ(store().GetString("GameSettings#transmissionUpRarities"), Repeat("1;1;1;1;1", 10));
}

TEST_F(ShiftModelTest, HugeStoredCountsFadeInOneRecord) {
    settings().m_transmissionUpRarities.m_value = "2000000000;5;0;1;0#" + Repeat("1;1;1;1;1", 9);
    TransmissionUpProbability model({});
    model.TransmissionUpAtValue(0, TransmissionUpRarity::Nice);
    // Passes of one each: 5 passes clear the small counts, then the big one falls to the cap.
    EXPECT_EQ(Counts(model, 0), (std::vector<int>{10, 0, 1, 0, 0}));
}

TEST_F(ShiftModelTest, InstallerBindsTheDesignersSettings) {
    auto installer = TransmissionUpProbabilityInstaller::FromAsset("Race/TransmissionUpProbabilityInstaller");
    EXPECT_EQ(installer.m_settings.m_tapImpact, 1);
    EXPECT_EQ(installer.m_settings.m_maxTapSaves, 10);
    engine::di::Container container;
    installer.InstallBindings(container);
    auto& model = container.Resolve<TransmissionUpProbability>();
    EXPECT_EQ(Counts(model, 0), (std::vector<int>{1, 1, 1, 1, 1}));
}

}  // namespace game::testing
