// A real X11 window under Xvfb: made, drawn, presented and photographed with the screenshot key.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Looks for the program in each folder of PATH. For /bin:/usr/bin, 13 characters long, the first
// round takes 0 to 4; the second starts at 5, finds no colon and ends at 13; start then becomes 14
// and the loop stops.
bool OnPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        // With an error code, a folder that cannot be looked into counts as not having the
        // program; the other form of exists would throw.
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::path(folders.substr(start, end - start)) / program,
                                    ignored)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The part that runs inside Xvfb, started by the test below.
TEST(WindowUnderXvfb, Inner) {
    // The variable is set only by the outer test's command, so a plain run of all tests skips this
    // one and opens no window on the user's screen.
    if (!getenv("DRAGRACE_INSIDE_XVFB")) {
        GTEST_SKIP() << "runs inside Xvfb, started by WindowUnderXvfb.OpensAWindowAndTakesAScreenshot";
    }
    WindowOptions options;
    options.width = 320;
    options.height = 200;
    SdlPlatform platform(options);
    EXPECT_EQ(platform.videoDriver(), "x11");
    GlesRenderer renderer;
    renderer.screenSize(platform.drawableSize());
    Engine engine;
    Scene& scene = engine.CreateScene("Window");
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    camera.clearFlags(CameraClearFlags::SolidColor);
    camera.backgroundColor(Color::blue());
    SceneObject& box = scene.CreateObject("Box");
    box.transform().position({0.0f, 0.0f, 4.0f});
    box.AddComponent<MeshRenderer>(primitives::Box(),
                                   std::make_shared<Material>("Box", Color::red(), Shading::Unlit));
    Input input;
    // The key is pressed in the last of three frames only, so exactly one picture is saved, as the
    // outer test expects.
    for (int frame = 0; frame < 3; ++frame) {
        input.BeginFrame();
        platform.PollEvents(input);
        renderer.RenderFrame(engine);
        if (frame == 2) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&key);
            // A second poll in the same frame, so that the request is known before Present and the
            // picture shows the frame just drawn.
            platform.PollEvents(input);
        }
        platform.Present(renderer);
    }
}

TEST(WindowUnderXvfb, OpensAWindowAndTakesAScreenshot) {
    // Keeps the inner process from starting another Xvfb in turn.
    if (getenv("DRAGRACE_INSIDE_XVFB")) {
        GTEST_SKIP() << "already inside Xvfb";
    }
    if (!OnPath("xvfb-run") || !OnPath("xauth")) {
        GTEST_SKIP() << "xvfb-run or xauth is not installed (make deps installs xvfb and xauth)";
    }
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "dragrace-window-shots";
    std::filesystem::remove_all(folder);
    // Runs this same test program again, found through /proc/self/exe, with only the inner test
    // chosen. The -a option picks a free display number, so a running X server is not in the way.
    // The log lies beside the folder, not in it: the folder was just removed, and the shell could
    // not open a file there.
    const std::string command = "env DRAGRACE_INSIDE_XVFB=1 SDL_VIDEODRIVER=x11 XDG_PICTURES_DIR='" +
                                folder.string() + "' xvfb-run -a -s '-screen 0 640x480x24' '" +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=WindowUnderXvfb.Inner > '" + folder.string() + ".log' 2>&1";
    // A failed inner test makes the exit status nonzero. The assertion then leaves this test
    // before the cleanup, so the log it names is still there to read.
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << folder.string() << ".log";
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        shots.push_back(entry.path());
    }
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    const Bitmap shot = LoadPng(shots[0]);
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    // The middle of 320 x 200 must show the box, and a point near the corner the camera's
    // background, so an empty or single-coloured picture fails.
    EXPECT_EQ(shot.GetPixel(160, 100), Color::red());
    EXPECT_EQ(shot.GetPixel(5, 5), Color::blue());
    const std::filesystem::path pictures = std::filesystem::current_path() / "pictures";
    std::filesystem::create_directories(pictures);
    // Keeps the picture in the working directory after the temporary folder is gone. Without the
    // overwrite option, a second run would throw because the file exists.
    std::filesystem::copy_file(shots[0], pictures / "window_xvfb.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(folder);
    std::filesystem::remove(folder.string() + ".log");
}

}  // namespace
}  // namespace engine
