#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The data folder packed with the game and the files in it, reached by resource path: a path
// relative to the data folder with "/" separators and usually without an extension
// ("Localizator/Menus", "niknames").
//
// The data folder is, first found wins:
//   1. the folder given to SetDataFolder (the apps' command-line option),
//   2. the DRAGRACE_ASSETS environment variable,
//   3. "../share/dragrace" from the running executable's folder (an installed game), when it exists,
//   4. the data folder of the build tree the program was built in, when it exists.
// The source tree's assets are never read directly: the build copies them into its data folder.
// The folders of 3 and 4 are looked for once (again after SetDataFolder); SetDataFolder and a change of the
// environment variable apply at once.
//
// Every answer of Find (a file, or none) is kept until the data folder is set or changes: a file added to or
// removed from the data folder while the program runs is not seen. The data folder is the game's
// packed data, which does not change under a running game. Main thread only.
class Resources {
public:
    // An empty path drops an earlier choice.
    static void SetDataFolder(std::filesystem::path folder);
    static std::filesystem::path DataFolder();
    // Counts the changes of the data folder: what was read from an earlier folder is stale once it
    // differs. Caches of what is read from the data folder compare it.
    static std::uint64_t generation();

    // The file a resource path names: the path as given when it names a file, otherwise the path with
    // each of the extensions in order. Absent (nullopt) when none exists. A path that is absolute or
    // climbs out of the data folder ("..") names nothing and is logged as an error.
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath,
                                                     std::span<const std::string_view> extensions);

    // Extensions tried for text assets, in order, after the name as given.
    static constexpr std::array<std::string_view, 3> kTextExtensions = {".txt", ".csv", ".json"};

    // A text asset's bytes (UTF-8; a leading byte-order mark is dropped), or nullopt when it is absent
    // or cannot be read (the latter logged). Text that is not valid UTF-8 is returned with a warning.
    static std::optional<std::string> LoadText(std::string_view resourcePath);
    // The same for a file named by its path, as LoadText reads the file it finds (for tools that
    // check a file the way the game will read it).
    static std::optional<std::string> LoadTextFile(const std::filesystem::path& file);
};

}  // namespace engine
