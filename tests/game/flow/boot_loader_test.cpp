/*
 * Checks what the boot step does to a fresh device and to the stored language. The first test goes
 * through the container, which has to create the boot object by itself at start; the second
 * constructs it directly, once per case, because its constructor does the work. Store, device and
 * localization are shared state, which is why SetUp and TearDown put them back.
 */
#include "game/flow/BootLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "game/localization/Localizator.h"
#include "tests/game/progress/ProgressFixture.h"

namespace game::test {
namespace {

// A fresh device and store, and the shipped localization tables (English, then Russian).
class BootLoaderTest : public game::testing::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        engine::ResetDevice();
        // The localization service is one shared instance, so a language chosen by an earlier test
        // has to be dropped first.
        Localizator::RefreshLocalizator();
        project.Bind<engine::Engine>().FromInstance(engine);
        BootLoaderInstaller installer;
        // Installs without starting, so that a test can look at the device before the boot step
        // has touched it.
        project.Install(installer);
    }
    void TearDown() override {
        Localizator::RefreshLocalizator();
        ProgressTest::TearDown();
    }

    engine::Engine engine;
    engine::di::Container project;
};

TEST_F(BootLoaderTest, TheContainerStartsItWithFramePacingAndTheAdvertisingSdk) {
    engine::DeviceServices& device = engine::Device();
    EXPECT_EQ(device.framePacing.targetFrameRate(), -1);
    project.Start();  // created at start: nobody asks for it
    EXPECT_EQ(device.framePacing.targetFrameRate(), 60);
    EXPECT_EQ(device.framePacing.vSyncCount(), 0);
    EXPECT_TRUE(device.ads.appPauseOnBackground());
    EXPECT_FALSE(device.ads.initialized());  // nothing waits for it
    // Initialization finishes in a later update of the device, not during the start of the
    // container.
    device.ads.Update(0.1f);
    EXPECT_TRUE(device.ads.initialized());
}

TEST_F(BootLoaderTest, TheStoredLanguageIsRestoredOnlyWhenTheServiceOffersIt) {
    // The cases below assume exactly these languages, so the test stops here if the tables differ.
    ASSERT_EQ(Localizator::m_Instance().m_languages(), (std::vector<std::string>{"English", "Russian"}));
    struct Case {
        std::string stored;
        std::string before;  // the service's language when the boot begins
        std::string expected;
    };
    // Each unknown language appears over a current one that must survive. The pair of Klingon rows
    // shows that the service keeps its language and does not fall back to a fixed default.
    const std::vector<Case> cases = {
        {"Russian", "English", "Russian"}, {"English", "Russian", "English"},
        {"Klingon", "English", "English"}, {"Klingon", "Russian", "Russian"},
        {"russian", "English", "English"},  // exactly the offered text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " over " + c.before);
        settings().m_language.SetAndSave(c.stored);
        Localizator::m_Instance().m_language(c.before);
        const BootLoader boot;
        EXPECT_EQ(Localizator::m_Instance().m_language(), c.expected);
        EXPECT_EQ(settings().m_language.m_value, c.stored);  // the store is left as it was
    }
}

}  // namespace
}  // namespace game::test
