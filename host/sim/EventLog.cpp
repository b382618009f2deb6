#include "host/sim/EventLog.h"

#include <fmt/format.h>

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
}  // namespace

std::string JsonString(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

void EventLog::StreamTo(const std::filesystem::path& file) {
    stream_.open(file, std::ios::binary | std::ios::trunc);
    stream_ << '[' << body_;
    if (!stream_) {
        throw CannotWrite(file);
    }
    body_.clear();
    body_.shrink_to_fit();
    streamFile_ = file;
    streaming_ = true;
}

void EventLog::Finish() {
    if (!streaming_ || finished_) {
        return;
    }
    finished_ = true;
    stream_ << Trailer(count_);
    stream_.close();
    if (!stream_) {
        throw CannotWrite(streamFile_);
    }
}

EventLog& EventLog::Begin(double time, std::string_view type) {
    current_.assign(count_ == 0 ? "\n  " : ",\n  ");
    fmt::format_to(std::back_inserter(current_), "{{\"t\": {:.4f}, \"type\": {}", time, JsonString(type));
    return *this;
}

EventLog& EventLog::RawField(std::string_view name, std::string_view json) {
    fmt::format_to(std::back_inserter(current_), ", {}: {}", JsonString(name), json);
    return *this;
}

EventLog& EventLog::Field(std::string_view name, int value) {
    fmt::format_to(std::back_inserter(current_), ", {}: {}", JsonString(name), value);
    return *this;
}

EventLog& EventLog::Field(std::string_view name, float value) {
    fmt::format_to(std::back_inserter(current_), ", {}: {}", JsonString(name), value);
    return *this;
}

EventLog& EventLog::Field(std::string_view name, bool value) {
    return RawField(name, value ? "true" : "false");
}

EventLog& EventLog::Field(std::string_view name, std::string_view value) {
    return RawField(name, JsonString(value));
}

EventLog& EventLog::Field(std::string_view name, engine::Color value) {
    fmt::format_to(std::back_inserter(current_), ", {}: [{}, {}, {}, {}]", JsonString(name), value.r, value.g,
                   value.b, value.a);
    return *this;
}

void EventLog::End() {
    if (finished_) {
        return;
    }
    current_ += '}';
    ++count_;
    if (streaming_) {
        // A failed write shows in Finish.
        stream_.write(current_.data(), static_cast<std::streamsize>(current_.size()));
    } else {
        body_ += current_;
    }
}

std::string EventLog::Text() const {
    std::string text = "[";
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
