#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace host::sim {

// The events of a run as one JSON array, oldest first; every entry carries "t" (game seconds since
// the run started) and "type". Numbers are written in their shortest exact form, so the same run
// gives the same bytes.
class EventLog {
public:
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

    std::string Text() const;
    // Throws std::runtime_error when the file cannot be written.
    void Write(const std::filesystem::path& file) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::string> entries_;
    std::string current_;
};

// A string as a JSON string literal.
std::string JsonString(std::string_view text);

}  // namespace host::sim
