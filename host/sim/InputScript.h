#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host::sim {

class PlayerControl;

// A recorded race: lines "TIME press" or "TIME release", TIME in game seconds since the race scene
// started, in any order of times (applied sorted, equal times in file order). Blank lines and lines
// starting with '#' are skipped.
class InputScript {
public:
    struct Event {
        double time = 0.0;
        bool press = false;
    };

    // The largest script file read.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // Reads a regular file of at most kMaxFileBytes (a device or a FIFO is refused without reading it).
    // Throws std::runtime_error naming the file, and the line of the first bad line, quoting at most
    // 80 characters of the bad token.
    static InputScript Load(const std::filesystem::path& file);
    static InputScript Parse(std::string_view text, const std::string& source);

    const std::vector<Event>& events() const { return events_; }

private:
    std::vector<Event> events_;
};

// Replays a script on one race, event by event as the scene's clock reaches them.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const InputScript& script) : script_(script) {}
    // Applies every event due by sceneTime. Events fall due before the control exists (a press at time
    // 0, before the race has placed the player's car) wait for the first frame in which it does.
    void Apply(double sceneTime, PlayerControl& control);

private:
    const InputScript& script_;
    std::size_t next_ = 0;
};

}  // namespace host::sim
