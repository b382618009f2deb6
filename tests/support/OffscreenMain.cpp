// The main of the suites that draw: on SDL's offscreen driver and with two rasteriser threads of
// Mesa's llvmpipe, unless the environment already says otherwise (a shared machine stays usable).
// Set here because CTest's discovered tests keep only the first of several environment variables.
#include <gtest/gtest.h>

#include <stdlib.h>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
