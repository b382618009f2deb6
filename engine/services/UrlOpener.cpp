/*
 * Checks a web address and hands it to an external opener process without waiting for it. Open
 * validates first, then logs or spawns depending on the mode, and keeps the pid of a started
 * child. Finished children are collected without blocking at the next Open and in the destructor,
 * so an opener that fails after starting is reported only then, when Open has already returned
 * true.
 */
#include "engine/services/UrlOpener.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/log/Log.h"

extern char** environ;

namespace engine {

namespace {

// The prefix must be given in lower case, since only the text's characters are lowered. The size
// check comes first because std::equal would otherwise read past a shorter text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

}  // namespace

std::optional<std::string> WebUrlProblem(std::string_view url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return fmt::format("it holds the byte 0x{:02X}; only printable ASCII without spaces is allowed",
                               byte);
        }
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return std::string("only http and https addresses are opened");
    }
    // The authority runs to the first "/", "?" or "#"; without userinfo its host must not be empty.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The last "@" ends the userinfo, so "user@:80" leaves ":80", whose host is empty.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    // A bracketed IPv6 literal contains colons itself, so it is kept whole instead of being cut at
    // the first one.
    const std::string_view host =
        authority.starts_with('[') ? authority : authority.substr(0, authority.find(':'));
    if (host.empty()) {
        return std::string("the address has no host");
    }
    return std::nullopt;
}

UrlOpener::UrlOpener(Mode mode, std::string opener) : mode_(mode), opener_(std::move(opener)) {}

UrlOpener::~UrlOpener() {
    ReapFinished();
}

bool UrlOpener::Open(std::string_view url) {
    ReapFinished();
    if (const auto problem = WebUrlProblem(url)) {
        log::Error(fmt::format("UrlOpener: refused to open '{}': {}", url, *problem));
        return false;
    }
    if (mode_ == Mode::LogOnly) {
        log::Info(fmt::format("UrlOpener: would open {}", url));
        return true;
    }
    // The spawn call wants writable, null-terminated arguments, and a string_view promises
    // neither, hence the copy.
    std::string address(url);
    char* argv[] = {opener_.data(), address.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted here.
    const int error = posix_spawnp(&child, opener_.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log::Error(
            fmt::format("UrlOpener: cannot start '{}' to open {}: {}", opener_, url, std::strerror(error)));
        return false;
    }
    children_.push_back(child);
    log::Info(fmt::format("UrlOpener: opening {}", url));
    return true;
}

void UrlOpener::ReapFinished() {
    // With WNOHANG, waitpid returns 0 for a child still running, which stays listed. ECHILD means
    // there is no such child left to wait for, so its pid is dropped as well.
    std::erase_if(children_, [this](pid_t child) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            log::Warning(fmt::format("UrlOpener: '{}' failed (wait status {})", opener_, status));
        }
        return done == child || (done < 0 && errno == ECHILD);
    });
}

}  // namespace engine
