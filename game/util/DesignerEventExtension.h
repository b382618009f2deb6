#pragma once

#include "engine/event/DesignerEvent.h"

namespace game::DesignerEventExtension {

// Callbacks registered on the event: the designer's calls and those added at run time.
template <class... Args>
int GetListenersCount(const engine::DesignerEvent<Args...>& e) {
    return e.listenerCount();
}

}  // namespace game::DesignerEventExtension
