#pragma once

#include "game/localization/LocalizatorDictionary.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Reads one localization table: comma-separated UTF-8 text, rows ended by CR or CR LF (or the marker
// "[Newline]"), a header row naming one language per column from column 2 on, then one row per text
// key (column 1) with its text in each language's column. Double quotes enclose cells that hold
// commas or line breaks. A broken table is read as far as it can be; every fault is logged.
class LocalizatorParser {
public:
    LocalizatorParser(std::string name, std::string text);

    // Stage 1: line feeds are dropped, then carriage returns and "[Newline]" become row breaks (LF).
    static std::string ReplaceMarkers(std::string_view text);

    // Where a quoted span starts and how long it is, quotes included.
    struct QuotedSpan {
        std::size_t position = 0;
        std::size_t length = 0;
    };
    // The first quoted span at or after `from`: a double quote, at least one byte of anything, and the
    // nearest double quote after that (the regular expression "[\s\S]+?" between quotes, without
    // its backtracking).
    static std::optional<QuotedSpan> FindQuotedSpan(std::string_view text, std::size_t from);

    // Stage 2: every quoted span, found left to right without overlaps, loses its quotes and has its
    // commas and row breaks written as the markers "[comma]" and "[newline]", so the later splits at
    // commas and row breaks leave it whole.
    static std::string ReplaceQuotedCells(std::string_view text);

    // Fills a new, empty `result` from the table and returns true when at least one error was logged.
    // The result holds whatever could be read, errors or not.
    bool Parse(LocalizatorDictionary& result) const;

private:
    std::string name_;
    std::shared_ptr<const std::string> text_;  // shared with the tables read from it
};

}  // namespace game
