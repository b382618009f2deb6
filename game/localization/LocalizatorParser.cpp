#include "game/localization/LocalizatorParser.h"

#include "game/core/Log.h"
#include "game/localization/TableBytes.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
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
constexpr std::size_t kSampleRows = 64;  // rows read before the tables make room for the rest

// Position of the byte at or after `from`, or npos; memchr keeps the long runs between syntax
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

// What a byte tells about the character it begins or continues, for the trimming of white space
// as ICU has it.
enum class ByteKind : std::uint8_t {
    kInk,              // begins no white space (a malformed sequence is none)
    kMaybeWhitespace,  // ASCII white space, or the lead byte of some white space beyond ASCII
    kContinuation,     // 10xxxxxx
};

const std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (int byte = 0; byte < 0x80; ++byte) {
        kinds[static_cast<std::size_t>(byte)] =
            IsWhitespace(byte) ? ByteKind::kMaybeWhitespace : ByteKind::kInk;
    }
    for (int byte = 0x80; byte < 0xC0; ++byte) {
        kinds[static_cast<std::size_t>(byte)] = ByteKind::kContinuation;
    }
    std::array<bool, 256> leads{};
    const auto leadOf = [](UChar32 c) {
        return c < 0x800 ? 0xC0 | (c >> 6) : c < 0x10000 ? 0xE0 | (c >> 12) : 0xF0 | (c >> 18);
    };
    UErrorCode status = U_ZERO_ERROR;
    const USet* whitespace = u_getBinaryPropertySet(UCHAR_WHITE_SPACE, &status);
    if (U_FAILURE(status)) {
        leads.fill(true);  // every non-ASCII end is then looked at closely
    }
    for (std::int32_t range = 0; U_SUCCESS(status) && range < uset_getRangeCount(whitespace); ++range) {
        UChar32 first = 0;
        UChar32 last = 0;
        UErrorCode itemStatus = U_ZERO_ERROR;
        uset_getItem(whitespace, range, &first, &last, nullptr, 0, &itemStatus);
        if (U_FAILURE(itemStatus) || last < 0x80) {
            continue;
        }
        // The lead byte grows with the code point.
        for (int lead = leadOf(std::max<UChar32>(first, 0x80)); lead <= leadOf(last); ++lead) {
            leads[static_cast<std::size_t>(lead)] = true;
        }
    }
    for (int byte = 0xC0; byte < 0x100; ++byte) {
        kinds[static_cast<std::size_t>(byte)] =
            leads[static_cast<std::size_t>(byte)] ? ByteKind::kMaybeWhitespace : ByteKind::kInk;
    }
    return kinds;
}();

// ICU's UTF-8 macros cast in C style.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"

// Leading and trailing Unicode white space (the White_Space property: blanks, tabs, the no-break
// spaces, ...) removed; a malformed UTF-8 sequence is not white space. A line feed is kept: inside a
// cell it can only be a quoted line break, which the table's own markers keep from trimming.
std::string_view TrimWhitespaceClosely(std::string_view text) {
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

// TrimWhitespace for most cells, which begin and end with a character that is plainly not white
// space: an ASCII one, or one whose lead byte no white space has (Cyrillic, CJK, ...). A character
// ending the text can only begin at its last byte that is not a continuation byte; when that lead
// is not one of white space, the character is not white space or not well formed, and neither is
// trimmed.
inline std::string_view TrimWhitespace(std::string_view text) {
    const auto kind = [text](std::size_t at) { return kByteKinds[static_cast<unsigned char>(text[at])]; };
    if (!text.empty() && kind(0) != ByteKind::kMaybeWhitespace) {
        std::size_t lead = text.size() - 1;
        for (int trail = 0; trail < 3 && lead > 0 && kind(lead) == ByteKind::kContinuation; ++trail) {
            --lead;
        }
        if (kind(lead) == ByteKind::kInk) {
            return text;
        }
    }
    return TrimWhitespaceClosely(text);
}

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

// Appends the row-break form of `text` (the first stage): line feeds dropped, carriage returns and
// "[Newline]" written as row breaks.
void AppendRowBreakForm(std::string_view text, std::string& out) {
    // Line feeds go first and carriage returns become row breaks in the same walk; the marker is
    // looked for afterwards, since a dropped line feed may join one ("[New" LF "line]").
    const std::size_t start = out.size();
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
    std::size_t write = out.find(kNewlineMarker, start);
    if (write == std::string::npos) {
        return;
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
}

// Reads a table cell by cell in one pass over its bytes, with the first two stages applied on the
// way: line feeds are dropped, carriage returns and "[Newline]" end rows, and quoted spans (found
// as the quoted-cell stage finds them in the row-break form) split nothing. Most cells are read in
// place; the few whose text differs from their bytes (spans beside other text, breaks or markers
// inside a span, dropped line feeds) are built when asked for.
class CellReader {
public:
    struct Cell {
        enum class Form {
            kPlain,    // the bytes [begin, end) as they stand
            kOneSpan,  // one quoted span and nothing else, with nothing to change inside
            kBuilt,    // anything else, built from its bytes when asked for
        };
        std::size_t begin = 0;
        std::size_t end = 0;
        Form form = Form::kPlain;
        bool bracket = false;  // the cell holds a '[', which may open a marker
        bool rowEnd = false;   // the cell is the last of its row
    };

    explicit CellReader(std::string_view text)
        : text_(text), end_(text.data() + text.size()), noneFrom_(text.size()) {}

    // Reads the next cell; false after the table's last.
    bool Next(Cell& cell) {
        if (next_ > text_.size()) {
            return false;
        }
        spans_.clear();
        cell = Cell{next_, 0, Cell::Form::kPlain, false, false};
        std::size_t at = next_;
        while (true) {
            at = Find(at);
            if (at == text_.size()) {
                EndCell(cell, at, text_.size() + 1, true);
                break;
            }
            const char byte = text_[at];
            if (byte == ',') {
                EndCell(cell, at, at + 1, false);
                break;
            }
            if (byte == '\r') {
                // The line feed of CR LF would only be dropped at the start of the next cell.
                EndCell(cell, at, at + 1 < text_.size() && text_[at + 1] == '\n' ? at + 2 : at + 1, true);
                break;
            }
            if (byte == '\n') {
                if (at == cell.begin) {
                    ++cell.begin;
                } else {
                    cell.form = Cell::Form::kBuilt;
                }
                ++at;
            } else if (byte == '[') {
                if (const std::size_t markerEnd = NewlineMarkerEnd(at)) {
                    EndCell(cell, at, markerEnd, true);
                    break;
                }
                cell.bracket = true;
                ++at;
            } else if (spansOver_) {
                ++at;  // a quote after one that never closed: no span opens any more
            } else {
                bool asItStands = true;
                const std::size_t close = CloseOfSpan(at, asItStands, cell.bracket);
                if (close == std::string_view::npos) {
                    spansOver_ = true;
                    ++at;
                    continue;
                }
                const bool alone = cell.form == Cell::Form::kPlain && at == cell.begin && asItStands;
                cell.form = alone ? Cell::Form::kOneSpan : Cell::Form::kBuilt;
                spans_.push_back({at, close});
                at = close + 1;
            }
        }
        if (cell.form == Cell::Form::kOneSpan && cell.end != spans_.front().close + 1) {
            cell.form = Cell::Form::kBuilt;
        }
        return true;
    }

    // The text of the cell just read as the quoted-cell stage leaves it, where the header's spans
    // keep their commas and row breaks as markers and a data cell's spans have them as they are
    // (as unescaping would make them). A view of the table, or of `scratch` when built.
    std::string_view Text(const Cell& cell, bool header, std::string& scratch) {
        if (cell.form == Cell::Form::kPlain) {
            return {text_.data() + cell.begin, cell.end - cell.begin};
        }
        if (cell.form == Cell::Form::kOneSpan && !header) {
            return {text_.data() + cell.begin + 1, cell.end - cell.begin - 2};
        }
        Build(cell, header, scratch);
        return scratch;
    }

    // Whether the cell just read holds no text at all once its spans are opened.
    bool Empty(const Cell& cell, std::string& scratch) {
        return cell.form == Cell::Form::kPlain
                   ? cell.begin == cell.end
                   : cell.form == Cell::Form::kBuilt && Text(cell, false, scratch).empty();
    }

    // How many of the table's bytes have been read.
    std::size_t Consumed() const { return std::min(next_, text_.size()); }

private:
    struct Span {
        std::size_t open = 0;  // the quotes' positions
        std::size_t close = 0;
    };

    // The first syntax byte at or after `from`, or the text's size. The group of 64 bytes last
    // looked at is kept, so the other syntax bytes in it cost no second look.
    std::size_t Find(std::size_t from) {
        while (from < noneFrom_) {
            if (from < groupStart_ || from - groupStart_ >= 64) {
                std::uint64_t mask = 0;
                const char* group = FindTableSyntaxBytes(text_.data() + from, end_, mask);
                if (group == end_) {
                    noneFrom_ = from;
                    break;
                }
                groupStart_ = static_cast<std::size_t>(group - text_.data());
                groupMask_ = mask;
                from = groupStart_;  // no syntax byte before the group
            }
            if (const std::uint64_t ahead = groupMask_ & (~std::uint64_t{0} << (from - groupStart_))) {
                return groupStart_ + static_cast<std::size_t>(__builtin_ctzll(ahead));
            }
            from = groupStart_ + 64;
        }
        return text_.size();
    }

    void EndCell(Cell& cell, std::size_t end, std::size_t next, bool rowEnd) {
        cell.end = end;
        cell.rowEnd = rowEnd;
        next_ = next;
    }

    // The end of "[Newline]" starting at `at`, which dropped line feeds may split; 0 when there is
    // none.
    std::size_t NewlineMarkerEnd(std::size_t at) const {
        for (const char expected : kNewlineMarker) {
            while (at < text_.size() && text_[at] == '\n') {
                ++at;
            }
            if (at == text_.size() || text_[at] != expected) {
                return 0;
            }
            ++at;
        }
        return at;
    }

    // The quote closing the span that the quote at `open` opens, or npos. In the row-break form a
    // span holds at least one byte; a line feed is none, anything else at least one. So the span
    // closes at the first quote after the first byte that is not a line feed. `asItStands` is
    // cleared when the span's inside differs from its bytes in a data cell: it holds a quote, a
    // line break or a bracket, or starts with a dropped line feed. `bracket` is set when it holds a
    // '['.
    std::size_t CloseOfSpan(std::size_t open, bool& asItStands, bool& bracket) {
        std::size_t first = open + 1;
        while (first < text_.size() && text_[first] == '\n') {
            ++first;
        }
        if (first == text_.size()) {
            return std::string_view::npos;
        }
        asItStands = first == open + 1 && (text_[first] == ',' || !IsTableSyntaxByte(text_[first]));
        bracket = bracket || text_[first] == '[';
        for (std::size_t at = Find(first + 1); at != text_.size(); at = Find(at + 1)) {
            if (text_[at] == '"') {
                return at;
            }
            asItStands = asItStands && text_[at] == ',';
            bracket = bracket || text_[at] == '[';
        }
        return std::string_view::npos;
    }

    // Kept out of line, so that reading the many cells in place stays small.
    [[gnu::noinline]] void Build(const Cell& cell, bool header, std::string& out) {
        out.clear();
        std::size_t done = cell.begin;
        for (const Span& span : spans_) {
            AppendWithoutLineFeeds(text_.substr(done, span.open - done), out);
            // Inside, a quote can only be the first byte of the row-break form.
            const std::string_view inside = text_.substr(span.open + 1, span.close - span.open - 1);
            if (header) {
                inside_.clear();
                AppendRowBreakForm(inside, inside_);
                AppendWithMarkers(std::string_view(inside_).substr(inside_.front() == '"' ? 1 : 0), out);
            } else {
                const std::size_t from = out.size();
                AppendRowBreakForm(inside, out);
                if (out[from] == '"') {
                    out.erase(from, 1);
                }
            }
            done = span.close + 1;
        }
        AppendWithoutLineFeeds(text_.substr(done, cell.end - done), out);
    }

    static void AppendWithoutLineFeeds(std::string_view text, std::string& out) {
        for (std::size_t at = FindByte(text, '\n', 0); at != std::string_view::npos;
             at = FindByte(text, '\n', 0)) {
            out.append(text.substr(0, at));
            text.remove_prefix(at + 1);
        }
        out.append(text);
    }

    std::string_view text_;
    const char* end_;
    std::size_t groupStart_ = std::string_view::npos;  // the group last looked at; npos before the first
    std::uint64_t groupMask_ = 0;                      // its syntax bytes
    std::size_t noneFrom_;                             // no syntax byte from here on
    std::size_t next_ = 0;     // where the next cell starts; past the end after the last
    bool spansOver_ = false;   // a quote never closed, so quotes open no more spans
    std::vector<Span> spans_;  // those of the cell just read
    std::string inside_;       // a header span's row-break form
};
}  // namespace

LocalizatorParser::LocalizatorParser(std::string name, std::string text)
    : name_(std::move(name)), text_(std::make_shared<const std::string>(std::move(text))) {}

std::string LocalizatorParser::ReplaceMarkers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendRowBreakForm(text, out);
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
    const std::string_view text = *text_;
    CellReader reader(text);
    CellReader::Cell cell;

    bool error = false;
    int rowNumber = -1;  // of the last row that is not empty; row 0 is the header
    std::size_t headerCells = 0;
    std::vector<std::string> languages;           // the header's cells from column 2 on
    std::vector<LocalizatorTable*> columnTables;  // the language table of each header column
    std::string keyCell;
    std::string keyText;
    std::string textCell;
    std::string textText;
    // The tables share one set of keys: a row's key is looked up once for all languages.
    const auto keys = std::make_shared<TextKeys>(text_);
    std::string_view key;
    std::uint32_t keyHash = 0;
    std::uint32_t keyNumber = TextIndex::kMissing;  // of the row's key, once a language cell needs it

    const auto readText = [&reader](const CellReader::Cell& read, std::string& cellScratch,
                                    std::string& textScratch) {
        const std::string_view trimmed = TrimWhitespace(reader.Text(read, false, cellScratch));
        // Only a '[' of the table's own can open a marker.
        return read.bracket ? UnescapeCell(trimmed, textScratch) : trimmed;
    };

    for (std::size_t nextColumn = 0; reader.Next(cell);) {
        const std::size_t column = cell.rowEnd ? std::exchange(nextColumn, 0) : nextColumn++;
        const bool header = rowNumber < 0;
        if (header) {
            if (column >= 2) {
                const std::string_view language = TrimWhitespace(reader.Text(cell, true, textCell));
                // The tables keep the table's text and their texts in place where they can.
                if (!result.TryAdd(language, LocalizatorTable(keys)).second) {
                    Log::Error(fmt::format("Localizator Parser error. Duplicated language {} in file {}",
                                           language, name_));
                    error = true;
                }
                languages.emplace_back(language);
            }
        } else if (column == 1) {
            key = readText(cell, keyCell, keyText);
            keyHash = TextIndex::Hash(key);
            keys->Prefetch(keyHash);
            keyNumber = TextIndex::kMissing;
        } else if (column >= 2 && column < headerCells) {
            if (keyNumber == TextIndex::kMissing) {
                keyNumber = keys->FindOrAdd(key, keyHash).first;
            }
            columnTables[column]->TryAddText(keyNumber, readText(cell, textCell, textText));
        }
        if (!cell.rowEnd) {
            continue;
        }

        const std::size_t cells = column + 1;
        if (cells == 1 && reader.Empty(cell, textCell)) {
            continue;  // an empty row, which does not count
        }
        ++rowNumber;
        if (header) {
            // Languages are all in place now, so the tables no longer move.
            headerCells = cells;
            columnTables.assign(cells, nullptr);
            for (std::size_t j = 2; j < cells; ++j) {
                columnTables[j] = result.Find(languages[j - 2]);
            }
            continue;
        }
        if (static_cast<std::size_t>(rowNumber) == kSampleRows) {
            // The rows so far tell about how many the table holds; room for them now spares the
            // keys, their index and the texts a dozen rounds of growing and copying. The guess stays
            // below one key per 16 bytes, so a table that starts with short rows cannot make the
            // index larger than the table itself.
            const std::size_t expected = kSampleRows * text.size() / reader.Consumed();
            const std::size_t expectedKeys = std::min(expected + expected / 8, text.size() / 16);
            keys->Reserve(expectedKeys);
            for (std::size_t j = 2; j < headerCells; ++j) {
                columnTables[j]->Reserve(expectedKeys);
            }
        }
        if (cells < 2) {
            Log::Error(
                fmt::format("Localizator Parser Error. Line {} is empty in file {}", rowNumber, name_));
            error = true;
        } else if (cells > headerCells) {
            Log::Error(
                fmt::format("Localizator parser Error. Line {} contain more localizations columns then "
                            "languages count in file {}",
                            rowNumber, name_));
            error = true;
        } else if (cells < headerCells) {
            Log::Error(
                fmt::format("Localizator Parser Error. Line {} does not contain localizations column for "
                            "languages inf file {}",
                            rowNumber, name_));
            error = true;
        }
    }

    if (rowNumber < 0) {
        Log::Error("Localizator Parser error. not found languages in file " + name_);
        return true;
    }
    return error;
}

}  // namespace game
