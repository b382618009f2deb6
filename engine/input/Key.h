#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// The keys and controller buttons the game reads. The platform maps its devices onto them.
enum class Key {
    None,
    Space,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Return,
    Escape,
    Backspace,
    Tab,
    F11,
    F12,
    GamepadA,
    GamepadB,
    GamepadStart,
    GamepadBack,
    Count
};
inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

std::string_view ToString(Key key);

// The game's few controls, each held while any of its keys is held:
//   Control  the race control (press and hold revs, press shifts): Space, UpArrow, GamepadA;
//   Back     back or pause: Escape, GamepadStart.
enum class InputAction { Control, Back };

}  // namespace engine
