// libFuzzer target for the simulator's input scripts: any bytes parse or are refused with one bounded
// message naming the source and line, never a crash. A parsed script holds finite, non-negative times
// in order, and writing it out again parses to the same events.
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
            written += fmt::format("{} {}\n", event.time, event.press ? "press" : "release");
        }
        const auto reread = host::sim::InputScript::Parse(written, std::string(kSource));
        Check(reread.events().size() == script.events().size());
        for (std::size_t i = 0; i < script.events().size(); ++i) {
            Check(reread.events()[i].time == script.events()[i].time &&
                  reread.events()[i].press == script.events()[i].press);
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
