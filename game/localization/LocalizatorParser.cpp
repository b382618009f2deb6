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

// White space as ICU has it, answered without ICU for ASCII, where most cells begin and end.
bool IsWhitespace(UChar32 c) {
    if (c < 0x80) {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return u_isUWhiteSpace(c);
}

// ICU's UTF-8 macros cast in C style.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"

// Leading and trailing Unicode white space (the White_Space property: blanks, tabs, the no-break
// spaces, ...) removed; a malformed UTF-8 sequence is not white space. A line feed is kept: inside a
// cell it can only be a quoted line break, which the table's own markers keep from trimming.
std::string_view TrimWhitespace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t start = 0;
    std::int32_t end = static_cast<std::int32_t>(text.size());
    while (start < end) {
        std::int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, end, c);
        if (c < 0 || c == kRowBreak || !IsWhitespace(c)) {
            break;
        }
        start = next;
    }
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || c == kRowBreak || !IsWhitespace(c)) {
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

// Appends the inside of a quoted span with its commas and row breaks written as markers.
void AppendWithMarkers(std::string_view inside, std::string& out) {
    std::size_t run = 0;
    std::size_t nextComma = FindByte(inside, ',', 0);
    std::size_t nextBreak = FindByte(inside, kRowBreak, 0);
    while (nextComma != std::string_view::npos || nextBreak != std::string_view::npos) {
        const std::size_t at = std::min(nextComma, nextBreak);
        out.append(inside.substr(run, at - run));
        if (at == nextComma) {
            out.append(kQuotedComma);
            nextComma = FindByte(inside, ',', at + 1);
        } else {
            out.append(kQuotedNewline);
            nextBreak = FindByte(inside, kRowBreak, at + 1);
        }
        run = at + 1;
    }
    out.append(inside.substr(run));
}

// Reads the row-break form of a table (the result of stage 1) row by row and cell by cell as the
// quoted-cell stage leaves it, without building that stage's text: commas and row breaks inside a
// quoted span split nothing, and a cell holding spans reads with them opened. In data rows the
// spans' commas and row breaks then stand for themselves, as their markers would after unescaping;
// in the header they are written as the markers, which header cells keep.
class TableReader {
public:
    struct Cell {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t firstSpan = 0;  // the quoted spans inside the cell: [firstSpan, endSpan)
        std::size_t endSpan = 0;
    };

    explicit TableReader(std::string_view text) : text_(text) {
        for (auto span = LocalizatorParser::FindQuotedSpan(text, 0); span;
             span = LocalizatorParser::FindQuotedSpan(text, span->position + span->length)) {
            spans_.push_back(*span);
        }
    }

    // Moves to the next row that is not empty; false after the last.
    bool NextRow() {
        while (next_ <= text_.size()) {
            rowBegin_ = next_;
            rowEnd_ = FindOutside(text_, kRowBreak, rowBegin_, rowSpan_);
            if (rowEnd_ == std::string_view::npos) {
                rowEnd_ = text_.size();
            }
            next_ = rowEnd_ + 1;
            if (!EmptyOnceOpened(rowBegin_, rowEnd_)) {
                return true;
            }
        }
        return false;
    }

    // The current row's cells, split at every comma outside the spans.
    void SplitRow(std::vector<Cell>& cells) {
        cells.clear();
        const std::string_view row = text_.substr(0, rowEnd_);
        std::size_t begin = rowBegin_;
        while (true) {
            Cell cell{begin, 0, SkipSpansBefore(begin, cellSpan_), 0};
            cell.end = FindOutside(row, ',', begin, cellSpan_);
            const bool last = cell.end == std::string_view::npos;
            if (last) {
                cell.end = rowEnd_;
                SkipSpansBefore(rowEnd_, cellSpan_);
            }
            cell.endSpan = cellSpan_;
            cells.push_back(cell);
            if (last) {
                return;
            }
            begin = cell.end + 1;
        }
    }

    // The cell's text with its spans opened; a view of the table when it holds none, else built in
    // `scratch`.
    std::string_view CellText(const Cell& cell, bool header, std::string& scratch) const {
        if (cell.firstSpan == cell.endSpan) {
            return text_.substr(cell.begin, cell.end - cell.begin);
        }
        scratch.clear();
        std::size_t done = cell.begin;
        for (std::size_t i = cell.firstSpan; i < cell.endSpan; ++i) {
            const QuotedSpan& span = spans_[i];
            scratch.append(text_.substr(done, span.position - done));
            // Inside, a quote can only be the byte right after the opening one.
            std::size_t from = span.position + 1;
            const std::size_t close = span.position + span.length - 1;
            if (text_[from] == '"') {
                ++from;
            }
            const std::string_view inside = text_.substr(from, close - from);
            if (header) {
                AppendWithMarkers(inside, scratch);
            } else {
                scratch.append(inside);
            }
            done = close + 1;
        }
        return scratch.append(text_.substr(done, cell.end - done));
    }

private:
    using QuotedSpan = LocalizatorParser::QuotedSpan;

    // Whether the range reads as nothing: it is empty or made only of spans holding just a quote
    // ("""), which opening removes whole.
    bool EmptyOnceOpened(std::size_t begin, std::size_t end) const {
        if (begin == end || text_[begin] != '"') {
            return begin == end;
        }
        auto span = std::lower_bound(spans_.begin(), spans_.end(), begin,
                                     [](const QuotedSpan& s, std::size_t at) { return s.position < at; });
        for (std::size_t at = begin; at < end; at += 3, ++span) {
            if (span == spans_.end() || span->position != at || span->length != 3 || text_[at + 1] != '"') {
                return false;
            }
        }
        return true;
    }

    // Index of the first span at or after `cursor` that ends after `position`.
    std::size_t SkipSpansBefore(std::size_t position, std::size_t& cursor) const {
        while (cursor < spans_.size() && spans_[cursor].position + spans_[cursor].length <= position) {
            ++cursor;
        }
        return cursor;
    }

    // The next `byte` at or after `from` in `text` that lies outside every span; `cursor` follows.
    std::size_t FindOutside(std::string_view text, char byte, std::size_t from, std::size_t& cursor) const {
        std::size_t at = FindByte(text, byte, from);
        while (at != std::string_view::npos) {
            SkipSpansBefore(at, cursor);
            if (cursor == spans_.size() || spans_[cursor].position > at) {
                break;
            }
            at = FindByte(text, byte, spans_[cursor].position + spans_[cursor].length);
        }
        return at;
    }

    std::string_view text_;
    std::vector<QuotedSpan> spans_;
    std::size_t next_ = 0;
    std::size_t rowBegin_ = 0;
    std::size_t rowEnd_ = 0;
    std::size_t rowSpan_ = 0;   // span cursor of the row search
    std::size_t cellSpan_ = 0;  // span cursor of the cell search
};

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
        std::size_t from = span->position + 1;
        const std::size_t close = span->position + span->length - 1;
        if (text[from] == '"') {
            ++from;
        }
        AppendWithMarkers(text.substr(from, close - from), out);
        done = close + 1;
    }
    out.append(text.substr(done));
    return out;
}

bool LocalizatorParser::Parse(LocalizatorDictionary& result) const {
    result = LocalizatorDictionary();
    const std::string text = ReplaceMarkers(text_);
    TableReader reader(text);
    // Most tables type no marker at all; then no cell needs looking at for one.
    const bool mayHoldMarkers = FindByte(text, '[', 0) != std::string_view::npos;

    bool error = false;
    int rowNumber = -1;
    std::size_t headerCells = 0;
    std::vector<LocalizatorTable*> columnTables;  // the language table of each header column
    std::vector<TableReader::Cell> cells;
    std::string keyCell;
    std::string keyText;
    std::string textCell;
    std::string textText;

    while (reader.NextRow()) {
        ++rowNumber;
        reader.SplitRow(cells);

        if (rowNumber == 0) {
            headerCells = cells.size();
            for (std::size_t j = 2; j < cells.size(); ++j) {
                const std::string_view language = TrimWhitespace(reader.CellText(cells[j], true, textCell));
                if (!result.TryAdd(language, LocalizatorTable()).second) {
                    Log::Error(fmt::format("Localizator Parser error. Duplicated language {} in file {}", language,
                                           name_));
                    error = true;
                }
            }
            // Languages are all in place now, so the tables no longer move. Each language holds
            // about its share of the table's bytes, with the keys again.
            columnTables.assign(cells.size(), nullptr);
            for (std::size_t j = 2; j < cells.size(); ++j) {
                columnTables[j] = result.Find(TrimWhitespace(reader.CellText(cells[j], true, textCell)));
                columnTables[j]->Reserve(2 * text.size() / (cells.size() - 1));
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
        const auto readText = [&](const TableReader::Cell& cell, std::string& cellScratch,
                                  std::string& textScratch) {
            const std::string_view trimmed = TrimWhitespace(reader.CellText(cell, false, cellScratch));
            return mayHoldMarkers ? UnescapeCell(trimmed, textScratch) : trimmed;
        };
        const std::string_view key = readText(cells[1], keyCell, keyText);
        const std::size_t columns = std::min(cells.size(), headerCells);
        for (std::size_t j = 2; j < columns; ++j) {
            columnTables[j]->TryAdd(key, readText(cells[j], textCell, textText));
        }
    }

    if (rowNumber < 0) {
        Log::Error("Localizator Parser error. not found languages in file " + name_);
        return true;
    }
    return error;
}

}  // namespace game
