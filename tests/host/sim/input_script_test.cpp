/*
 * Checks how recorded input text becomes a list of timed events, and how bad input is turned away.
 * The load test goes through real files in a temporary folder; the parse tests hand over text
 * together with the name "rec", which then opens the error messages as "rec:LINE:". Refusals are
 * read from the text of the std::runtime_error, so the wording of the messages is part of what is
 * checked.
 */
#include "host/sim/InputScript.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

// Turns the outcome of a load into one string, so that a table can hold refusals and success
// alike. Another type of exception is not caught here and fails the test.
std::string LoadError(const std::filesystem::path& file) {
    try {
        InputScript::Load(file);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "loaded";
}

TEST(InputScriptLoadTest, OnlyARegularFileOfBoundedSizeIsRead) {
    engine::testing::TempDir dir;
    engine::testing::WriteBytes(dir / "race.txt", "# a race\n0 press\n1.5 release\n");
    // The "#" line gives no event, so three lines leave two.
    EXPECT_EQ(InputScript::Load(dir / "race.txt").events().size(), 2u);

    // Stops the test if the pipe cannot be made; the fifo case below would otherwise meet a
    // missing file and fail for the wrong reason.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A sparse file one byte past the limit: refused by its size, without reading 16 MiB.
    engine::testing::WriteBytes(dir / "huge.txt", "");
    // resize_file needs a file that exists, hence the empty write before it.
    std::filesystem::resize_file(dir / "huge.txt", InputScript::kMaxFileBytes + 1);
    const struct {
        std::filesystem::path file;
        // Only a part of the message: the temporary folder's path differs between runs, so entries
        // inside it begin at the file's name.
        const char* error;
    } cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"/dev/null", "/dev/null: not a regular file"},
        {dir / "fifo", "fifo: not a regular file"},  // opening it does not wait for a writer
        {dir.path(), ": not a regular file"},
        {dir / "huge.txt", "huge.txt: larger than 16 MiB"},
        {dir / "missing.txt", "missing.txt: cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        const std::string error = LoadError(c.file);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
    }
    // Exactly at the limit is read: one long comment.
    engine::testing::WriteBytes(dir / "huge.txt",
                                "#" + std::string(InputScript::kMaxFileBytes - 2, 'x') + "\n");
    // The text is the "#", kMaxFileBytes - 2 fillers and the newline: 1 + (max - 2) + 1 = max
    // bytes, so the limit itself is still allowed.
    EXPECT_EQ(LoadError(dir / "huge.txt"), "loaded");
}

TEST(InputScriptLoadTest, AnErrorQuotesAtMostEightyCharactersOfTheBadToken) {
    const std::string longTime(100'000, '7');
    const std::string longAction = "press" + std::string(5'000, 'x');
    const struct {
        std::string text;
        // "press" and 75 x make the eighty characters quoted, and the dots mark the cut. In the
        // last case the control byte comes back as the four visible characters \x1B. The escape in
        // that input ends before "ss" only because s is no hex digit; a letter from a to f there
        // would become part of it.
        std::string error;
    } cases[] = {
        {longTime + "x press\n", "rec:1: bad time \"" + std::string(80, '7') + "...\""},
        {"1 " + longAction + "\n", "rec:1: unknown action \"press" + std::string(75, 'x') + "...\""},
        {"1 pre\x1bss\n", "rec:1: unknown action \"pre\\x1Bss\""},
    };
    for (const auto& c : cases) {
        try {
            InputScript::Parse(c.text, "rec");
            // Cut to 40 characters, as one of the texts is over 100,000 long.
            ADD_FAILURE() << "accepted " << c.text.substr(0, 40);
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with(c.error)) << what.substr(0, 300);
            // The prefix check alone would pass a message that repeats the whole token further on,
            // so the full length is bounded too.
            EXPECT_LT(what.size(), 200u);
        }
    }
}

// None of these lines ends in a newline, so they also show that the last line of a text counts
// without one.
TEST(InputScriptParseTest, EveryLineFormParsesToItsEvent) {
    using Kind = InputScript::Kind;
    const struct {
        const char* line;
        Kind kind;
        double time;
        // Stays empty for the kinds without a name, as the point stays {} for all but taps; both
        // are compared in every case, so a value left in the wrong field is noticed.
        const char* button;
        engine::Vector2 point;
    } cases[] = {
        {"0.5 press", Kind::Press, 0.5, "", {}},
        {"1e1 release", Kind::Release, 10.0, "", {}},
        {"0 click StartButton", Kind::Click, 0.0, "StartButton", {}},
        {"2\tclick   Row3/Nikname  ", Kind::Click, 2.0, "Row3/Nikname", {}},  // a path, trimmed
        {"3 click Start Button", Kind::Click, 3.0, "Start Button", {}},       // the rest of the line
        {"4 tap 1600 250", Kind::Tap, 4.0, "", {1600.0f, 250.0f}},
        {"5 tap 0 1080", Kind::Tap, 5.0, "", {0.0f, 1080.0f}},  // the reference screen's corners
        {"6 tap 1920.0\t0.5", Kind::Tap, 6.0, "", {1920.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        const InputScript script = InputScript::Parse(c.line, "rec");
        // An assertion, because the next line indexes the first event.
        ASSERT_EQ(script.events().size(), 1u) << c.line;
        const InputScript::Event& event = script.events()[0];
        EXPECT_EQ(event.kind, c.kind) << c.line;
        // Exact equality works because the times in the table, such as 0.5 and 1e1, have exact
        // binary values.
        EXPECT_EQ(event.time, c.time) << c.line;
        EXPECT_EQ(event.button, c.button) << c.line;
        EXPECT_EQ(event.point, c.point) << c.line;
        EXPECT_EQ(event.line, 1) << c.line;
    }
}

TEST(InputScriptParseTest, BadLinesSayWhatIsWrongOnWhichLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 press now\n", "rec:1: unexpected \"now\" after press"},
        {"1 release 2\n", "rec:1: unexpected \"2\" after release"},
        {"\n# x\n1 click\n", "rec:3: missing the button's name after click"},
        {"1 click Start\x01\n", "rec:1: bad button name \"Start\\x01\""},
        {"1 tap\n", "rec:1: a tap needs two coordinates, X and Y"},
        {"1 tap 100\n", "rec:1: a tap needs two coordinates, X and Y"},
        {"1 tap 100 200 300\n", "rec:1: unexpected \"300\" after the tap's coordinates"},
        {"1 tap x 200\n", "rec:1: bad X \"x\": 0 to 1920 on the reference screen"},
        {"1 tap 1920.5 200\n", "rec:1: bad X \"1920.5\": 0 to 1920 on the reference screen"},
        {"1 tap 100 -1\n", "rec:1: bad Y \"-1\": 0 to 1080 on the reference screen"},
        {"1 tap 100 nan\n", "rec:1: bad Y \"nan\": 0 to 1080 on the reference screen"},
        {"1 tap 100 1e400\n", "rec:1: bad Y \"1e400\": 0 to 1080 on the reference screen"},
        {"inf click StartButton\n", "rec:1: bad time \"inf\""},
        {"1 clack StartButton\n", "rec:1: unknown action \"clack\""},
        {"1 Press\n", "rec:1: unknown action \"Press\""},
    };
    for (const auto& c : cases) {
        try {
            InputScript::Parse(c.text, "rec");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with(c.error)) << e.what();
            // The accepted forms are listed in every one of these messages, whatever the reason
            // that opens it.
            EXPECT_NE(std::string(e.what()).find("expected TIME press, release, click NAME or tap X Y"),
                      std::string::npos);
        }
    }
}

TEST(InputScriptParseTest, AScriptDrivesTheMenuWhenItClicksOrTapsBeforeItsFirstPress) {
    const struct {
        const char* text;
        // A release counts neither as a press nor as a screen action: in the last case the press
        // at 2 comes before the click at 3, so the answer is false.
        bool drivesMenu;
    } cases[] = {
        {"", false},
        {"0.5 press\n1 click ContinueButton\n", false},
        {"0.2 click SpeedButton\n0.5 press\n", true},
        {"0.5 press\n0.2 tap 960 540\n", true},  // in the order of the times, not of the lines
        {"1 click StartButton\n", true},
        {"1 release\n2 press\n3 click X\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputScript::Parse(c.text, "rec").drivesMenu(), c.drivesMenu) << c.text;
    }
    const InputScript script = InputScript::Parse("0.5 press\n1 tap 1 1\n2 release\n", "rec");
    // With 0 and 1 the tap is still to come, the bound being inclusive; with 2 only the release is
    // left, which is no screen action.
    EXPECT_TRUE(script.ScreenActionAfter(0));
    EXPECT_TRUE(script.ScreenActionAfter(1));
    EXPECT_FALSE(script.ScreenActionAfter(2));  // the result screen waits for no press
}

}  // namespace
}  // namespace host::sim
