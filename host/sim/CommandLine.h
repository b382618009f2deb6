#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/sim/GameRun.h"

namespace host::sim {

// Checks of the simulator's command-line values. A refusal quotes at most kMaxQuoted characters of
// what was given, so a hostile argument or input line cannot flood the terminal.
inline constexpr std::size_t kMaxQuoted = 80;

// `text` in double quotes, cut after kMaxQuoted characters (whole UTF-8 sequences, "..." marking the
// cut), with control characters and bytes that are not UTF-8 written as \xNN.
std::string Quote(std::string_view text);
// A message with every word (a run without spaces) longer than kMaxQuoted cut the same way, for the
// messages of the command-line parser, which quote what they refuse in full.
std::string ShortenWords(std::string_view message);

// "bot", "bot:SKILL" (a finite skill from 0 to 1) or "bot:GRADE" (every shift aimed at that grade) into
// the options. Returns what is wrong, or nullopt.
std::optional<std::string> ParsePlayer(std::string_view text, GameRunOptions& options);
// A seed: decimal digits only, at most 2^64 - 1. Returns nullopt for anything else.
std::optional<std::uint64_t> ParseSeed(std::string_view text);
// Why `file` cannot be written as the run's output, or nullopt. Leaves the file system as it was: a
// missing file is created and removed again, an existing one is opened for writing but not changed.
std::optional<std::string> CheckOutputFile(const std::filesystem::path& file);

}  // namespace host::sim
