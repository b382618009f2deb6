/*
 * Fans each log entry out to standard error and to the registered sinks, with the settings and the
 * sink list kept in one shared state object. Write first checks whether anyone listens, then
 * builds the entry once and hands that same object to each reader. CaptureLogSink uses the same
 * path: its constructor can mute standard error and registers the sink, and its destructor undoes
 * what the constructor did.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

// Names of scene objects are read through this hook so the log does not depend on the scene module.
std::string SceneObjectNameForLog(const SceneObject* object);

namespace {

struct LogState {
    // Borrowed pointers in registration order; a sink must be removed before it is destroyed.
    std::vector<LogSink*> sinks;
    LogLevel stderrLevel = LogLevel::Warning;
    bool stderrEnabled = true;
    // Guards the printing only, not the sink list or the two settings.
    std::mutex stderrMutex;
};

LogState& State() {
    // Built on the first call, so logging from another file's static initializer does not depend
    // on initialization order.
    static LogState state;
    return state;
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

namespace log {

bool Reads(LogLevel level) {
    const auto& state = State();
    // Has to match the test in Write. With no sinks and the default settings, Info gives false and
    // Warning true.
    return !state.sinks.empty() || (state.stderrEnabled && level >= state.stderrLevel);
}

void Write(LogLevel level, std::string_view text, const SceneObject* context) {
    auto& state = State();
    const bool toStderr = state.stderrEnabled && level >= state.stderrLevel;
    if (!toStderr && state.sinks.empty()) {
        return;  // no one reads it: the entry is not even made
    }
    LogEntry entry{level, std::string(text), context,
                   context ? SceneObjectNameForLog(context) : std::string()};
    if (toStderr) {
        // Released before the sinks run, so a sink that logs again does not deadlock on this
        // non-recursive mutex.
        std::lock_guard lock(state.stderrMutex);
        if (entry.contextName.empty()) {
            std::fprintf(stderr, "[%s] %s\n", ToString(level).data(), entry.text.c_str());
        } else {
            std::fprintf(stderr, "[%s] %s (%s)\n", ToString(level).data(), entry.text.c_str(),
                         entry.contextName.c_str());
        }
    }
    // A sink may remove itself while writing; walk a copy.
    const auto sinks = state.sinks;
    // A sink that another one removes during this walk is still called, so it must stay alive
    // until the walk ends.
    for (LogSink* sink : sinks) {
        sink->Write(entry);
    }
}

void AddSink(LogSink* sink) {
    auto& sinks = State().sinks;
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) {
        sinks.push_back(sink);
    }
}

void RemoveSink(LogSink* sink) {
    std::erase(State().sinks, sink);
}

void SetStderrLevel(LogLevel minimum) {
    State().stderrLevel = minimum;
}

void SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}

}  // namespace log

CaptureLogSink::CaptureLogSink(bool muteStderr) {
    // Only a mute made here is undone later. With two nested captures the inner one finds standard
    // error already off and leaves it off for the outer one.
    if (muteStderr && State().stderrEnabled) {
        log::SetStderrEnabled(false);
        restoreStderr_ = true;
    }
    log::AddSink(this);
}

CaptureLogSink::~CaptureLogSink() {
    log::RemoveSink(this);
    if (restoreStderr_) {
        log::SetStderrEnabled(true);
    }
}

int CaptureLogSink::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    }));
}

bool CaptureLogSink::Contains(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

std::vector<std::string> CaptureLogSink::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const auto& e : entries_) {
        if (e.level == level) {
            texts.push_back(e.text);
        }
    }
    return texts;
}

}  // namespace engine
