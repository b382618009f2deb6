#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// Parses each localization table with the game's parser and merges them in the given order, as the
// game does. Every parser message goes to `diagnostics` as "TABLE:ROW: message" (no row for a table
// without rows). Then either the summary (per language the number of keys and the keys missing
// compared with the first language) or, with `json`, the merged tables as JSON go to `out`.
// Returns the exit status: 1 when a table could not be read or any error was reported, else 0.
int LocCheck(const std::vector<std::string>& tables, bool json, std::ostream& out, std::ostream& diagnostics);

}  // namespace tools
