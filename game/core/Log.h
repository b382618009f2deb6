#pragma once

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace game {

// The game's logging front over the engine's log. Errors get the prefix "Error: "; the context (a scene
// object the entry points to, or none) goes to the engine unchanged. The assertion helpers log an error
// and let execution continue. Logging never fails towards its caller. Main-thread only.
class Log {
public:
    using Context = const engine::SceneObject*;

    static void Info(std::string_view message, Context context = nullptr);
    // The message is formatted only when the log would keep it, so a quiet run pays nothing for it.
    template <class... Args>
    static void FormatInfo(fmt::format_string<Args...> format, Args&&... args) {
        if (engine::log::Reads(engine::LogLevel::Info)) {
            Info(fmt::format(format, std::forward<Args>(args)...));
        }
    }
    static void Warning(std::string_view message, Context context = nullptr);
    static void Error(std::string_view message, Context context = nullptr);
    // Writes nothing; the caller has still paid for building the message.
    static void Assertion(std::string_view, Context = nullptr) {}

    // Tool-time and debug-build variants; they write exactly like the plain ones.
    static void EditorInfo(std::string_view message, Context context = nullptr) { Info(message, context); }
    static void EditorWarning(std::string_view message, Context context = nullptr) {
        Warning(message, context);
    }
    static void EditorError(std::string_view message, Context context = nullptr) { Error(message, context); }
    static void EditorAssertion(std::string_view, Context = nullptr) {}
    static void DebugInfo(std::string_view message, Context context = nullptr) { Info(message, context); }
    static void DebugWarning(std::string_view message, Context context = nullptr) {
        Warning(message, context);
    }
    static void DebugError(std::string_view message, Context context = nullptr) { Error(message, context); }
    static void DebugAssertion(std::string_view, Context = nullptr) {}

    static void AssertIfTrue(bool condition, std::string_view message, Context context = nullptr) {
        if (condition) {
            Error(message, context);
        }
    }
    static void AssertIfFalse(bool condition, std::string_view message, Context context = nullptr) {
        if (!condition) {
            Error(message, context);
        }
    }
    // Test the reference itself (a pointer, smart pointer, handle or optional), never whether the engine
    // still considers a scene object alive.
    template <class T>
    static void AssertIfNull(const T& obj, std::string_view message, Context context = nullptr) {
        if (IsNone(obj)) {
            Error(message, context);
        }
    }
    template <class T>
    static void AssertIfNotNull(const T& obj, std::string_view message, Context context = nullptr) {
        if (!IsNone(obj)) {
            Error(message, context);
        }
    }

private:
    template <class T>
    static bool IsNone(const T& obj) {
        if constexpr (requires { obj.has_value(); }) {
            return !obj.has_value();
        } else if constexpr (requires { obj.IsEmpty(); }) {
            // An engine handle compares equal to null once its object is destroyed; the reference
            // itself is what is tested here.
            return obj.IsEmpty();
        } else {
            return obj == nullptr;
        }
    }
};

}  // namespace game
