#include "game/localization/LocalizatorParser.h"

#include "game/core/Log.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace game {

namespace {

constexpr std::string_view kNewlineMarker = "[Newline]";
constexpr std::string_view kQuotedComma = "[comma]";
constexpr std::string_view kQuotedNewline = "[newline]";
constexpr char kRowBreak = '\n';

// Position of the byte at or after `from`, or npos; memchr keeps the long runs between special
// bytes cheap.
std::size_t FindByte(std::string_view text, char byte, std::size_t from) {
    if (from >= text.size()) {
        return std::string_view::npos;
    }
    const void* found = std::memchr(text.data() + from, byte, text.size() - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
                 : std::string_view::npos;
}

// ICU's UTF-8 macros cast in C style.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"

// Leading and trailing Unicode white space (the White_Space property: blanks, tabs, line breaks, the
// no-break spaces, ...) removed; a malformed UTF-8 sequence is not white space.
std::string_view TrimWhitespace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t start = 0;
    std::int32_t end = static_cast<std::int32_t>(text.size());
    while (start < end) {
        std::int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, end, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        start = next;
    }
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

#pragma GCC diagnostic pop

// A data cell's text: "[comma]" becomes a comma and "[newline]" a line feed. The cell itself when it
// holds no marker, else the text built in `scratch`.
std::string_view UnescapeCell(std::string_view cell, std::string& scratch) {
    std::size_t marker = FindByte(cell, '[', 0);
    if (marker == std::string_view::npos) {
        return cell;
    }
    scratch.clear();
    std::size_t done = 0;
    while (marker != std::string_view::npos) {
        const std::string_view rest = cell.substr(marker);
        if (rest.starts_with(kQuotedComma)) {
            scratch.append(cell.substr(done, marker - done)).push_back(',');
            done = marker + kQuotedComma.size();
        } else if (rest.starts_with(kQuotedNewline)) {
            scratch.append(cell.substr(done, marker - done)).push_back('\n');
            done = marker + kQuotedNewline.size();
        }
        marker = FindByte(cell, '[', std::max(done, marker + 1));
    }
    return scratch.append(cell.substr(done));
}

// The row's cells, split at every comma; empty cells count.
void SplitCells(std::string_view row, std::vector<std::string_view>& cells) {
    cells.clear();
    std::size_t start = 0;
    for (std::size_t comma = FindByte(row, ',', 0); comma != std::string_view::npos;
         comma = FindByte(row, ',', start)) {
        cells.push_back(row.substr(start, comma - start));
        start = comma + 1;
    }
    cells.push_back(row.substr(start));
}

}  // namespace

LocalizatorParser::LocalizatorParser(std::string name, std::string text)
    : name_(std::move(name)), text_(std::move(text)) {}

std::string LocalizatorParser::ReplaceMarkers(std::string_view text) {
    // Line feeds go first and carriage returns become row breaks in the same walk; the marker is
    // looked for afterwards, since a dropped line feed may join one ("[New" LF "line]").
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    std::size_t nextLf = FindByte(text, '\n', 0);
    std::size_t nextCr = FindByte(text, '\r', 0);
    while (nextLf != std::string_view::npos || nextCr != std::string_view::npos) {
        const std::size_t at = std::min(nextLf, nextCr);
        out.append(text.substr(done, at - done));
        if (at == nextCr) {
            out.push_back(kRowBreak);
            nextCr = FindByte(text, '\r', at + 1);
        } else {
            nextLf = FindByte(text, '\n', at + 1);
        }
        done = at + 1;
    }
    out.append(text.substr(done));

    // The marker does not overlap itself, so replacing left to right in place is one pass.
    std::size_t write = out.find(kNewlineMarker);
    if (write == std::string::npos) {
        return out;
    }
    std::size_t read = write;
    while (read < out.size()) {
        const std::size_t marker = out.find(kNewlineMarker, read);
        const std::size_t runEnd = marker == std::string::npos ? out.size() : marker;
        std::memmove(out.data() + write, out.data() + read, runEnd - read);
        write += runEnd - read;
        if (marker == std::string::npos) {
            break;
        }
        out[write++] = kRowBreak;
        read = marker + kNewlineMarker.size();
    }
    out.resize(write);
    return out;
}

std::optional<LocalizatorParser::QuotedSpan> LocalizatorParser::FindQuotedSpan(std::string_view text,
                                                                                std::size_t from) {
    // The lazy match closes at the first quote two or more bytes after the opening one. When that
    // quote does not exist, no later quote can open a span either: one right after the opening
    // quote would need a closing quote even further on.
    const std::size_t open = FindByte(text, '"', from);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t close = FindByte(text, '"', open + 2);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return QuotedSpan{open, close - open + 1};
}

std::string LocalizatorParser::ReplaceQuotedCells(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t done = 0;
    for (auto span = FindQuotedSpan(text, 0); span; span = FindQuotedSpan(text, done)) {
        out.append(text.substr(done, span->position - done));
        // Inside, a quote can only be the byte right after the opening one.
        std::size_t run = span->position + 1;
        const std::size_t close = span->position + span->length - 1;
        if (text[run] == '"') {
            ++run;
        }
        const std::string_view inside = text.substr(0, close);
        std::size_t nextComma = FindByte(inside, ',', run);
        std::size_t nextBreak = FindByte(inside, kRowBreak, run);
        while (nextComma != std::string_view::npos || nextBreak != std::string_view::npos) {
            const std::size_t at = std::min(nextComma, nextBreak);
            out.append(text.substr(run, at - run));
            if (at == nextComma) {
                out.append(kQuotedComma);
                nextComma = FindByte(inside, ',', at + 1);
            } else {
                out.append(kQuotedNewline);
                nextBreak = FindByte(inside, kRowBreak, at + 1);
            }
            run = at + 1;
        }
        out.append(text.substr(run, close - run));
        done = close + 1;
    }
    out.append(text.substr(done));
    return out;
}

bool LocalizatorParser::Parse(LocalizatorDictionary& result) const {
    result = LocalizatorDictionary();
    const std::string text = ReplaceQuotedCells(ReplaceMarkers(text_));
    const std::string_view rows(text);

    bool error = false;
    int rowNumber = -1;
    std::size_t headerCells = 0;
    std::vector<LocalizatorTable*> columnTables;  // the language table of each header column
    std::vector<std::string_view> cells;
    std::string keyScratch;
    std::string textScratch;

    std::size_t start = 0;
    while (start <= rows.size()) {
        std::size_t end = FindByte(rows, kRowBreak, start);
        if (end == std::string_view::npos) {
            end = rows.size();
        }
        const std::string_view row = rows.substr(start, end - start);
        start = end + 1;
        if (row.empty()) {
            continue;
        }
        ++rowNumber;
        SplitCells(row, cells);

        if (rowNumber == 0) {
            headerCells = cells.size();
            for (std::size_t j = 2; j < cells.size(); ++j) {
                const std::string_view language = TrimWhitespace(cells[j]);
                if (!result.TryAdd(language, LocalizatorTable()).second) {
                    Log::Error(fmt::format("Localizator Parser error. Duplicated language {} in file {}", language,
                                         name_));
                    error = true;
                }
            }
            // Languages are all in place now, so the tables no longer move. Each language holds
            // about its share of the table's bytes, keys included.
            columnTables.assign(cells.size(), nullptr);
            for (std::size_t j = 2; j < cells.size(); ++j) {
                columnTables[j] = result.Find(TrimWhitespace(cells[j]));
                columnTables[j]->Reserve(text.size() / 2 / (cells.size() - 1));
            }
            continue;
        }

        if (cells.size() < 2) {
            Log::Error(fmt::format("Localizator Parser Error. Line {} is empty in file {}", rowNumber, name_));
            error = true;
            continue;
        }
        if (cells.size() > headerCells) {
            Log::Error(fmt::format(
                "Localizator parser Error. Line {} contain more localizations columns then languages count in file {}",
                rowNumber, name_));
            error = true;
        } else if (cells.size() < headerCells) {
            Log::Error(fmt::format(
                "Localizator Parser Error. Line {} does not contain localizations column for languages inf file {}",
                rowNumber, name_));
            error = true;
        }
        const std::string_view key = UnescapeCell(TrimWhitespace(cells[1]), keyScratch);
        const std::size_t columns = std::min(cells.size(), headerCells);
        for (std::size_t j = 2; j < columns; ++j) {
            columnTables[j]->TryAdd(key, UnescapeCell(TrimWhitespace(cells[j]), textScratch));
        }
    }

    if (rowNumber < 0) {
        Log::Error("Localizator Parser error. not found languages in file " + name_);
        return true;
    }
    return error;
}

}  // namespace game
