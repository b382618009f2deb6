#include "host/sim/InputScript.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "host/sim/CommandLine.h"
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
    const auto fail = [&](std::string_view problem) {
        throw std::runtime_error(fmt::format("{}: {}", file.string(), problem));
    };
    // Non-blocking, so that opening a FIFO does not wait for a writer before it can be refused.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail(fmt::format("cannot be read: {}", std::strerror(errno)));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        fail(fmt::format("cannot be read: {}", std::strerror(errno)));
    }
    if (!S_ISREG(info.st_mode)) {
        fail("not a regular file; an input script is read from a file, not a device, FIFO or folder");
    }
    const auto tooLarge = [&] {
        fail(fmt::format("larger than {} MiB, the most an input script may be", kMaxFileBytes >> 20));
    };
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
        tooLarge();
    }
    // One byte more than allowed tells a file that grew since fstat.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            fail(fmt::format("cannot be read: {}", std::strerror(errno)));
        }
        if (got == 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
        if (size > kMaxFileBytes) {
            tooLarge();
        }
        if (size == text.size()) {
            text.resize(std::min(text.size() * 2, kMaxFileBytes + 1));
        }
    }
    text.resize(size);
    return Parse(text, file.string());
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
            fail(fmt::format("bad time {}", Quote(timeText)));
        }
        if (action == "press") {
            event.press = true;
        } else if (action != "release") {
            fail(fmt::format("unknown action {}", Quote(action)));
        }
        script.events_.push_back(event);
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

void ScriptPlayer::Apply(double sceneTime, PlayerControl& control) {
    if (!control.available()) {
        return;
    }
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
