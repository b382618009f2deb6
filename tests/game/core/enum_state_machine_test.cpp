/*
 * Checks a state holder that tells its subscribers about changes. An observer subscribed before
 * each test records the old and new state it is told, and also what the machine answers at that
 * moment, which shows that the new state is stored before anyone hears of it. Assignment and reset
 * are compared, as is a subscriber that assigns from within its own callback.
 */
#include "game/core/EnumStateMachine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/core/MessageExceptions.h"

namespace game {
namespace {

enum class Light { Off, Red, Green };

// Records every change together with what the machine answered inside the callback.
struct Observer {
    EnumStateMachine<Light>* machine;
    std::vector<std::pair<Light, Light>> changes;
    std::vector<Light> readInside;
    void OnChange(Light previous, Light next) {
        changes.emplace_back(previous, next);
        // Read from the machine rather than taken from `next`, so that a change announced before
        // it was stored would be noticed.
        readInside.push_back(machine->m_curState());
    }
};

class EnumStateMachineTest : public ::testing::Test {
protected:
    EnumStateMachine<Light> machine = Light::Off;
    Observer observer{&machine, {}, {}};
    void SetUp() override { machine.m_onStateChange.Subscribe({&observer, &Observer::OnChange}); }
};

TEST_F(EnumStateMachineTest, StartsInItsDefaultWithoutSaying) {
    EXPECT_EQ(machine.m_curState(), Light::Off);
    EXPECT_EQ(static_cast<Light>(machine), Light::Off);
    EXPECT_TRUE(machine.IsInState(Light::Off));
    EXPECT_FALSE(machine.IsInState(Light::Red));
    EXPECT_TRUE(observer.changes.empty());
}

TEST_F(EnumStateMachineTest, SaysOncePerRealChangeAfterStoring) {
    // Assigning the state already held is silent, so of these four assignments only the second and
    // the fourth are recorded.
    machine.m_curState(Light::Off);
    machine.m_curState(Light::Red);
    machine.m_curState(Light::Red);
    machine.m_curState(Light::Green);
    using Change = std::pair<Light, Light>;
    EXPECT_EQ(observer.changes, (std::vector<Change>{{Light::Off, Light::Red}, {Light::Red, Light::Green}}));
    EXPECT_EQ(observer.readInside, (std::vector<Light>{Light::Red, Light::Green}));
    EXPECT_TRUE(machine.IsInState(Light::Green));
    EXPECT_FALSE(machine.IsInState(Light::Red));
}

TEST_F(EnumStateMachineTest, ResetForcesTheNoneStateAndAlwaysSays) {
    machine.m_curState(Light::Green);
    machine.ResetState(Light::Off);
    // The second reset changes nothing yet is still announced, as Off to Off.
    machine.ResetState(Light::Off);
    using Change = std::pair<Light, Light>;
    EXPECT_EQ(observer.changes,
              (std::vector<Change>{
                  {Light::Off, Light::Green}, {Light::Green, Light::Off}, {Light::Off, Light::Off}}));
    EXPECT_EQ(observer.readInside.back(), Light::Off);
    EXPECT_EQ(machine.m_curState(), Light::Off);
}

TEST_F(EnumStateMachineTest, SettingFromItsOwnCallbackStoresThenRaisesTheRecursionError) {
    struct Meddler {
        EnumStateMachine<Light>* machine;
        void OnChange(Light, Light next) {
            if (next == Light::Red) {
                machine->m_curState(Light::Green);
            }
        }
    } meddler{&machine};
    machine.m_onStateChange.Subscribe({&meddler, &Meddler::OnChange});
    // Red is stored and announced, the callback then stores Green, and announcing that inside the
    // running announcement throws. The exception passes out through the outer assignment, so Green
    // remains and the machine is no longer saying anything.
    EXPECT_THROW(machine.m_curState(Light::Red), MessageExceptions::RecursiveCallException);
    EXPECT_EQ(machine.m_curState(), Light::Green);
    EXPECT_FALSE(machine.m_onStateChange.IsSaying());
}

}  // namespace
}  // namespace game
