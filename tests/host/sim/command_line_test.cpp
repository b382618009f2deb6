/*
 * Checks how text from the command line becomes run options, a seed or a readable error.
 * ParsePlayer and CheckOutputFile return an error, so an empty result means success. ParseSeed
 * returns the value, so there an empty result means refusal, and EXPECT_FALSE has opposite
 * meanings in the two groups.
 */
#include "host/sim/CommandLine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

// The limit is 80 characters: a text of 80 stays whole, and one of 81 loses its last and gains
// dots. Bytes that form no valid UTF-8 are escaped one by one.
TEST(CommandLineTest, QuotesAreBoundedWholeCharactersWithControlsEscaped) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"abc", "\"abc\""},
        {"", "\"\""},
        {std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
        {std::string(81, 'x'), "\"" + std::string(80, 'x') + "...\""},
        {std::string(10'000'000, 'y'), "\"" + std::string(80, 'y') + "...\""},
        // 80 characters of two bytes each: the cut falls between characters, not inside one.
        {[] {
             // The 100 letters take 200 bytes, so a limit counted in bytes would keep 40 of them
             // instead of 80.
             std::string s;
             for (int i = 0; i < 100; ++i)
                 s += "я";
             return s;
         }(),
         [] {
             std::string s = "\"";
             for (int i = 0; i < 80; ++i)
                 s += "я";
             return s + "...\"";
         }()},
        {"a\nb\x1b[2J\x7f", "\"a\\x0Ab\\x1B[2J\\x7F\""},
        {"\xff\xc3", "\"\\xFF\\xC3\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quote(c.text), c.quoted) << c.text.substr(0, 100);
    }
    // Only the overlong word is cut; the words around it and the line break stay.
    EXPECT_EQ(ShortenWords("Could not convert: --races = " + std::string(500, '9') + "\nRun with --help"),
              "Could not convert: --races = " + std::string(80, '9') + "...\nRun with --help");
}

// The skill runs from 0 to 1 inclusive. NaN needs care because it is neither below 0 nor above 1,
// so two plain range comparisons would let it through.
TEST(CommandLineTest, PlayersAreABotWithAFiniteSkillOrAGrade) {
    const struct {
        const char* text;
        bool accepted;
        float skill;
    } cases[] = {
        {"bot", true, 1.0f},    {"bot:0", true, 0.0f},    {"bot:0.7", true, 0.7f},     {"bot:1", true, 1.0f},
        {"bot:nan", false, 0},  {"bot:NaN", false, 0},    {"bot:-nan", false, 0},      {"bot:inf", false, 0},
        {"bot:-0.1", false, 0}, {"bot:1.0001", false, 0}, {"bot:", false, 0},          {"bot:0.5x", false, 0},
        {"bot: 0.5", false, 0}, {"human", false, 0},      {"bot:excellent", false, 0},
    };
    for (const auto& c : cases) {
        GameRunOptions options;
        const auto error = ParsePlayer(c.text, options);
        EXPECT_EQ(!error, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(options.botSkill, c.skill) << c.text;
            EXPECT_FALSE(options.botGrade) << c.text;
        }
        // Holds for refused texts too: a failed parse must not leave NaN or infinity in the
        // options.
        EXPECT_TRUE(std::isfinite(options.botSkill)) << c.text;
    }
    GameRunOptions options;
    EXPECT_FALSE(ParsePlayer("bot:Cool", options));
    EXPECT_EQ(options.botGrade, game::TransmissionUpRarity::Cool);
}

TEST(CommandLineTest, SeedsAreDecimalAndWithinSixtyFourBits) {
    EXPECT_EQ(ParseSeed("0"), 0u);
    EXPECT_EQ(ParseSeed("42"), 42u);
    // This is the largest 64-bit value; the next number is in the refused list, since wrapping
    // would turn it into 0.
    EXPECT_EQ(ParseSeed("18446744073709551615"), UINT64_MAX);
    for (const char* bad : {"", "-1", "+1", "18446744073709551616", "99999999999999999999999", "1e3", "0x10",
                            " 1", "1 ", "seven"}) {
        EXPECT_FALSE(ParseSeed(bad)) << bad;
    }
}

TEST(CommandLineTest, AnOutputFileThatCannotBeWrittenIsRefusedAndNothingIsLeftBehind) {
    engine::testing::TempDir dir;
    EXPECT_FALSE(CheckOutputFile(dir / "new.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.json"));
    // The check must not truncate an existing file while finding out whether it can be written.
    engine::testing::WriteBytes(dir / "old.json", "kept");
    EXPECT_FALSE(CheckOutputFile(dir / "old.json"));
    EXPECT_EQ(engine::testing::ReadBytes(dir / "old.json"), "kept");

    const auto folder = CheckOutputFile(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->find("Is a directory"), std::string::npos) << *folder;
    const auto missing = CheckOutputFile(dir / "no" / "such" / "events.json");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("No such file or directory"), std::string::npos) << *missing;
    // A regular file stands where a folder is needed, so the path cannot be created.
    engine::testing::WriteBytes(dir / "file", "");
    EXPECT_TRUE(CheckOutputFile(dir / "file" / "events.json"));
}

}  // namespace
}  // namespace host::sim
