// dragrace-tools: command-line helpers for the game's designers.
#include "apps/dragrace-tools/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Designer tools for the drag-race game's data"};
    // Exactly one subcommand must be given, and its callback sets exitStatus while CLI11_PARSE
    // runs.
    app.require_subcommand(1);
    int exitStatus = 0;
    tools::AddLocCheck(app, exitStatus);
    tools::AddStoreDump(app, exitStatus);
    CLI11_PARSE(app, argc, argv);
    return exitStatus;
}
