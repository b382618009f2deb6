#include "apps/dragrace-tools/StoreDump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

TEST(StoreDump, PrintsEveryKeySortedWithItsType) {
    const fs::path dir = fs::temp_directory_path() / ("store_dump_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        engine::PreferenceStore store(dir / "prefs.sqlite");
        store.SetInt("GameSettings#goldCount", 250);
        store.SetString("GameSettings#opened_cars", "1;11;12");
        store.SetFloat("GameSettings#timeRecord", 11.5f);
        store.Flush();
    }
    std::ostringstream out, diagnostics;
    EXPECT_EQ(StoreDump(dir / "prefs.sqlite", out, diagnostics), 0);
    const std::string expected =
        "GameSettings#goldCount\tint\t250\n"
        "GameSettings#opened_cars\tstring\t1;11;12\n"
        "GameSettings#timeRecord\tfloat\t11.5\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(diagnostics.str(), "");
    fs::remove_all(dir);
}

TEST(StoreDump, AMissingStoreIsReportedAndNotCreated) {
    const fs::path path = fs::temp_directory_path() / ("no_store_" + std::to_string(::getpid())) / "prefs.sqlite";
    std::ostringstream out, diagnostics;
    EXPECT_EQ(StoreDump(path, out, diagnostics), 1);
    EXPECT_NE(diagnostics.str().find("no preference store"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace tools
