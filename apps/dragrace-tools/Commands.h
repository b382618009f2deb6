#pragma once

#include <CLI/CLI.hpp>

namespace tools {

// Each subcommand of dragrace-tools lives in its own file and adds itself to the app through one of
// these; when it runs it writes the process's exit status to `exitStatus`.
void AddLocCheck(CLI::App& app, int& exitStatus);
void AddStoreDump(CLI::App& app, int& exitStatus);

}  // namespace tools
