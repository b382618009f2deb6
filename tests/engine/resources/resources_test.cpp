/*
 * Checks how a resource name becomes a file and its text: which data folder applies, how
 * extensions are tried, how long lookups are kept and which paths are refused. Resources holds its
 * state for the whole process, so the fixture sets a scratch folder for a test and clears it
 * afterwards, while a log sink collects what was reported. Tests write their files first and ask
 * second, because Find remembers an answer, even a miss, until the folder is set again.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/log/Log.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteBytes;

// Points the resources at a scratch folder and restores the environment's choice afterwards.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() { Resources::SetDataFolder(dir_.path()); }
    // Runs before dir_ is destroyed, so Resources does not go on pointing at this test's folder.
    ~ResourcesTest() override { Resources::SetDataFolder({}); }

    TempDir dir_;
    CaptureLogSink log_;
};

TEST_F(ResourcesTest, DataFolderFollowsTheOptionThenTheEnvironmentThenTheBuild) {
    EXPECT_EQ(Resources::DataFolder(), dir_.path());
    Resources::SetDataFolder({});
    {
        ScopedEnv env("DRAGRACE_ASSETS", "/from/environment");
        EXPECT_EQ(Resources::DataFolder(), "/from/environment");
        // A folder that was set wins even while the variable is present.
        Resources::SetDataFolder("/from/option");
        EXPECT_EQ(Resources::DataFolder(), "/from/option");
        Resources::SetDataFolder({});
    }
    // With neither option nor variable, the choice falls to the data installed relative to the
    // program, if that folder exists, or else to the path compiled in. The test works out the same
    // choice itself, so it holds in both layouts.
    ScopedEnv noEnv("DRAGRACE_ASSETS", nullptr);
    const auto installed =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / DRAGRACE_INSTALLED_DATA)
            .lexically_normal();
    const auto expected =
        std::filesystem::is_directory(installed) ? installed : std::filesystem::path(DRAGRACE_DATA_DIR);
    EXPECT_EQ(Resources::DataFolder(), expected);
}

TEST_F(ResourcesTest, TheFolderChangesOnlyWhenSetOrWhenTheEnvironmentChanges) {
    const std::uint64_t start = Resources::generation();
    EXPECT_EQ(Resources::DataFolder(), dir_.path());
    EXPECT_EQ(Resources::generation(), start);
    // Setting the same path again still moves the generation, which lets a caller force files to
    // be looked up afresh.
    Resources::SetDataFolder(dir_.path());
    const std::uint64_t reset = Resources::generation();
    EXPECT_NE(reset, start);
    Resources::SetDataFolder({});
    {
        ScopedEnv env("DRAGRACE_ASSETS", "/from/environment");
        // generation() has to notice the changed variable by itself: it is read before
        // DataFolder(), and that call must not move it any further.
        const std::uint64_t fromEnvironment = Resources::generation();
        EXPECT_EQ(Resources::DataFolder(), "/from/environment");
        EXPECT_EQ(Resources::generation(), fromEnvironment);
        ScopedEnv other("DRAGRACE_ASSETS", "/from/elsewhere");
        EXPECT_EQ(Resources::DataFolder(), "/from/elsewhere");
        EXPECT_NE(Resources::generation(), fromEnvironment);
    }
}

TEST_F(ResourcesTest, FoundFilesAreKeptUntilTheFolderIsSet) {
    WriteBytes(dir_ / "table.txt", "first");
    EXPECT_EQ(Resources::Find("table", Resources::kTextExtensions), dir_ / "table.txt");
    EXPECT_EQ(Resources::Find("absent", Resources::kTextExtensions), std::nullopt);
    // The disk now contradicts both kept answers: the file that was found is gone, and the missing
    // one exists.
    std::filesystem::remove(dir_ / "table.txt");
    WriteBytes(dir_ / "table.csv", "second");
    WriteBytes(dir_ / "absent.json", "{}");
    EXPECT_EQ(Resources::Find("table", Resources::kTextExtensions), dir_ / "table.txt");
    EXPECT_EQ(Resources::Find("absent", Resources::kTextExtensions), std::nullopt);
    // Other extensions are another question.
    EXPECT_EQ(Resources::Find("table", std::array<std::string_view, 1>{".csv"}), dir_ / "table.csv");

    Resources::SetDataFolder(dir_.path());
    EXPECT_EQ(Resources::Find("table", Resources::kTextExtensions), dir_ / "table.csv");
    EXPECT_EQ(Resources::Find("absent", Resources::kTextExtensions), dir_ / "absent.json");
}

TEST_F(ResourcesTest, TextAssetsAreFoundByTheExtensionRule) {
    WriteBytes(dir_ / "plain.txt", "from txt");
    WriteBytes(dir_ / "table.csv", "from csv");
    WriteBytes(dir_ / "settings.json", "{}");
    WriteBytes(dir_ / "bare", "no extension");
    WriteBytes(dir_ / "exact", "exact name");
    // A name that exists as written wins before extensions are tried, and this second file is not
    // even reported.
    WriteBytes(dir_ / "exact.txt", "shadowed");
    WriteBytes(dir_ / "Folder/Inner/deep.txt", "nested");
    struct Case {
        const char* path;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"plain", "from txt"},           {"plain.txt", "from txt"},
        {"table", "from csv"},           {"settings", "{}"},
        {"bare", "no extension"},        {"exact", "exact name"},
        {"Folder/Inner/deep", "nested"}, {"missing", std::nullopt},
        {"Folder", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Resources::LoadText(c.path), c.text) << c.path;
    }
    // A missing asset is an ordinary answer and logs nothing.
    EXPECT_EQ(log_.entries().size(), 0u);
}

TEST_F(ResourcesTest, TwoCandidatesUseTheFirstExtensionAndWarn) {
    WriteBytes(dir_ / "both.txt", "txt");
    WriteBytes(dir_ / "both.csv", "csv");
    EXPECT_EQ(Resources::LoadText("both"), "txt");
    EXPECT_EQ(log_.Count(LogLevel::Warning, "both.csv"), 1);
}

TEST_F(ResourcesTest, PathsOutsideTheDataFolderNameNothing) {
    TempDir outside;
    WriteBytes(outside / "secret.txt", "secret");
    // Where both scratch folders share a parent this path leads to a real file, so it is refused
    // for climbing out, not for being absent.
    const std::string climbing = "../" + outside.path().filename().string() + "/secret";
    // Besides the climbing path: an absolute one, one that enters a folder and then climbs two
    // levels, and an empty one. Unlike a missing asset, each is an error.
    for (const std::string& path :
         {climbing, (outside / "secret").string(), std::string("a/../../x"), std::string()}) {
        log_.Clear();
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
        EXPECT_EQ(log_.Count(LogLevel::Error), 1) << path;
    }
}

TEST_F(ResourcesTest, TextIsUtf8WithoutItsByteOrderMark) {
    WriteBytes(dir_ / "marked.txt", "\xEF\xBB\xBFПривет\nnext");
    EXPECT_EQ(Resources::LoadText("marked"), "Привет\nnext");
    EXPECT_EQ(log_.entries().size(), 0u);

    // A lone E9 byte is not valid UTF-8. The text still comes back byte for byte, with a warning
    // that names the file.
    WriteBytes(dir_ / "latin1.txt", "caf\xE9");
    EXPECT_EQ(Resources::LoadText("latin1"), "caf\xE9");
    EXPECT_EQ(log_.Count(LogLevel::Warning, "latin1.txt"), 1);
}

}  // namespace
}  // namespace engine
