/*
 * Checks that EventLog produces the same bytes whether its entries stay in memory or are streamed
 * to a file, and that its strings and times match what the JSON and fmt libraries write. Record
 * feeds identical entries to both logs, and the text of the one in memory is the reference. A
 * streamed log is read back only after Finish has completed the file.
 */
#include "host/sim/EventLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

// Binary mode keeps line endings as written, because the tests compare exact bytes.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Entries first ... end - 1, with fields of every kind and a string that needs escaping.
void Record(EventLog& log, int end, int first = 0) {
    // An entry depends on its index alone, so a range recorded in two calls gives the same entries
    // as one call.
    for (int i = first; i < end; ++i) {
        log.Begin(0.25 * i, "shift")
            .Field("lane", i)
            .Field("value", 0.1f * static_cast<float>(i))
            .Field("player", i % 2 == 0)
            .Field("text", "say \"GO\"\n")
            .Field("color", engine::Color(1.0f, 0.5f, 0.0f, 1.0f))
            .RawField("raw", "null")
            .End();
    }
}

TEST(EventLogTest, AStreamedFileHasTheBytesOfTheArrayInMemory) {
    engine::testing::TempDir dir;
    // Covers the empty array, a single entry without a separator, and several entries with
    // separators. The same path is used each time, so a new stream has to replace the old content.
    for (const int entries : {0, 1, 3}) {
        EventLog memory;
        Record(memory, entries);
        EventLog streamed;
        streamed.StreamTo(dir / "events.json");
        Record(streamed, entries);
        streamed.Finish();
        EXPECT_EQ(ReadFile(dir / "events.json"), memory.Text()) << entries;
        EXPECT_EQ(streamed.size(), memory.size());
    }
}

TEST(EventLogTest, EntriesBeforeTheStreamStartsAreWrittenFirstAndAfterItsEndDropped) {
    engine::testing::TempDir dir;
    EventLog memory;
    Record(memory, 2);
    EventLog streamed;
    Record(streamed, 1);
    streamed.StreamTo(dir / "events.json");
    // Entry 0 was recorded before the stream began and entry 1 goes in while it is open. Entry 2
    // comes after Finish and must leave the file unchanged, as must the second Finish.
    Record(streamed, 2, 1);
    streamed.Finish();
    Record(streamed, 3, 2);
    streamed.Finish();
    EXPECT_EQ(ReadFile(dir / "events.json"), memory.Text());
}

TEST(EventLogTest, AnUnwritableFileFailsBeforeTheRun) {
    engine::testing::TempDir dir;
    EventLog log;
    try {
        // StreamTo itself must throw, so a bad path is known before anything is recorded.
        log.StreamTo(dir / "missing-folder" / "events.json");
        ADD_FAILURE() << "streaming into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("events.json: cannot be written"), std::string::npos)
            << error.what();
    }
}

// Strings are written as the JSON library writes them: its escapes, UTF-8 as it is, broken UTF-8
// refused.
TEST(EventLogTest, StringsAreQuotedAsTheJsonLibraryQuotesThem) {
    // The strings built with a length include control characters; without the length, the one with
    // a zero byte would end at "nul".
    const std::string cases[] = {
        "",
        "GO",
        "say \"GO\"\n",
        "back\\slash/",
        std::string("\b\f\r\t\x01\x1f\x7f", 7),
        std::string("nul\0inside", 10),
        "Жми старт",
        "3, 2, 1",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(JsonString(text), nlohmann::json(text).dump()) << text;
    }
    // The last byte opens a two-byte character that never gets its second byte.
    EXPECT_THROW(JsonString("broken \xC3"), nlohmann::json::exception);
}

TEST(EventLogTest, TimesHaveTheDigitsOfTheFourDecimalFormat) {
    // Values such as 0.00005 look like exact ties, but their doubles lie slightly to one side, so
    // rounding has to follow the binary value. Others carry into the whole part or are not finite.
    std::vector<double> values = {0.0,         -0.0,
                                  0.00005,     0.00015,
                                  1.23445,     2.5,
                                  9.99995,     54500.2862,
                                  1.0 / 60.0,  99999999.99995,
                                  1e8,         1e300,
                                  -1.25,       std::numeric_limits<double>::infinity(),
                                  std::nan("")};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        // Sums of frames as the clock makes them, and arbitrary values of every size.
        values.push_back(static_cast<double>(random() % 6000000) / 60.0);
        // Shifting by 11 leaves 53 bits, which a double holds exactly; the scaling then divides by
        // up to 2 to the power 69.
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 70)));
    }
    for (const double value : values) {
        fmt::memory_buffer out;
        AppendFourDecimals(out, value);
        // Stops at the first mismatch and prints 17 significant digits, enough to identify the
        // exact double.
        ASSERT_EQ(fmt::to_string(out), fmt::format("{:.4f}", value)) << fmt::format("{:.17g}", value);
    }
}

}  // namespace
}  // namespace host::sim
