#include "engine/resources/Resources.h"

#include <fmt/format.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {

std::optional<std::filesystem::path>& ExplicitFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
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
    if (folder.empty()) {
        ExplicitFolder().reset();
    } else {
        ExplicitFolder() = std::move(folder);
    }
}

std::filesystem::path Resources::DataFolder() {
    if (ExplicitFolder()) {
        return *ExplicitFolder();
    }
    if (const char* env = std::getenv("DRAGRACE_ASSETS"); env && *env) {
        return env;
    }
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

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath,
                                                     std::span<const std::string_view> extensions) {
    const std::filesystem::path relative(resourcePath);
    if (!IsInsideDataFolder(relative)) {
        log::Error(
            fmt::format("Resources: '{}' is not a resource path inside the data folder", resourcePath));
        return std::nullopt;
    }
    const auto base = DataFolder() / relative;
    if (IsFile(base)) {
        return base;
    }
    std::optional<std::filesystem::path> found;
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
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad() || !in.is_open()) {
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
