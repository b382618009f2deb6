/*
 * Writes a JSON array as text, one entry at a time. An entry grows in current_ from Begin through
 * the field calls, and End passes it on whole, to body_ or to the open stream. Separators stand
 * before entries, so the array can be closed after any of them, with count_ choosing both the
 * separator and the ending. StreamTo switches the target from memory to a file, and Finish closes
 * that file and makes End drop what comes later.
 */
#include "host/sim/EventLog.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace host::sim {

namespace {
std::runtime_error CannotWrite(const std::filesystem::path& file) {
    return std::runtime_error(fmt::format("{}: cannot be written", file.string()));
}
// What ends the array: the last entry's line, or nothing for an empty one.
std::string_view Trailer(std::size_t count) {
    return count == 0 ? "]\n" : "\n]\n";
}

void AppendJsonString(fmt::memory_buffer& out, std::string_view text) {
    // Other than ASCII goes through the JSON library, which also refuses broken UTF-8.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        const std::string quoted = nlohmann::json(std::string(text)).dump();
        out.append(quoted.data(), quoted.data() + quoted.size());
        return;
    }
    // The library's escapes: the short ones, \u00xx for the other control characters.
    out.push_back('"');
    // Plain bytes are copied in runs between escapes. For a"b the quote at 1 copies the a, writes
    // the escape and sets run to 2; the append after the loop copies the b.
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text.data() + run, text.data() + i);
        run = i + 1;
        switch (c) {
            case '"':
                out.append(std::string_view("\\\""));
                break;
            case '\\':
                out.append(std::string_view("\\\\"));
                break;
            case '\b':
                out.append(std::string_view("\\b"));
                break;
            case '\f':
                out.append(std::string_view("\\f"));
                break;
            case '\n':
                out.append(std::string_view("\\n"));
                break;
            case '\r':
                out.append(std::string_view("\\r"));
                break;
            case '\t':
                out.append(std::string_view("\\t"));
                break;
            default:
                fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                break;
        }
    }
    out.append(text.data() + run, text.data() + text.size());
    out.push_back('"');
}
}  // namespace

// A short cut for the common case, with fmt as the fallback. 1.23456 scales to 12345.6, rounds to
// 12346 units and prints as 1 and .2346.
void AppendFourDecimals(fmt::memory_buffer& out, double value) {
    // The format rounds the exact binary value. Below 1e8 the scaled product is within 1.2e-4 of
    // the exact one, so away from a tie both round to the same ten-thousandth.
    const double scaled = value * 10000.0;
    // The sign test also sends -0.0 to fmt, which prints its minus. NaN and infinity fail the
    // comparison and go there too.
    if (!std::signbit(value) && scaled < 1e12) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        // Close to a tie the error of the product could tip the rounding the other way, so fmt
        // decides from the unscaled value.
        if (std::fabs(fraction - 0.5) > 1e-3) {
            const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            const fmt::format_int integer(units / 10000);
            out.append(integer.data(), integer.data() + integer.size());
            char decimals[5] = {'.', '0', '0', '0', '0'};
            // Filled from the right over zeros, so a rest of 42 gives .0042. The rest is below
            // 10000, so i stops at the dot at the latest.
            for (std::uint64_t rest = units % 10000, i = 4; rest != 0; rest /= 10, --i) {
                decimals[i] = static_cast<char>('0' + rest % 10);
            }
            out.append(decimals, decimals + 5);
            return;
        }
    }
    fmt::format_to(std::back_inserter(out), "{:.4f}", value);
}

std::string JsonString(std::string_view text) {
    fmt::memory_buffer out;
    AppendJsonString(out, text);
    return fmt::to_string(out);
}

void EventLog::StreamTo(const std::filesystem::path& file) {
    stream_.open(file, std::ios::binary | std::ios::trunc);
    // Entries already held in memory go out first, behind the opening bracket.
    stream_ << '[' << body_;
    if (!stream_) {
        throw CannotWrite(file);
    }
    // Reached only when the file took the text: after a throw body_ is intact and the log still
    // collects in memory.
    body_.clear();
    body_.shrink_to_fit();
    streamFile_ = file;
    streaming_ = true;
}

void EventLog::Finish() {
    if (!streaming_ || finished_) {
        return;
    }
    // Set before the write, so a second Finish does not write the ending again even if this one
    // throws.
    finished_ = true;
    stream_ << Trailer(count_);
    // Closing flushes the buffer, and the stream keeps an earlier failure, so the one test below
    // covers the entries as well as the ending.
    stream_.close();
    if (!stream_) {
        throw CannotWrite(streamFile_);
    }
}

EventLog& EventLog::Begin(double time, std::string_view type) {
    // Also discards an entry that was begun and not ended. The buffer keeps its storage for the
    // next one.
    current_.clear();
    current_.append(std::string_view(count_ == 0 ? "\n  " : ",\n  "));
    current_.append(std::string_view("{\"t\": "));
    AppendFourDecimals(current_, time);
    current_.append(std::string_view(", \"type\": "));
    AppendJsonString(current_, type);
    return *this;
}

void EventLog::Name(std::string_view name) {
    current_.append(std::string_view(", "));
    AppendJsonString(current_, name);
    current_.append(std::string_view(": "));
}

EventLog& EventLog::RawField(std::string_view name, std::string_view json) {
    Name(name);
    // Goes in unchecked, so the caller must pass one complete JSON value.
    current_.append(json);
    return *this;
}

EventLog& EventLog::Field(std::string_view name, int value) {
    Name(name);
    const fmt::format_int digits(value);
    current_.append(digits.data(), digits.data() + digits.size());
    return *this;
}

EventLog& EventLog::Field(std::string_view name, float value) {
    Name(name);
    // Formatted as a float, not widened: 0.1f prints as 0.1, while as a double it would print
    // 0.10000000149011612.
    fmt::format_to(std::back_inserter(current_), "{}", value);
    return *this;
}

EventLog& EventLog::Field(std::string_view name, bool value) {
    return RawField(name, value ? "true" : "false");
}

EventLog& EventLog::Field(std::string_view name, std::string_view value) {
    Name(name);
    AppendJsonString(current_, value);
    return *this;
}

EventLog& EventLog::Field(std::string_view name, engine::Color value) {
    Name(name);
    fmt::format_to(std::back_inserter(current_), "[{}, {}, {}, {}]", value.r, value.g, value.b, value.a);
    return *this;
}

void EventLog::End() {
    if (finished_) {
        return;
    }
    current_.push_back('}');
    // Counted for both targets, as Begin's separator and the Trailer depend on it.
    ++count_;
    if (streaming_) {
        // A failed write shows in Finish.
        stream_.write(current_.data(), static_cast<std::streamsize>(current_.size()));
    } else {
        body_.append(current_.data(), current_.size());
    }
}

std::string EventLog::Text() const {
    std::string text = "[";
    // body_ holds ended entries only, so an entry still being built is not in the text.
    text += body_;
    text += Trailer(count_);
    return text;
}

void EventLog::Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Text();
    if (!out) {
        throw CannotWrite(file);
    }
}

}  // namespace host::sim
