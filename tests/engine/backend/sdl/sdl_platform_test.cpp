// What the window gives on a machine without OpenGL ES 3: one clear message, not a crash.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "engine/backend/sdl/SdlPlatform.h"
#include "tests/support/ScopedEnv.h"

namespace engine {
namespace {

TEST(SdlPlatform, WithoutOpenGlEsThereIsOneClearMessage) {
    // SDL's dummy video driver has no OpenGL of any kind.
    const char* before = getenv("SDL_VIDEODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
        SdlPlatform platform;
        ADD_FAILURE() << "a window was made";
    } catch (const PlatformError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("needs OpenGL ES 3.0"), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
    if (before) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

// SDL falls back to its offscreen driver when no display answers; a game would then run unseen.
TEST(SdlPlatform, WithoutADisplayTheWindowIsRefusedUnlessOffscreenIsAsked) {
    const testing::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    const testing::ScopedEnv display("DISPLAY", ":97531");
    const testing::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    try {
        SdlPlatform platform;
        // A machine with a console of its own may give one; never the invisible driver.
        EXPECT_NE(platform.videoDriver(), "offscreen");
    } catch (const PlatformError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("No display"), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos);
    }
}

TEST(SdlPlatform, ThePicturesFolderFollowsTheUsersDirectories) {
    const char* home = getenv("HOME");
    setenv("XDG_PICTURES_DIR", "/tmp/shots", 1);
    EXPECT_EQ(SdlPlatform::PicturesFolder(), "/tmp/shots");
    unsetenv("XDG_PICTURES_DIR");
    setenv("XDG_CONFIG_HOME", "/nonexistent-config", 1);
    EXPECT_EQ(SdlPlatform::PicturesFolder(), std::filesystem::path(home ? home : ".") / "Pictures");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace engine
