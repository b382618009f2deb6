#include "host/sim/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/sim/PlayerControl.h"

namespace host::sim {

namespace {
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}
}  // namespace

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fmt::format("{}: cannot be read", file.string()));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

InputScript InputScript::Parse(std::string_view text, const std::string& source) {
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto fail = [&](std::string_view problem) {
            throw std::runtime_error(fmt::format("{}:{}: {} (expected \"TIME press\" or \"TIME release\")",
                                                 source, lineNumber, problem));
        };
        const auto space = line.find_first_of(" \t");
        if (space == std::string_view::npos) {
            fail("missing the action");
        }
        const std::string_view timeText = line.substr(0, space);
        const std::string_view action = Trim(line.substr(space));
        Event event;
        const auto [ptr, error] =
            std::from_chars(timeText.data(), timeText.data() + timeText.size(), event.time);
        if (error != std::errc{} || ptr != timeText.data() + timeText.size() || !std::isfinite(event.time) ||
            event.time < 0.0) {
            fail(fmt::format("bad time \"{}\"", timeText));
        }
        if (action == "press") {
            event.press = true;
        } else if (action != "release") {
            fail(fmt::format("unknown action \"{}\"", action));
        }
        script.events_.push_back(event);
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

void ScriptPlayer::Apply(double sceneTime, PlayerControl& control) {
    const auto& events = script_.events();
    while (next_ < events.size() && events[next_].time <= sceneTime) {
        if (events[next_].press) {
            control.Press();
        } else {
            control.Release();
        }
        ++next_;
    }
}

}  // namespace host::sim
