#pragma once

#include <cstdint>

#include "game/core/Message.h"
#include "game/core/SceneSingletonLoadable.h"

namespace game {

enum class ShowState : std::int32_t {
    None = 0,     // hidden
    Showing = 1,  // on its way in
    Showed = 2,   // fully shown
    Hiding = 3,   // on its way out
};

// The screen the scene queue puts up while it loads. One process-wide instance: the first one in the
// open scenes, else a copy of the template at m_ResourceName.
//
// The base shows and hides at once (activating or deactivating its object) and announces it before
// returning. A screen that animates overrides Show and Hide: it sets Showing (Hiding) while it moves,
// and Showed (None) plus the matching message once it has arrived.
class LoadingScreenBase : public SceneSingletonLoadable<LoadingScreenBase> {
public:
    ~LoadingScreenBase() override = 0;

    Message<> m_onShowComplete;
    Message<> m_onHideComplete;

    ShowState m_showState() const { return showState_; }

    virtual void Show();
    virtual void Hide();

protected:
    void m_showState(ShowState value) { showState_ = value; }

private:
    ShowState showState_ = ShowState::None;
};

}  // namespace game
