#pragma once

#include <filesystem>
#include <iosfwd>

namespace tools {

// Writes every key of the preference store at `path` as "key<TAB>type<TAB>value", sorted by key.
// Opens the store read-only (no lock: a running game may hold the profile) and changes nothing.
// Returns 1 (with a message on `diagnostics`) when there is no readable store there, else 0.
int StoreDump(const std::filesystem::path& path, std::ostream& out, std::ostream& diagnostics);

}  // namespace tools
