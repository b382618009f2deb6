// Parsing a 1 MB localization table, beside the limit (a memchr scan for line breaks over the same
// bytes), and the quoted-cell stage beside the same replacement driven by std::regex.
#include "game/localization/LocalizatorParser.h"

#include "engine/log/Log.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <regex>
#include <string>

namespace {

constexpr std::size_t kTableBytes = 1 << 20;

std::string Repeat(std::string_view words, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        text += words;
    }
    return text;
}

// A 1 MB table shaped like the game's: a comment column, two languages, every third text quoted
// with a comma, every seventh with a line break. Texts of about `textBytes` bytes: 24 is a table of
// button labels (about 10,000 rows), 2000 one of long descriptions (about 250 rows).
std::string MakeTable(std::size_t textBytes) {
    const std::string english = Repeat("Press start ", textBytes);
    const std::string russian = Repeat("Жми старт ", textBytes);
    std::string table = "Comment,Key,English,Russian\r\n";
    for (int row = 0; table.size() < kTableBytes; ++row) {
        const std::string n = std::to_string(row);
        table += "Garage screen,Garage.Label" + n + ",";
        if (row % 3 == 0) {
            table += "\"" + english + n + ", again\",\"" + russian + n + ", снова\"\r\n";
        } else if (row % 7 == 1) {
            table += "\"" + english + n + "\r\nnext line\",\"" + russian + n + "\r\nвторая строка\"\r\n";
        } else {
            table += english + n + "," + russian + n + "\r\n";
        }
    }
    return table;
}

const std::string& Table(std::int64_t textBytes) {
    static const std::string labels = MakeTable(24);
    static const std::string descriptions = MakeTable(2000);
    return textBytes == 24 ? labels : descriptions;
}

void BM_MemchrLineScan(benchmark::State& state) {
    const std::string& table = Table(state.range(0));
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* at = table.data();
        const char* end = table.data() + table.size();
        while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            ++lines;
            at = static_cast<const char*>(found) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}
BENCHMARK(BM_MemchrLineScan)->Arg(24)->Arg(2000);

void BM_ParseTable(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    const std::string& table = Table(state.range(0));
    const game::LocalizatorParser parser("bench", table);
    for (auto _ : state) {
        game::LocalizatorDictionary result;
        const bool error = parser.Parse(result);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
    engine::log::SetStderrEnabled(true);
}
BENCHMARK(BM_ParseTable)->Arg(24)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The quoted-cell stage alone, over the row-break form of the table of labels.
const std::string& Stage1Table() {
    static const std::string text = game::LocalizatorParser::ReplaceMarkers(Table(24));
    return text;
}

void BM_QuotedCellsScanner(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::LocalizatorParser::ReplaceQuotedCells(Stage1Table()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Stage1Table().size()));
}
BENCHMARK(BM_QuotedCellsScanner)->Unit(benchmark::kMicrosecond);

// The naive peer: the same replacement driven by std::regex. Its matcher recurses per character of
// a match, so it only copes with short quoted cells like these.
std::string RegexReplaceQuotedCells(const std::string& text) {
    static const std::regex quoted("\"[\\s\\S]+?\"");
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    auto done = text.begin();
    for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
        const auto& match = (*it)[0];
        out.append(done, match.first);
        for (auto c = match.first; c != match.second; ++c) {
            if (*c == ',') {
                out += "[comma]";
            } else if (*c == '\n') {
                out += "[newline]";
            } else if (*c != '"') {
                out += *c;
            }
        }
        done = match.second;
    }
    out.append(done, text.end());
    return out;
}

void BM_QuotedCellsRegex(benchmark::State& state) {
    if (RegexReplaceQuotedCells(Stage1Table()) != game::LocalizatorParser::ReplaceQuotedCells(Stage1Table())) {
        state.SkipWithError("the regex and the scanner disagree");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(RegexReplaceQuotedCells(Stage1Table()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Stage1Table().size()));
}
BENCHMARK(BM_QuotedCellsRegex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
