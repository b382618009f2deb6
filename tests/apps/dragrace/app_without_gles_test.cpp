// The game on a machine that cannot give it OpenGL ES 3: one line saying so, a failing exit status,
// no crash. SDL's dummy video driver has no OpenGL of any kind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"

namespace dragrace {
namespace {

TEST(GameWithoutOpenGlEs, SaysSoInOneLineAndExitsWithStatusThree) {
    engine::testing::TempDir dir;
    const std::string err = (dir.path() / "stderr.txt").string();
    const std::string command = "env SDL_VIDEODRIVER=dummy '" DRAGRACE_APP "' --store '" +
                                (dir.path() / "prefs.sqlite").string() + "' --exit-after 1 > /dev/null 2> '" +
                                err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("dragrace: The game needs OpenGL ES 3.0", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace
}  // namespace dragrace
