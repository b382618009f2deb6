#pragma once

namespace game {

// The four grid directions; First and Count bound loops over them.
enum class Direction2D { Up = 0, Down = 1, Left = 2, Right = 3, First = 0, Count = 4 };

}  // namespace game
