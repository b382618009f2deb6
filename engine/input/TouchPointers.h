#pragma once

#include <span>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Pointer.h"

namespace engine {

// The frame's input as the UI's pointers (UiSystem::ProcessPointers), one per touch in the touches'
// order, the same ids and phases:
//  - every finger as it is;
//  - the mouse with a button down as its touch; lifted over the window it is Hover at the release
//    point (a mouse does not leave what it was pressed on when its button comes up), lifted outside
//    Ended;
//  - the mouse over the window with no button down as Hover at its position; a mouse that left the
//    window is not in the list, which the UI takes as its leaving.
// Positions are drawable pixels with y up, as Input keeps them. Refills `pointers` in place and
// returns it: once it has grown to a frame's needs this allocates nothing.
std::span<const Pointer> ReadPointers(const Input& input, std::vector<Pointer>& pointers);

}  // namespace engine
