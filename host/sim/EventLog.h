#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/math/Color.h"

namespace host::sim {

// The events of a run as one JSON array, oldest first; every entry carries "t" (game seconds since
// the run started) and "type". Numbers are written in their shortest exact form, so the same run
// gives the same bytes.
//
// The array is kept in memory (Text), or streamed to a file entry by entry as the run goes, so a
// long run's memory does not grow with its events; the file is complete JSON once Finish has
// written its end. A run that fails before leaves it without the closing bracket.
class EventLog {
public:
    // Streams the array to `file` from here on (call it before the first entry). Throws
    // std::runtime_error when the file cannot be written.
    void StreamTo(const std::filesystem::path& file);
    // Ends the streamed array and closes its file; later entries are dropped. Throws
    // std::runtime_error when the file could not be written.
    void Finish();

    // Starts an entry; add fields with the Field calls, then End.
    EventLog& Begin(double time, std::string_view type);
    EventLog& Field(std::string_view name, int value);
    EventLog& Field(std::string_view name, float value);
    EventLog& Field(std::string_view name, bool value);
    EventLog& Field(std::string_view name, std::string_view value);
    EventLog& Field(std::string_view name, const char* value) { return Field(name, std::string_view(value)); }
    EventLog& Field(std::string_view name, engine::Color value);
    // A value already written as JSON.
    EventLog& RawField(std::string_view name, std::string_view json);
    void End();

    // The whole array, when kept in memory.
    std::string Text() const;
    // Writes the array kept in memory. Throws std::runtime_error when the file cannot be written.
    void Write(const std::filesystem::path& file) const;
    std::size_t size() const { return count_; }

private:
    std::string body_;  // the entries kept in memory, each with the separator before it
    // Writes `, "name": ` for the field that follows.
    void Name(std::string_view name);

    fmt::memory_buffer current_;  // the entry being written, with its separator
    std::size_t count_ = 0;
    std::ofstream stream_;
    std::filesystem::path streamFile_;
    bool streaming_ = false;
    bool finished_ = false;
};

// A string as a JSON string literal.
std::string JsonString(std::string_view text);
// A number with four decimals, as fmt's "{:.4f}" writes it (event times).
void AppendFourDecimals(fmt::memory_buffer& out, double value);

}  // namespace host::sim
