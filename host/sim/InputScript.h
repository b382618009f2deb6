#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace host::sim {

class PlayerHand;

// A recorded game, one action a line, TIME in unscaled seconds since the race scene started (so a
// line can act while the tutorial or the pause screen has frozen the game):
//   TIME press         a finger lands on the race's control (hold and tap)
//   TIME release       every finger on the control lifts
//   TIME click NAME    the button of that name (or path) in the screens' layouts is clicked
//   TIME tap X Y       a finger taps at X, Y of the 1920 x 1080 reference screen (canvas units,
//                      origin at the bottom left, y up, as the layouts place elements)
// Lines apply in the order of their times (equal times in file order). Blank lines and lines
// starting with '#' are skipped.
class InputScript {
public:
    enum class Kind { Press, Release, Click, Tap };
    struct Event {
        double time = 0.0;
        Kind kind = Kind::Press;
        std::string button;     // Click
        engine::Vector2 point;  // Tap, reference-screen units
        int line = 0;           // in the source, for messages about the event
    };

    // The reference screen a tap's point lies on.
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;
    // The largest script file read.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // Reads a regular file of at most kMaxFileBytes (a device or a FIFO is refused without reading it).
    // Throws std::runtime_error naming the file, and the line of the first bad line, quoting at most
    // 80 characters of the bad token.
    static InputScript Load(const std::filesystem::path& file);
    static InputScript Parse(std::string_view text, const std::string& source);

    const std::vector<Event>& events() const { return events_; }
    const std::string& source() const { return source_; }
    // Whether the script drives the main menu itself: it clicks or taps before its first press. Any
    // other script's race is started from the main menu for it, as the bot starts its races.
    bool drivesMenu() const { return drivesMenu_; }
    // Whether a click or a tap comes after `index` (the result screen waits for those).
    bool ScreenActionAfter(std::size_t index) const;

private:
    std::vector<Event> events_;
    std::string source_;
    bool drivesMenu_ = false;
    std::size_t screenActionsEnd_ = 0;  // one past the last click or tap
};

// Replays a script on one race, event by event as the scene's clock reaches them.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const InputScript& script) : script_(script) {}
    // Applies every event due by sceneTime, in order. A press or release waits (and the events behind
    // it with it) until the race's control is on screen: a press at time 0 lands once the race has
    // started. Once the control has gone again (game over), presses and releases meet nothing.
    void Apply(double sceneTime, PlayerHand& hand);
    // Whether a click or a tap is still to come.
    bool screenActionsLeft() const { return script_.ScreenActionAfter(next_); }

private:
    const InputScript& script_;
    std::size_t next_ = 0;
    bool controlShown_ = false;
};

}  // namespace host::sim
