/*
 * Checks what LocCheck reports about localization tables. The fixture writes small CSV files into
 * a folder of the running test, passes their paths to LocCheck and keeps the report, the
 * diagnostics and the exit status for exact comparison. One case goes through the command-line
 * parser instead, and the last one reads the tables of the assets folder named in the environment.
 */
#include "apps/dragrace-tools/Commands.h"
#include "apps/dragrace-tools/LocCheck.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tools {
namespace {

namespace fs = std::filesystem;

class LocCheckTest : public testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so cases run in parallel processes do not write into each
        // other's tables.
        dir_ = fs::temp_directory_path() /
               ("loc_check_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    // Runs after a failed assertion too, so no table is left for the next run.
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        // Binary mode keeps the bytes as given, line ends and invalid UTF-8 included. The
        // temporary stream closes at the end of this statement, so the file is complete before its
        // path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Each call replaces out_ and diagnostics_, so a test must check them before it runs the next
    // set of tables.
    int Run(const std::vector<std::string>& tables, bool json = false) {
        std::ostringstream out;
        std::ostringstream diagnostics;
        const int status = LocCheck(tables, json, out, diagnostics);
        out_ = out.str();
        diagnostics_ = diagnostics.str();
        return status;
    }

    fs::path dir_;
    std::string out_;
    std::string diagnostics_;
};

TEST_F(LocCheckTest, CleanTablesSummariseMissingKeysAndExitZero) {
    const std::string first = Write("first.csv", ",,English,Russian\r\n,A,a,а\r\n,B,b,\r\n");
    // A is in both tables and counts once, which gives English A, B and C. C's empty German cell
    // still counts as a key, so German has A and C and lacks only B.
    const std::string second = Write("second.csv", ",,English,Russian,German\r\n,A,x,y,z\r\n,C,c,с,\r\n");
    EXPECT_EQ(Run({first, second}), 0);
    EXPECT_EQ(diagnostics_, "");
    // B's empty Russian cell is a text; German has only the second table's keys.
    EXPECT_EQ(out_,
              "English: 3 keys\n"
              "Russian: 3 keys\n"
              "German: 2 keys, 1 missing compared with English: B\n");
}

TEST_F(LocCheckTest, EveryMessageWithTableAndRowAndExitOne) {
    // Rows count from 0 at the header, and the blank line is not counted: "lonely" is row 2 and
    // B's row is row 3. A row with a single cell is the one called empty. The rows of A and B are
    // reported but still give their keys, hence 2 for English.
    const std::string broken =
        Write("broken.csv", ",,English,English\r\n,A,a\r\n\r\nlonely\r\n,B,b,b,extra\r\n");
    // A file with no header has no row to point at, so its message carries the path alone.
    const std::string empty = Write("empty.csv", "");
    EXPECT_EQ(Run({broken, empty}), 1);
    EXPECT_EQ(diagnostics_,
              broken + ":0: Error: Localizator Parser error. Duplicated language English in file " + broken +
                  "\n" + broken +
                  ":1: Error: Localizator Parser Error. Line 1 does not contain localizations column for "
                  "languages inf file " +
                  broken + "\n" + broken + ":2: Error: Localizator Parser Error. Line 2 is empty in file " +
                  broken + "\n" + broken +
                  ":3: Error: Localizator parser Error. Line 3 contain more localizations columns then "
                  "languages count in file " +
                  broken + "\n" + empty + ": Error: Localizator Parser error. not found languages in file " +
                  empty + "\n");
    EXPECT_EQ(out_, "English: 2 keys\n");
}

TEST_F(LocCheckTest, UnreadableTableIsAnError) {
    const std::string good = Write("good.csv", ",,English\r\n,A,a\r\n");
    const std::string missing = (dir_ / "missing.csv").string();
    // The unreadable table comes first, so the good one's line in the report shows that the check
    // goes on after a failure.
    EXPECT_EQ(Run({missing, good}), 1);
    EXPECT_EQ(diagnostics_, missing + ": cannot read the table\n");
    EXPECT_EQ(out_, "English: 1 keys\n");
}

TEST_F(LocCheckTest, JsonIsTheMergedResultInOrder) {
    const std::string first = Write("first.csv", ",,Russian,English\r\n,Z,\"я, ты\",\"me\r\nyou\"\r\n");
    // Z is already in the first table, and its text there wins over "other". The byte FF is never
    // valid in UTF-8 and comes out as the replacement character.
    const std::string second = Write("second.csv", ",,English\r\n,Z,other\r\n,A,\xff\r\n");
    // The second table is not UTF-8: reported as the game reports it, and the check fails.
    EXPECT_EQ(Run({first, second}, true), 1);
    EXPECT_EQ(diagnostics_, second + ": Resources: '" + second + "' is not valid UTF-8\n");
    // ordered_json keeps the order of the text; the plain json type would sort English before
    // Russian and hide a wrong order.
    const auto json = nlohmann::ordered_json::parse(out_);
    EXPECT_EQ(json.dump(), R"({"Russian":{"Z":"я, ты"},"English":{"Z":"me\nyou","A":"�"}})");
}

TEST_F(LocCheckTest, ATableIsReadAsTheGameReadsIt) {
    // A byte-order mark is dropped, as the game drops it, so the header's first language is English.
    const std::string marked = Write("marked.csv", "\xEF\xBB\xBF,,English\r\n,A,a\r\n");
    EXPECT_EQ(Run({marked}), 0);
    EXPECT_EQ(out_, "English: 1 keys\n");
    // A resource path is found in the data folder by the game's own rule: the name as given, then
    // .txt before .csv; the game reads the .txt, so that is the table judged.
    const fs::path data = dir_ / "data";
    fs::create_directories(data / "Localizator");
    // C3 starts a two-byte sequence that the line end breaks off. The .csv beside it is valid, so
    // the failure tells which of the two was read.
    std::ofstream(data / "Localizator" / "Menus.txt", std::ios::binary) << ",,English\r\n,A,\xC3\r\n";
    std::ofstream(data / "Localizator" / "Menus.csv", std::ios::binary) << ",,English\r\n,A,a\r\n";
    engine::Resources::SetDataFolder(data);
    EXPECT_EQ(Run({"Localizator/Menus"}), 1);
    // The data folder is shared by the whole process, so it is reset before this one is deleted.
    engine::Resources::SetDataFolder({});
    EXPECT_NE(diagnostics_.find("Localizator/Menus: Resources: '" +
                                (data / "Localizator" / "Menus.txt").string() + "' is not valid UTF-8"),
              std::string::npos)
        << diagnostics_;
}

TEST_F(LocCheckTest, CommandLine) {
    const std::string table = Write("t.csv", ",,English\r\nbad\r\n");
    CLI::App app;
    // Starts at a value the check does not return here, so the 1 below must come from the command.
    int exitStatus = -1;
    AddLocCheck(app, exitStatus);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    app.parse(std::vector<std::string>{table, "--json", "loc-check"});  // CLI11 takes them in reverse
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(nlohmann::json::parse(out), nlohmann::json::parse(R"({"English":{}})"));
    EXPECT_NE(err.find(table + ":1: Error: Localizator Parser Error. Line 1 is empty"), std::string::npos)
        << err;
}

TEST(LocCheckShipped, ShippedTablesParseCleanly) {
    const char* assets = std::getenv("DRAGRACE_ASSETS");
    ASSERT_NE(assets, nullptr);
    // The paths come in no set order, so the checks below do not depend on it.
    std::vector<std::string> tables;
    for (const auto& entry : fs::directory_iterator(fs::path(assets) / "Localizator")) {
        if (entry.path().extension() == ".csv") {
            tables.push_back(entry.path().string());
        }
    }
    ASSERT_FALSE(tables.empty());
    std::ostringstream out;
    std::ostringstream diagnostics;
    EXPECT_EQ(LocCheck(tables, false, out, diagnostics), 0);
    EXPECT_EQ(diagnostics.str(), "");
    // Missing keys alone leave the exit status at 0, as the first case shows, so the report itself
    // is searched for them.
    EXPECT_EQ(out.str().find("missing"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace tools
