/*
 * Reads a comma-separated table into one key-to-text table per language, together with the error
 * messages it would give. ReadStaged has the parser replace markers and quoted cells first, then
 * splits the text into rows and cells, and trims and unescapes each cell. The rows and cells are
 * views into one local string, and only copies reach the result. A faulty row adds an error
 * without stopping the rest; only a table without rows ends the reading early.
 */
#pragma once

// The table format read literally, stage by stage, each stage building its whole text: slow, but
// plainly the format's definition. The parser reads the same tables in fewer passes; tests and the
// fuzz target compare the two.

#include "game/localization/LocalizatorDictionary.h"
#include "game/localization/LocalizatorParser.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include <string_view>
#include <vector>

namespace game::reference {

struct StagedResult {
    LocalizatorDictionary result;
    std::vector<std::string> errors;  // the messages, without the log's prefix
};

// Keeps empty parts, so n separators give n + 1 parts: "a,,b" gives "a", "" and "b", and empty
// text gives one empty part. The parts point into the given text, which must outlive them.
inline std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// ICU's UTF-8 macros cast in C style.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"

// Decodes the whole cell, so trailing white space is found from the front.
inline std::string_view TrimUnicode(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // Start of the first character that is not white space, or -1 while there is none; end is the
    // offset just past the last one. For " ab " they become 1 and 3.
    std::int32_t first = -1;
    std::int32_t end = 0;
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t at = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes. They count as content, so they are
        // kept and not trimmed.
        if (c < 0 || !u_isUWhiteSpace(c)) {
            if (first < 0) {
                first = at;
            }
            end = i;
        }
    }
    return first < 0 ? std::string_view() : text.substr(first, end - first);
}

#pragma GCC diagnostic pop

inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // Goes on after the inserted text, so a replacement is not searched again. An empty search
    // text would match at every position and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

inline StagedResult ReadStaged(std::string_view table, const std::string& name) {
    StagedResult staged;
    const std::string text = LocalizatorParser::ReplaceQuotedCells(LocalizatorParser::ReplaceMarkers(table));
    std::vector<std::string_view> rows;
    for (std::string_view row : SplitAt(text, '\n')) {
        // Empty rows go before rows are numbered, so line numbers in the errors count non-empty
        // rows, with the header as 0.
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        staged.errors.push_back("Localizator Parser error. not found languages in file " + name);
        return staged;
    }
    const std::vector<std::string_view> header = SplitAt(rows[0], ',');
    // Languages start at column 2. Column 1 holds the key, and column 0 is not read.
    for (std::size_t j = 2; j < header.size(); ++j) {
        const std::string_view language = TrimUnicode(header[j]);
        if (!staged.result.TryAdd(language, LocalizatorTable()).second) {
            staged.errors.push_back(
                fmt::format("Localizator Parser error. Duplicated language {} in file {}", language, name));
        }
    }
    const auto unescape = [](std::string_view cell) {
        // Trimming comes first, so a line break written as [newline] at the edge of a cell
        // survives.
        return ReplaceAll(ReplaceAll(std::string(TrimUnicode(cell)), "[comma]", ","), "[newline]", "\n");
    };
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string_view> cells = SplitAt(rows[r], ',');
        if (cells.size() < 2) {
            staged.errors.push_back(fmt::format("Localizator Parser Error. Line {} is empty in file {}", r, name));
            continue;
        }
        if (cells.size() > header.size()) {
            staged.errors.push_back(fmt::format(
                "Localizator parser Error. Line {} contain more localizations columns then languages count in file {}",
                r, name));
        } else if (cells.size() < header.size()) {
            staged.errors.push_back(fmt::format(
                "Localizator Parser Error. Line {} does not contain localizations column for languages inf file {}",
                r, name));
        }
        const std::string key = unescape(cells[1]);
        // A row of the wrong length is still read as far as both sides reach: with 4 header cells
        // and 3 row cells, only column 2 is stored.
        for (std::size_t j = 2; j < std::min(cells.size(), header.size()); ++j) {
            // Find cannot return null here, since the header loop added every language. Columns
            // with the same language share one table, where the first text for a key stays.
            staged.result.Find(TrimUnicode(header[j]))->TryAdd(key, unescape(cells[j]));
        }
    }
    return staged;
}

}  // namespace game::reference
