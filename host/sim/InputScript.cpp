/*
 * Turns the text of an input script into a list of events in time order and plays that list into a
 * PlayerHand as the scene clock advances. Load reads the file under a size limit and passes its
 * text to Parse, which checks it line by line, sorts the events and works out from the sorted list
 * where the clicks and taps lie. ScriptPlayer holds a reference to the script, which must outlive
 * it, and an index of the next event; Apply moves that index forward and relies on the sorted
 * order.
 */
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
#include <utility>

#include "host/sim/CommandLine.h"
#include "host/sim/PlayerHand.h"

namespace host::sim {

namespace {
// Carriage returns are stripped along with blanks, so files with CRLF line ends parse like those
// with LF. The result is a view into the same characters, empty when nothing but blanks is there.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The first word of `text` (up to a space or a tab) and the rest, trimmed.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    // The text must already be trimmed at the front, since a leading blank would give an empty
    // first word. "tap 960 540" splits into "tap" and "960 540".
    const auto space = text.find_first_of(" \t");
    if (space == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, space), Trim(text.substr(space))};
}

// A finite decimal number, the whole text.
bool ParseNumber(std::string_view text, double& value) {
    // from_chars stops at the first character it cannot use, so "1.5s" is caught by the pointer
    // test, not by the error code. It also accepts "inf" and "nan", which isfinite then refuses.
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && ptr == text.data() + text.size() && std::isfinite(value);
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
    // Closes the descriptor on each way out from here on, including the exceptions fail throws.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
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
    // A read may return fewer bytes than asked for, so the loop runs until end of file. An
    // unchanged file of 100 bytes has a buffer of 101: the first read can fill 100, and the next
    // returns 0 and ends the loop.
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
        // A full buffer means the file has grown, so there may be more to read. The limit check
        // above has already thrown at kMaxFileBytes + 1, the largest size the buffer can take, so
        // this resize always makes room.
        if (size == text.size()) {
            text.resize(std::min(text.size() * 2, kMaxFileBytes + 1));
        }
    }
    text.resize(size);
    return Parse(text, file.string());
}

// Stops at the first bad line by throwing. The events copy what they need, so `text` may go away
// after the call, and `source` serves only as a label for messages.
InputScript InputScript::Parse(std::string_view text, const std::string& source) {
    InputScript script;
    script.source_ = source;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the file.
        ++lineNumber;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto fail = [&](std::string_view problem) {
            throw std::runtime_error(
                fmt::format("{}:{}: {} (expected TIME press, release, click NAME or tap X Y)", source,
                            lineNumber, problem));
        };
        const auto [timeText, afterTime] = SplitWord(line);
        if (afterTime.empty()) {
            fail("missing the action");
        }
        const auto [action, arguments] = SplitWord(afterTime);
        Event event;
        event.line = lineNumber;
        // Checked after the action's presence, so a line with one word is reported as missing its
        // action whatever that word is.
        if (!ParseNumber(timeText, event.time) || event.time < 0.0) {
            fail(fmt::format("bad time {}", Quote(timeText)));
        }
        if (action == "press" || action == "release") {
            event.kind = action == "press" ? Kind::Press : Kind::Release;
            if (!arguments.empty()) {
                fail(fmt::format("unexpected {} after {}", Quote(arguments), action));
            }
        } else if (action == "click") {
            event.kind = Kind::Click;
            if (arguments.empty()) {
                fail("missing the button's name after click");
            }
            // The name is the rest of the line, so it may contain spaces, but a tab or other
            // control character inside it is refused. The cast keeps UTF-8 bytes from 0x80 up,
            // negative where char is signed, from counting as below 0x20.
            const bool control = std::any_of(arguments.begin(), arguments.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            });
            if (control) {
                fail(fmt::format("bad button name {}", Quote(arguments)));
            }
            event.button = std::string(arguments);
        } else if (action == "tap") {
            event.kind = Kind::Tap;
            const auto [xText, afterX] = SplitWord(arguments);
            const auto [yText, rest] = SplitWord(afterX);
            if (yText.empty()) {
                fail("a tap needs two coordinates, X and Y");
            }
            if (!rest.empty()) {
                fail(fmt::format("unexpected {} after the tap's coordinates", Quote(rest)));
            }
            double x = 0.0;
            double y = 0.0;
            // Both edges are valid, so X may be exactly 0 or 1920. The test is made on the double,
            // before the value is narrowed to float.
            if (!ParseNumber(xText, x) || x < 0.0 || x > kReferenceWidth) {
                fail(fmt::format("bad X {}: 0 to {} on the reference screen", Quote(xText), kReferenceWidth));
            }
            if (!ParseNumber(yText, y) || y < 0.0 || y > kReferenceHeight) {
                fail(
                    fmt::format("bad Y {}: 0 to {} on the reference screen", Quote(yText), kReferenceHeight));
            }
            event.point = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            fail(fmt::format("unknown action {}", Quote(action)));
        }
        script.events_.push_back(std::move(event));
    }
    // Stable, because a press and a release with the same time must keep their file order. The
    // searches below need the sorted list.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    const auto isScreenAction = [](const Event& e) { return e.kind == Kind::Click || e.kind == Kind::Tap; };
    const auto firstPress = std::find_if(script.events_.begin(), script.events_.end(),
                                         [](const Event& e) { return e.kind == Kind::Press; });
    // Without a press, firstPress is the end and the whole list is searched. A release does not
    // end the search.
    script.drivesMenu_ = std::any_of(script.events_.begin(), firstPress, isScreenAction);
    const auto lastScreen = std::find_if(script.events_.rbegin(), script.events_.rend(), isScreenAction);
    // The distance from a reverse iterator to rend is the forward index plus one. For press, tap,
    // release the tap has index 1 and the result is 2; with no click or tap it is 0.
    script.screenActionsEnd_ = static_cast<std::size_t>(script.events_.rend() - lastScreen);
    return script;
}

// The event at `index` itself counts, which suits a caller passing the next event to apply: with
// an end of 2, index 1 gives true and index 2 false.
bool InputScript::ScreenActionAfter(std::size_t index) const {
    return index < screenActionsEnd_;
}

void ScriptPlayer::Apply(double sceneTime, PlayerHand& hand) {
    const auto& events = script_.events();
    // Several events may fall due in one call, and they are applied in that same call.
    while (next_ < events.size() && events[next_].time <= sceneTime) {
        const InputScript::Event& event = events[next_];
        switch (event.kind) {
            case InputScript::Kind::Press:
            case InputScript::Kind::Release:
                if (!hand.controlReady()) {
                    if (!controlShown_) {
                        // next_ stays put, so the next call tries the same event again and later
                        // clicks and taps wait behind it.
                        return;  // the race has not started yet
                    }
                    // Leaves the switch but not the loop, so next_ still advances and the event is
                    // dropped.
                    break;  // the control has gone (game over): the finger meets nothing
                }
                controlShown_ = true;
                if (event.kind == InputScript::Kind::Press) {
                    hand.Press();
                } else {
                    hand.Release();
                }
                break;
            case InputScript::Kind::Click:
                // The result is not looked at: a click the hand turns down is passed over, not
                // tried again.
                hand.Click(event.button);
                break;
            case InputScript::Kind::Tap:
                hand.Tap(event.point);
                break;
        }
        ++next_;
    }
}

}  // namespace host::sim
