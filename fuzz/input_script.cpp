// libFuzzer target for the simulator's input scripts: any bytes parse or are refused with one bounded
// message naming the source and line, never a crash. A parsed script holds finite, non-negative times
// in order, and writing it out again parses to the same events (taps at float precision).
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/sim/InputScript.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr std::string_view kSource = "fuzz";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto script = host::sim::InputScript::Parse(text, std::string(kSource));
        std::string written;
        double previous = 0.0;
        for (const auto& event : script.events()) {
            Check(std::isfinite(event.time) && event.time >= previous);
            previous = event.time;
            using Kind = host::sim::InputScript::Kind;
            switch (event.kind) {
                case Kind::Press:
                    written += fmt::format("{} press\n", event.time);
                    break;
                case Kind::Release:
                    written += fmt::format("{} release\n", event.time);
                    break;
                case Kind::Click:
                    written += fmt::format("{} click {}\n", event.time, event.button);
                    break;
                case Kind::Tap:
                    written += fmt::format("{} tap {} {}\n", event.time, event.point.x, event.point.y);
                    break;
            }
        }
        const auto reread = host::sim::InputScript::Parse(written, std::string(kSource));
        Check(reread.events().size() == script.events().size());
        for (std::size_t i = 0; i < script.events().size(); ++i) {
            const auto& a = reread.events()[i];
            const auto& b = script.events()[i];
            Check(a.time == b.time && a.kind == b.kind && a.button == b.button && a.point == b.point);
        }
    } catch (const std::runtime_error& error) {
        const std::string_view message = error.what();
        Check(message.starts_with(std::string(kSource) + ":"));
        // The line number, the bad token quoted (at most 80 characters of at most 4 bytes each) and the
        // hint: never the rest of a huge line.
        Check(message.size() < 512);
    }
    return 0;
}
