#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

// One entry of the engine's log. The context is the scene object the entry points to; its name is
// copied so the entry stays readable after the object is gone.
struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
    const SceneObject* context = nullptr;
    std::string contextName;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// The engine's log: every entry goes to each registered sink, and to standard error unless muted.
// Main-thread only, like the rest of the engine; the stderr sink itself is safe from any thread.
namespace log {
void Write(LogLevel level, std::string_view text, const SceneObject* context = nullptr);
inline void Info(std::string_view text, const SceneObject* context = nullptr) {
    Write(LogLevel::Info, text, context);
}
inline void Warning(std::string_view text, const SceneObject* context = nullptr) {
    Write(LogLevel::Warning, text, context);
}
inline void Error(std::string_view text, const SceneObject* context = nullptr) {
    Write(LogLevel::Error, text, context);
}

// Whether an entry of the level would reach anyone (a sink or standard error), so that a caller can
// skip building a text nobody reads.
bool Reads(LogLevel level);

void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);
// Standard error gets only entries at or above this level; Warning by default, Info for verbose apps.
void SetStderrLevel(LogLevel minimum);
void SetStderrEnabled(bool enabled);
}  // namespace log

// Keeps every entry written while it lives; for tests. Registers itself on construction.
class CaptureLogSink final : public LogSink {
public:
    explicit CaptureLogSink(bool muteStderr = true);
    ~CaptureLogSink() override;
    CaptureLogSink(const CaptureLogSink&) = delete;
    CaptureLogSink& operator=(const CaptureLogSink&) = delete;

    void Write(const LogEntry& entry) override { entries_.push_back(entry); }

    const std::vector<LogEntry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    // Number of entries of the level whose text contains the fragment (all texts when empty).
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const;
    // The texts of one level, oldest first.
    std::vector<std::string> Texts(LogLevel level) const;

private:
    std::vector<LogEntry> entries_;
    bool restoreStderr_ = false;
};

}  // namespace engine
