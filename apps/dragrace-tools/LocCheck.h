#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// Reads each localization table as the game reads it (a file by its path, or a resource path such as
// "Localizator/Menus" found in the data folder) and parses it with the game's parser, merging them in
// the given order, as the game does. What the game would report while reading a table (text that is
// not UTF-8) is an error of the check too. Every parser message goes to `diagnostics` as "TABLE:ROW: message"
// (no row for a table without rows). Then either the summary (per language the number of keys and the keys
// missing compared with the first language) or, with `json`, the merged tables as JSON go to `out`. Returns
// the exit status: 1 when a table could not be read or any error was reported, else 0.
int LocCheck(const std::vector<std::string>& tables, bool json, std::ostream& out, std::ostream& diagnostics);

}  // namespace tools
