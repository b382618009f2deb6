#include "engine/resources/Resources.h"

#include <fmt/format.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/util/StreamBytes.h"

namespace engine {

namespace {

// What the data folder resolves to, and the answers of Find for it.
struct ResourceState {
    std::optional<std::filesystem::path> explicitFolder;
    // DRAGRACE_ASSETS as last read, and whether it was set.
    std::string environment;
    bool environmentSet = false;
    // The installed or build folder, looked for once (it stays for the run).
    std::optional<std::filesystem::path> foundFolder;
    std::filesystem::path current;
    bool resolved = false;
    std::uint64_t generation = 0;
    // Find's answers by resource path and extensions, for `current`.
    std::map<std::string, std::optional<std::filesystem::path>, std::less<>> found;
    std::string key;  // reused for the lookups, so a repeated Find allocates nothing for its key
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// Steps 3 and 4 of the search: the installed data beside the executable, else the build's.
std::filesystem::path FindPackedFolder() {
#ifdef DRAGRACE_INSTALLED_DATA
    const std::filesystem::path installed = (ExecutableFolder() / DRAGRACE_INSTALLED_DATA).lexically_normal();
#else
    const std::filesystem::path installed = (ExecutableFolder() / "../share/dragrace").lexically_normal();
#endif
    if (IsDirectory(installed)) {
        return installed;
    }
#ifdef DRAGRACE_DATA_DIR
    if (std::filesystem::path build = DRAGRACE_DATA_DIR; IsDirectory(build)) {
        return build;
    }
#endif
    return installed;
}

// The data folder now; a different one than last time forgets Find's answers.
const std::filesystem::path& CurrentFolder() {
    ResourceState& state = State();
    const char* env = std::getenv("DRAGRACE_ASSETS");
    const bool envSet = env != nullptr && *env != '\0';
    if (envSet != state.environmentSet || (envSet && state.environment != env)) {
        state.environmentSet = envSet;
        state.environment = envSet ? env : "";
        state.resolved = false;
    }
    if (state.resolved) {
        return state.current;
    }
    std::filesystem::path folder;
    if (state.explicitFolder) {
        folder = *state.explicitFolder;
    } else if (envSet) {
        folder = state.environment;
    } else {
        if (!state.foundFolder) {
            state.foundFolder = FindPackedFolder();
        }
        folder = *state.foundFolder;
    }
    state.resolved = true;
    if (folder != state.current || state.generation == 0) {
        state.current = std::move(folder);
        state.found.clear();
        ++state.generation;
    }
    return state.current;
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// A resource path stays inside the data folder: relative, without "..".
bool IsInsideDataFolder(const std::filesystem::path& relative) {
    if (relative.empty() || relative.has_root_path()) {
        return false;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

bool IsValidUtf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

}  // namespace

void Resources::SetDataFolder(std::filesystem::path folder) {
    ResourceState& state = State();
    if (folder.empty()) {
        state.explicitFolder.reset();
    } else {
        state.explicitFolder = std::move(folder);
    }
    state.resolved = false;
    state.foundFolder.reset();
    // Setting the folder again (even the same one) starts afresh: its files may have changed.
    state.found.clear();
    ++state.generation;
}

std::filesystem::path Resources::DataFolder() {
    return CurrentFolder();
}

std::uint64_t Resources::generation() {
    CurrentFolder();
    return State().generation;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath,
                                                     std::span<const std::string_view> extensions) {
    const std::filesystem::path& folder = CurrentFolder();
    ResourceState& state = State();
    state.key.assign(resourcePath);
    for (const auto extension : extensions) {
        state.key += '\0';
        state.key += extension;
    }
    if (const auto known = state.found.find(state.key); known != state.found.end()) {
        return known->second;
    }
    // Only paths inside the data folder are remembered, so each bad one is logged.
    const std::filesystem::path relative(resourcePath);
    if (!IsInsideDataFolder(relative)) {
        log::Error(
            fmt::format("Resources: '{}' is not a resource path inside the data folder", resourcePath));
        return std::nullopt;
    }
    std::optional<std::filesystem::path>& found = state.found[state.key];
    const auto base = folder / relative;
    if (IsFile(base)) {
        found = base;
        return found;
    }
    for (const auto extension : extensions) {
        auto candidate = base;
        candidate += extension;
        if (!IsFile(candidate)) {
            continue;
        }
        if (found) {
            log::Warning(fmt::format("Resources: '{}' names both '{}' and '{}'; using the first",
                                     resourcePath, found->string(), candidate.string()));
            break;
        }
        found = std::move(candidate);
    }
    return found;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    const auto file = Find(resourcePath, kTextExtensions);
    if (!file) {
        return std::nullopt;
    }
    return LoadTextFile(*file);
}

std::optional<std::string> Resources::LoadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (!in.is_open() || !ReadAll(in, text)) {
        log::Error(fmt::format("Resources: cannot read '{}'", file.string()));
        return std::nullopt;
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    if (!IsValidUtf8(text)) {
        log::Warning(fmt::format("Resources: '{}' is not valid UTF-8", file.string()));
    }
    return text;
}

}  // namespace engine
