#include "host/sim/EventLog.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace host::sim {

std::string JsonString(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

EventLog& EventLog::Begin(double time, std::string_view type) {
    current_ = fmt::format("{{\"t\": {:.4f}, \"type\": {}", time, JsonString(type));
    return *this;
}

EventLog& EventLog::RawField(std::string_view name, std::string_view json) {
    fmt::format_to(std::back_inserter(current_), ", {}: {}", JsonString(name), json);
    return *this;
}

EventLog& EventLog::Field(std::string_view name, int value) {
    return RawField(name, fmt::format("{}", value));
}

EventLog& EventLog::Field(std::string_view name, float value) {
    return RawField(name, fmt::format("{}", value));
}

EventLog& EventLog::Field(std::string_view name, bool value) {
    return RawField(name, value ? "true" : "false");
}

EventLog& EventLog::Field(std::string_view name, std::string_view value) {
    return RawField(name, JsonString(value));
}

EventLog& EventLog::Field(std::string_view name, engine::Color value) {
    return RawField(name, fmt::format("[{}, {}, {}, {}]", value.r, value.g, value.b, value.a));
}

void EventLog::End() {
    current_ += "}";
    entries_.push_back(std::move(current_));
    current_.clear();
}

std::string EventLog::Text() const {
    std::string text = "[";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        text += i == 0 ? "\n  " : ",\n  ";
        text += entries_[i];
    }
    text += entries_.empty() ? "]\n" : "\n]\n";
    return text;
}

void EventLog::Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Text();
    if (!out) {
        throw std::runtime_error(fmt::format("{}: cannot be written", file.string()));
    }
}

}  // namespace host::sim
