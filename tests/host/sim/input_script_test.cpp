#include "host/sim/InputScript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

std::string LoadError(const std::filesystem::path& file) {
    try {
        InputScript::Load(file);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "loaded";
}

TEST(InputScriptLoadTest, OnlyARegularFileOfBoundedSizeIsRead) {
    engine::testing::TempDir dir;
    engine::testing::WriteBytes(dir / "race.txt", "# a race\n0 press\n1.5 release\n");
    EXPECT_EQ(InputScript::Load(dir / "race.txt").events().size(), 2u);

    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A sparse file one byte past the limit: refused by its size, without reading 16 MiB.
    engine::testing::WriteBytes(dir / "huge.txt", "");
    std::filesystem::resize_file(dir / "huge.txt", InputScript::kMaxFileBytes + 1);
    const struct {
        std::filesystem::path file;
        const char* error;
    } cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"/dev/null", "/dev/null: not a regular file"},
        {dir / "fifo", "fifo: not a regular file"},  // opening it does not wait for a writer
        {dir.path(), ": not a regular file"},
        {dir / "huge.txt", "huge.txt: larger than 16 MiB"},
        {dir / "missing.txt", "missing.txt: cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string error = LoadError(c.file);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
    }
    // Exactly at the limit is read: one long comment.
    engine::testing::WriteBytes(dir / "huge.txt",
                                "#" + std::string(InputScript::kMaxFileBytes - 2, 'x') + "\n");
    EXPECT_EQ(LoadError(dir / "huge.txt"), "loaded");
}

TEST(InputScriptLoadTest, AnErrorQuotesAtMostEightyCharactersOfTheBadToken) {
    const std::string longTime(100'000, '7');
    const std::string longAction = "press" + std::string(5'000, 'x');
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {longTime + "x press\n", "rec:1: bad time \"" + std::string(80, '7') + "...\""},
        {"1 " + longAction + "\n", "rec:1: unknown action \"press" + std::string(75, 'x') + "...\""},
        {"1 pre\x1bss\n", "rec:1: unknown action \"pre\\x1Bss\""},
    };
    for (const auto& c : cases) {
        try {
            InputScript::Parse(c.text, "rec");
            ADD_FAILURE() << "accepted " << c.text.substr(0, 40);
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with(c.error)) << what.substr(0, 300);
            EXPECT_LT(what.size(), 200u);
        }
    }
}

}  // namespace
}  // namespace host::sim
