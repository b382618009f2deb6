/*
 * Feeds small tables to LocalizatorParser and compares the stored texts, the returned flag and the
 * logged messages with exact values. The cases pin down the reading order: row ends are settled
 * first, then commas and breaks inside quotes become markers, then rows are cut into cells, and a
 * text is trimmed before its markers turn back into characters. ParseTable is the common way in
 * and keeps the outcome of one run together. The stage tests check single static steps, then
 * compare Parse on random tables with reference::ReadStaged, so that any shortcut in Parse must
 * still give the stage-by-stage answer.
 */
#include "game/localization/LocalizatorParser.h"

#include "engine/log/Log.h"
#include "tests/game/localization/StagedTableReader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using engine::CaptureLogSink;
using engine::LogLevel;

struct Parsed {
    LocalizatorDictionary result;
    bool error = false;
    std::vector<std::string> errors;
};

// The sink has to exist before Parse runs, because the messages are collected from the log and not
// returned. The parser may log errors but no warning or info, and this is checked here for each
// table that passes through. The check does not stop the test, so the caller still gets the parsed
// result to compare.
Parsed ParseTable(std::string text, std::string name = "Table") {
    CaptureLogSink capture;
    Parsed parsed;
    parsed.error = LocalizatorParser(std::move(name), std::move(text)).Parse(parsed.result);
    parsed.errors = capture.Texts(LogLevel::Error);
    EXPECT_EQ(capture.Count(LogLevel::Warning) + capture.Count(LogLevel::Info), 0);
    return parsed;
}

// Gives the names in the dictionary's own iteration order. Comparing them as a vector therefore
// also checks that languages stay in header order instead of being sorted.
std::vector<std::string> Languages(const LocalizatorDictionary& result) {
    std::vector<std::string> names;
    for (const auto& entry : result) {
        names.push_back(entry.first);
    }
    return names;
}

// Copies the pairs into strings, so the comparison covers the order of the entries as well as
// their text.
std::vector<std::pair<std::string, std::string>> Entries(const LocalizatorTable& table) {
    return {table.begin(), table.end()};
}

// A language starts at column 2; column 0 is not read as a text and column 1 holds the key. The
// closing CR LF lets a test append its first data row directly, and that row is number 1 in the
// messages.
constexpr const char* kHeader = ",,English,Russian\r\n";

TEST(LocalizatorParser, TwoLanguagesOneKey) {
    const Parsed parsed = ParseTable(std::string(kHeader) + ",Settings.SoundOn,Sound on,Звук вкл.\r\n");
    EXPECT_FALSE(parsed.error);
    EXPECT_TRUE(parsed.errors.empty());
    EXPECT_EQ(Languages(parsed.result), (std::vector<std::string>{"English", "Russian"}));
    EXPECT_EQ(Entries(parsed.result.at("English")),
              (std::vector<std::pair<std::string, std::string>>{{"Settings.SoundOn", "Sound on"}}));
    EXPECT_EQ(parsed.result.at("Russian").at("Settings.SoundOn"), "Звук вкл.");
}

TEST(LocalizatorParser, LineFeedAloneSeparatesNothing) {
    // With LF endings the whole table is one header row: every cell from column 2 names a language.
    const Parsed parsed = ParseTable(",,English,Russian\n,Key,Text,Текст\n");
    // The line feed is dropped, but the comma after it still parts \"Russian\" from \"Key\", so
    // the header has seven cells and five of them name languages. No data row is left, hence no
    // error and five empty tables.
    EXPECT_FALSE(parsed.error);
    EXPECT_EQ(Languages(parsed.result),
              (std::vector<std::string>{"English", "Russian", "Key", "Text", "Текст"}));
    for (const auto& [language, table] : parsed.result) {
        EXPECT_TRUE(table.empty()) << language;
    }
}

TEST(LocalizatorParser, MarkerSplitByDroppedLineFeedsEndsTheRow) {
    // Without its line feeds, \"[New\\nli\\nne]\" reads \"[Newline]\", which outside quotes ends
    // the row. The line feeds must be gone before markers are looked for; otherwise \"a\" and the
    // rest up to the next comma would be one cell and B would have no row.
    const Parsed parsed = ParseTable(",,English\r,A,a[New\nli\nne],B,b\r\n");
    EXPECT_FALSE(parsed.error);
    EXPECT_EQ(Entries(parsed.result.at("English")),
              (std::vector<std::pair<std::string, std::string>>{{"A", "a"}, {"B", "b"}}));
}

TEST(LocalizatorParser, RowEndings) {
    // CR alone, CR LF, and the marker outside quotes all end a row.
    const Parsed parsed = ParseTable(",,English\r,A,a\r\n,B,b[Newline],C,c");
    EXPECT_FALSE(parsed.error);
    EXPECT_EQ(Entries(parsed.result.at("English")),
              (std::vector<std::pair<std::string, std::string>>{{"A", "a"}, {"B", "b"}, {"C", "c"}}));
}

struct CellCase {
    const char* name;
    std::string cell;      // as written in the table's English column
    std::string expected;  // the stored text
};

// GoogleTest finds this overload by the argument's type and shows the short name in its output.
// Without it the parameter would be printed as raw bytes.
void PrintTo(const CellCase& c, std::ostream* out) {
    *out << c.name;
}

class LocalizatorParserCell : public testing::TestWithParam<CellCase> {};

TEST_P(LocalizatorParserCell, StoredText) {
    const CellCase& c = GetParam();
    // The cell stands between a key and a closing \"x\". If the parser cut it at a comma or break
    // it should have kept, \"x\" would no longer land in the Russian column, so the last check
    // notices a wrong split even where the English text looks right.
    const Parsed parsed = ParseTable(std::string(kHeader) + ",Key," + c.cell + ",x\r\n");
    EXPECT_FALSE(parsed.error) << testing::PrintToString(parsed.errors);
    const auto text = parsed.result.at("English").Find("Key");
    // Must stop the test when the key is absent, because the optional is read on the next line.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expected);
    EXPECT_EQ(parsed.result.at("Russian").at("Key"), "x");
}

// In \"LeadingQuotedBreakSurvivesTrim\" the quoted CR LF becomes the marker [newline] first, so
// trimming \" [newline]line \" removes just the outer spaces, and the marker then turns into the
// break of \"\\nline\". A break typed as a real character at that moment would have been trimmed
// away. In \"StrayContinuationAfterBlank\" the byte A0 alone is not the two-byte no-break space C2
// A0, so it is kept, and it shields the space before it. A quoted span needs at least one
// character inside, so in \"AdjacentQuotesOpenOneSpan\" the second quote is content and the third
// one closes.
INSTANTIATE_TEST_SUITE_P(
    Cells, LocalizatorParserCell,
    testing::Values(
        CellCase{"Plain", "Start", "Start"}, CellCase{"QuotedComma", "\"Hello, world\"", "Hello, world"},
        CellCase{"QuotedCrLf", "\"two\r\nlines\"", "two\nlines"},
        CellCase{"QuotedCrOnly", "\"two\rlines\"", "two\nlines"},
        CellCase{"QuotedMarker", "\"two[Newline]lines\"", "two\nlines"},
        CellCase{"MarkerJoinedByDroppedLf", "\"two[New\nline]lines\"", "two\nlines"},
        CellCase{"CommaMarkerTypedUnquoted", "a[comma]b", "a,b"},
        CellCase{"NewlineMarkerTypedUnquoted", "a[newline]b", "a\nb"},
        CellCase{"UnknownMarkerKept", "[b]old[comma", "[b]old[comma"},
        CellCase{"Blanks", "  spaced \t", "spaced"}, CellCase{"QuotedBlanks", "\"  spaced  \"", "spaced"},
        CellCase{"NoBreakSpaces", "\u00a0\u3000spaced\u202f\u00a0", "spaced"},
        CellCase{"InnerSpacesKept", "a \u00a0 b", "a \u00a0 b"},
        CellCase{"CyrillicEnds", "\u2028Жми\u00a0", "Жми"},
        CellCase{"CyrillicKept", "Жми старт", "Жми старт"},
        CellCase{"OghamAndIdeographicSpaces", "\u1680ok\u3000", "ok"},
        CellCase{"ZeroWidthSpaceIsNoWhiteSpace", "\u200bok\u200b", "\u200bok\u200b"},
        CellCase{"MalformedEndsKept", "\x80 ok \xe2\x80", "\x80 ok \xe2\x80"},
        CellCase{"StrayContinuationAfterBlank", "ok \xa0", "ok \xa0"},
        CellCase{"LeadingQuotedBreakSurvivesTrim", "\" \r\nline \"", "\nline"},
        CellCase{"TrailingQuotedBreakSurvivesTrim", "\"line\r\n\"", "line\n"}, CellCase{"Empty", "", ""},
        CellCase{"OnlyBlanks", "   ", ""}, CellCase{"AdjacentQuotesOpenOneSpan", "\"\"a,b\"", "a,b"},
        CellCase{"UnpairedQuoteStays", "say \"hi", "say \"hi"},
        CellCase{"LineFeedInsideUnquotedDropped", "ab\ncd", "abcd"},
        CellCase{"MarkerJoinedByDroppedLfUnquoted", "a[com\nma]b", "a,b"},
        CellCase{"MarkerJoinedByOpeningQuotes", "a[com\"m\"a]b", "a,b"},
        CellCase{"DroppedLfBeforeSecondQuoteOpensOneSpan", "\"\n\"a,b\"", "a,b"},
        CellCase{"QuotedCellBesideText", "x\"a,b\"y", "xa,by"},
        CellCase{"TwoSpansInOneCell", "\"a,\" and \",b\"", "a, and ,b"}),
    [](const testing::TestParamInfo<CellCase>& param) { return std::string(param.param.name); });

TEST(LocalizatorParser, AdjacentQuotesJoinTheCellsUpToTheNextQuote) {
    // The first quote pairs with the third, so the commas in between no longer split the row.
    const Parsed parsed = ParseTable(",,English,Russian\r\n,Key,\"\",x,\"y\r\n,Next,a,b\r\n");
    EXPECT_EQ(parsed.result.at("English").at("Key"), ",x,y");
    // The joined cell leaves the row with three cells where the header has four. English still
    // takes its text; Russian gets no entry at all, not an empty one.
    EXPECT_FALSE(parsed.result.at("Russian").Contains("Key"));
    EXPECT_EQ(parsed.result.at("English").at("Next"), "a");
    EXPECT_EQ(parsed.errors,
              (std::vector<std::string>{"Error: Localizator Parser Error. Line 1 does not "
                                        "contain localizations column for languages inf file Table"}));
}

TEST(LocalizatorParser, QuotedCellAloneIsNotMergedIntoLaterQuotedCells) {
    // A cell that is just a quoted comma has the same text as the "," between two later quoted
    // cells; each quoted span is replaced where it stands, so the later cells stay apart.
    const Parsed parsed =
        ParseTable(std::string(kHeader) + ",Comma,\",\",\",\"\r\n,Greeting,\"Hi, you\",\"Привет, ты\"\r\n");
    EXPECT_FALSE(parsed.error) << testing::PrintToString(parsed.errors);
    EXPECT_EQ(parsed.result.at("English").at("Comma"), ",");
    EXPECT_EQ(parsed.result.at("English").at("Greeting"), "Hi, you");
    EXPECT_EQ(parsed.result.at("Russian").at("Greeting"), "Привет, ты");
}

// A language name loses blanks at its ends, the no-break space included, but its markers are not
// turned back as they are in a text. \"Rus[comma]sian\" is therefore the name to look the language
// up by.
TEST(LocalizatorParser, HeaderCellsAreOnlyTrimmed) {
    const Parsed parsed = ParseTable(",, English\u00a0,Rus[comma]sian\r\n,K,a,b\r\n");
    EXPECT_EQ(Languages(parsed.result), (std::vector<std::string>{"English", "Rus[comma]sian"}));
}

// Keys differ by letter case, and an empty key cell is a key like another: the third row is stored
// under \"\". Entries keep the order of their rows.
TEST(LocalizatorParser, KeysAreTrimmedAndExact) {
    const Parsed parsed = ParseTable(std::string(kHeader) + ", Key ,a,b\r\n,key,c,d\r\n,,e,f\r\n");
    EXPECT_EQ(Entries(parsed.result.at("English")),
              (std::vector<std::pair<std::string, std::string>>{{"Key", "a"}, {"key", "c"}, {"", "e"}}));
}

// A repeated key is passed over silently, without an error, for both languages. Code that merges
// or edits tables can't count on a message when a key occurs twice.
TEST(LocalizatorParser, FirstRowWithAKeyWins) {
    const Parsed parsed = ParseTable(std::string(kHeader) + ",Key,first,первый\r\n,Key,second,второй\r\n");
    EXPECT_FALSE(parsed.error);
    EXPECT_TRUE(parsed.errors.empty());
    EXPECT_EQ(parsed.result.at("English").at("Key"), "first");
    EXPECT_EQ(parsed.result.at("Russian").at("Key"), "первый");
}

// One damaged table with the messages it must log, in order, and the entries each language must
// still hold afterwards. Both languages have to be in the table's header, since the test looks
// them up without asking whether they exist.
struct FaultCase {
    const char* name;
    std::string table;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::string>> english;
    std::vector<std::pair<std::string, std::string>> russian;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class LocalizatorParserFault : public testing::TestWithParam<FaultCase> {};

// The returned flag says that something was wrong, not that nothing was read: the rows and cells
// that could be understood are expected in the result together with the errors.
TEST_P(LocalizatorParserFault, MessagesAndWhatIsKept) {
    const FaultCase& c = GetParam();
    const Parsed parsed = ParseTable(c.table, "Tables/Main");
    EXPECT_TRUE(parsed.error);
    EXPECT_EQ(parsed.errors, c.errors);
    EXPECT_EQ(Entries(parsed.result.at("English")), c.english);
    EXPECT_EQ(Entries(parsed.result.at("Russian")), c.russian);
}

const std::string kEmpty = "Error: Localizator Parser Error. Line 1 is empty in file Tables/Main";
const std::string kMore =
    "Error: Localizator parser Error. Line 1 contain more localizations columns then languages count in file "
    "Tables/Main";
const std::string kFewer =
    "Error: Localizator Parser Error. Line 1 does not contain localizations column for languages inf file "
    "Tables/Main";

INSTANTIATE_TEST_SUITE_P(
    Rows, LocalizatorParserFault,
    testing::Values(FaultCase{"OneCellIsSkipped",
                              std::string(kHeader) + "lonely\r\n,B,b,б\r\n",
                              {kEmpty},
                              {{"B", "b"}},
                              {{"B", "б"}}},
                    FaultCase{"BlankRowIsOneCell",
                              std::string(kHeader) + "   \r\n,B,b,б\r\n",
                              {kEmpty},
                              {{"B", "b"}},
                              {{"B", "б"}}},
                    FaultCase{"BlankLinesDoNotCount",
                              std::string(kHeader) + "\r\n\r\n\r\nlonely\r\n,B,b,б\r\n",
                              {kEmpty},
                              {{"B", "b"}},
                              {{"B", "б"}}},
                    FaultCase{"RowOfEmptyQuotesDoesNotCount",
                              std::string(kHeader) + "\"\"\"\"\"\"\r\nlonely\r\n,B,b,б\r\n",
                              {kEmpty},
                              {{"B", "b"}},
                              {{"B", "б"}}},
                    FaultCase{"ExtraCellsIgnored",
                              std::string(kHeader) + ",A,a,а,extra,more\r\n",
                              {kMore},
                              {{"A", "a"}},
                              {{"A", "а"}}},
                    FaultCase{"MissingColumnLeavesLanguageOut",
                              std::string(kHeader) + ",A,a\r\n,B,b,б\r\n",
                              {kFewer},
                              {{"A", "a"}, {"B", "b"}},
                              {{"B", "б"}}},
                    FaultCase{"RowNumbersCountKeptRowsOnly",
                              std::string(kHeader) + ",A,a,а\r\n\r\n,B\r\n,C,c,с,x\r\n",
                              {"Error: Localizator Parser Error. Line 2 does not contain localizations "
                               "column for languages inf "
                               "file Tables/Main",
                               "Error: Localizator parser Error. Line 3 contain more localizations columns "
                               "then languages count "
                               "in file Tables/Main"},
                              {{"A", "a"}, {"C", "c"}},
                              {{"A", "а"}, {"C", "с"}}},
                    FaultCase{
                        "DuplicatedLanguageFilledFromFirstColumn",
                        ",,English,Russian,English\r\n,A,a,а,ignored\r\n",
                        {"Error: Localizator Parser error. Duplicated language English in file Tables/Main"},
                        {{"A", "a"}},
                        {{"A", "а"}}}),
    [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST(LocalizatorParser, NoRowsMeansNoLanguages) {
    // Each of these texts comes down to no row at all: lone line feeds vanish, and the marker is
    // just another row end with nothing on either side.
    for (const std::string text : {"", "\n\n", "\r\n\r\n\r", "[Newline]"}) {
        const Parsed parsed = ParseTable(text, "Empty");
        EXPECT_TRUE(parsed.error);
        EXPECT_TRUE(parsed.result.empty());
        EXPECT_EQ(
            parsed.errors,
            (std::vector<std::string>{"Error: Localizator Parser error. not found languages in file Empty"}));
    }
}

TEST(LocalizatorParser, ShortHeaderYieldsNoLanguageButRowsAreChecked) {
    // The header has two cells and so names no language, but a row exists, so the \"not found
    // languages\" error does not appear. Against two columns, \",K\" fits, \",L,x\" has one cell
    // too many, and \"only\" lacks a key cell.
    const Parsed parsed = ParseTable("a,b\r\n,K\r\n,L,x\r\nonly\r\n");
    EXPECT_TRUE(parsed.result.empty());
    EXPECT_EQ(parsed.errors,
              (std::vector<std::string>{"Error: Localizator parser Error. Line 2 contain more localizations "
                                        "columns then languages count in "
                                        "file Table",
                                        "Error: Localizator Parser Error. Line 3 is empty in file Table"}));
}

TEST(LocalizatorParser, ParseStartsFromAnEmptyResult) {
    LocalizatorDictionary result;
    // The stale language has to disappear: a dictionary may be used again for another table
    // without the two being mixed.
    result.TryAdd("Stale", {});
    LocalizatorParser(std::string("T"), std::string(kHeader)).Parse(result);
    EXPECT_EQ(Languages(result), (std::vector<std::string>{"English", "Russian"}));
}

TEST(LocalizatorParser, MegabyteQuotedCell) {
    // A regex engine that recurses per character overflows the stack here.
    std::string text;
    std::string expected;
    // Each round adds 1000 bytes to the cell and 999 to the expected text, because CR LF is stored
    // as a single line feed. The loop ends after 1049 rounds, just above one mebibyte. The commas
    // and breaks inside make the parser build this text instead of finding it as it stands.
    while (text.size() < (1 << 20)) {
        text += std::string(997, 'x') + ",\r\n";
        expected += std::string(997, 'x') + ",\n";
    }
    const Parsed parsed = ParseTable(std::string(kHeader) + ",Long,\"" + text + "\",short\r\n");
    EXPECT_FALSE(parsed.error);
    EXPECT_EQ(parsed.result.at("English").at("Long"), expected);
    EXPECT_EQ(parsed.result.at("Russian").at("Long"), "short");
}

TEST(LocalizatorParserStages, ReplaceMarkers) {
    // After this stage a line feed stands for a real break, since CR LF and CR have become one and
    // the lone ones are gone. The fourth case shows the difference: a CR inside the marker is a
    // break and keeps the marker from forming, while a line feed there closes up. The lower-case
    // [newline] is left alone here, as it belongs to the later stage that restores characters in a
    // text.
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb\rc\nd", "a\nb\ncd"},
        {"x[Newline]y", "x\ny"},
        {"[New\nline]", "\n"},
        {"[New\rline]", "[New\nline]"},
        {"[newline][Newline][Newline", "[newline]\n[Newline"},
        {"[[Newline]]", "[\n]"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(LocalizatorParser::ReplaceMarkers(text), expected) << testing::PrintToString(text);
    }
}

TEST(LocalizatorParserStages, QuotedSpansMatchTheRegularExpression) {
    // Random texts over the bytes that matter, compared with std::regex on the same pattern.
    const std::regex quoted("\"[\\s\\S]+?\"");
    // A fixed seed repeats the same texts on each run with the same standard library, so a failure
    // can be studied again.
    std::mt19937 random(20240611);
    // The quote is listed twice to be picked in two of six draws, which makes adjacent and
    // unpaired quotes common.
    const char alphabet[] = {'"', '"', 'a', ',', '\n', ' '};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (int i = length(random); i > 0; --i) {
            text.push_back(alphabet[pick(random)]);
        }
        std::vector<std::pair<std::size_t, std::size_t>> expected;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator();
             ++it) {
            expected.emplace_back(static_cast<std::size_t>(it->position()),
                                  static_cast<std::size_t>(it->length()));
        }
        std::vector<std::pair<std::size_t, std::size_t>> found;
        std::size_t from = 0;
        // The search goes on behind the closing quote, so a quote that ended one span can't open
        // the next, just as the regex iterator moves on. The position counts from the start of the
        // text, not from the given offset, and the length includes both quotes.
        while (auto span = LocalizatorParser::FindQuotedSpan(text, from)) {
            found.emplace_back(span->position, span->length);
            from = span->position + span->length;
        }
        ASSERT_EQ(found, expected) << testing::PrintToString(text);
    }
}

TEST(LocalizatorParserStages, ReplaceQuotedCells) {
    // The quotes of a span go away, its comma and break become markers, and the commas outside are
    // untouched. In the second text the span runs from the first quote to the third and holds a
    // quote and a comma, giving \"[comma]\"; the fourth quote has no partner and stays.
    EXPECT_EQ(LocalizatorParser::ReplaceQuotedCells("a,\"b,c\nd\",\"\"e\","), "a,b[comma]c[newline]d,e,");
    EXPECT_EQ(LocalizatorParser::ReplaceQuotedCells("\"\",\"\""), "[comma]\"");
}

TEST(LocalizatorParserStages, ParseReadsLikeTheStagesOneByOne) {
    // Random tables built from the pieces that matter, read by the parser and by the literal
    // stage-by-stage reading.
    const std::string_view pieces[] = {"\"",     "\"",        ",",       ",",         ",",       "\r",  "\n",
                                       "\r\n",   "[Newline]", "[comma]", "[newline]", "[",       "]",   " ",
                                       "\u00a0", "\t",        "a",       "б",         "English", "\xff"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 3000; ++round) {
        std::string table;
        for (int i = length(random); i > 0; --i) {
            table += pieces[pick(random)];
        }
        const reference::StagedResult staged = reference::ReadStaged(table, "T");
        const Parsed parsed = ParseTable(table, "T");
        std::vector<std::string> expectedErrors;
        for (const std::string& error : staged.errors) {
            // The staged reading returns bare messages, while the captured log texts start with
            // this prefix.
            expectedErrors.push_back("Error: " + error);
        }
        ASSERT_EQ(parsed.errors, expectedErrors) << testing::PrintToString(table);
        ASSERT_EQ(parsed.error, !staged.errors.empty()) << testing::PrintToString(table);
        // The language lists are compared before the tables, so that the lookup by name in the
        // loop below can't fail on a language that one side lacks.
        ASSERT_EQ(Languages(parsed.result), Languages(staged.result)) << testing::PrintToString(table);
        for (const auto& [language, texts] : staged.result) {
            ASSERT_EQ(Entries(parsed.result.at(language)), Entries(texts)) << testing::PrintToString(table);
        }
    }
}

TEST(LocalizatorParserStages, ParseReadsLongTablesLikeTheStagesOneByOne) {
    // As above with texts long enough for the parser's search to step over whole blocks of bytes.
    const std::string_view pieces[] = {"\"",
                                       ",",
                                       ",",
                                       "\r\n",
                                       "\n",
                                       "[Newline]",
                                       "[comma]",
                                       " ",
                                       "Press start Press start Press start Press start ",
                                       "Жми старт Жми старт Жми старт Жми старт Жми старт ",
                                       "x"};
    std::mt19937 random(11);
    // The two long pieces are 48 and 90 bytes, so there are wide stretches without a quote, comma
    // or break, as well as special characters at many different offsets.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 200);
    for (int round = 0; round < 500; ++round) {
        std::string table;
        for (int i = length(random); i > 0; --i) {
            table += pieces[pick(random)];
        }
        const reference::StagedResult staged = reference::ReadStaged(table, "T");
        const Parsed parsed = ParseTable(table, "T");
        // Here the number of errors is compared, not their wording; the test with short tables
        // covers the texts.
        ASSERT_EQ(parsed.errors.size(), staged.errors.size()) << testing::PrintToString(table);
        ASSERT_EQ(Languages(parsed.result), Languages(staged.result)) << testing::PrintToString(table);
        for (const auto& [language, texts] : staged.result) {
            ASSERT_EQ(Entries(parsed.result.at(language)), Entries(texts)) << testing::PrintToString(table);
        }
    }
}

TEST(LocalizatorParser, ResultOutlivesTheParser) {
    // Texts read in place share the parser's copy of the table, which the result keeps.
    LocalizatorDictionary result;
    {
        // \"in, place\" appears unbroken in the table and can be used where it stands, while the
        // quotes inside the other cell must be taken out, so \"built ab\" exists nowhere in the
        // table and needs storage of its own. Both kinds must survive.
        const LocalizatorParser parser("T", std::string(kHeader) + ",Key,\"in, place\",built \"a\"b\r\n");
        parser.Parse(result);
    }
    // The parser is gone and the first dictionary is emptied next, which leaves this copy alone to
    // keep both storages alive.
    const LocalizatorDictionary copy = result;
    result = LocalizatorDictionary();
    EXPECT_EQ(copy.at("English").at("Key"), "in, place");
    EXPECT_EQ(copy.at("Russian").at("Key"), "built ab");
}

}  // namespace
}  // namespace game
