#pragma once

#include <sys/types.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Why a text is not a web address we hand to the browser, or nullopt when it is one: an absolute
// http or https URL with a host, made of printable ASCII only (no spaces or control characters;
// anything else must be percent-encoded).
std::optional<std::string> WebUrlProblem(std::string_view url);

// Opens web addresses in the user's browser through the system's opener program (xdg-open), started
// directly with the address as its one argument (no shell). Headless runs only log the address.
class UrlOpener {
public:
    enum class Mode { Launch, LogOnly };

    explicit UrlOpener(Mode mode = Mode::LogOnly, std::string opener = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Returns whether the address was handed on (or, headless, logged). An address that is not a web
    // URL is refused with an error in the log; so is an opener that cannot be started.
    bool Open(std::string_view url);

    Mode mode() const { return mode_; }
    void mode(Mode value) { mode_ = value; }
    // The opener: a program name looked up in PATH, or a path.
    const std::string& opener() const { return opener_; }
    void opener(std::string value) { opener_ = std::move(value); }

private:
    void ReapFinished();

    Mode mode_;
    std::string opener_;
    std::vector<pid_t> children_;  // openers started and not yet reaped
};

}  // namespace engine
