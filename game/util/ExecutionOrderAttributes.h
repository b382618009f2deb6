#pragma once

#include "engine/scene/ExecutionOrder.h"

namespace game {

// Ordering annotations for component classes; the engine orders every-frame calls by them:
//     using ExecutionOrderAnnotation = ExecuteBefore<SplitScreenCamera>;
using engine::ExecuteAfter;
using engine::ExecuteBefore;
using engine::ExecutionOrder;

}  // namespace game
