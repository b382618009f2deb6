/*
 * Switches the object on or off at once, storing the new state before the message so that
 * subscribers already read it.
 */
#include "game/flow/LoadingScreenBase.h"

namespace game {

LoadingScreenBase::~LoadingScreenBase() = default;

void LoadingScreenBase::Show() {
    gameObject().SetActive(true);
    showState_ = ShowState::Showed;
    m_onShowComplete.Say();
}

void LoadingScreenBase::Hide() {
    gameObject().SetActive(false);
    showState_ = ShowState::None;
    m_onHideComplete.Say();
}

}  // namespace game
