/*
 * Prints a preference store as tab-separated lines, one for each entry, and adds that as a
 * subcommand. A store that cannot be opened or read becomes one line of diagnostics and status 1;
 * other exceptions pass through to the caller.
 */
#include "apps/dragrace-tools/StoreDump.h"

#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "apps/dragrace-tools/Commands.h"
#include "engine/prefs/PreferenceStore.h"

namespace tools {

int StoreDump(const std::filesystem::path& path, std::ostream& out, std::ostream& diagnostics) {
    try {
        // Read-only: no lock, so a running game keeps its profile, and nothing is created or changed.
        const engine::PreferenceStore store(path, engine::PreferenceStore::OpenMode::ReadOnly);
        for (const auto& entry : store.Entries()) {
            out << entry.key << '\t' << engine::ToString(entry.type) << '\t' << entry.text << '\n';
        }
    } catch (const engine::StoreError& error) {
        diagnostics << path.string() << ": " << error.reason() << '\n';
        return 1;
    }
    return 0;
}

void AddStoreDump(CLI::App& app, int& exitStatus) {
    auto* command =
        app.add_subcommand("store-dump", "Print every key and value of the game's preference store");
    // The default is put in before parsing, so leaving the argument out dumps the game's own
    // store. The string is shared with the callback, which runs after this function has returned.
    auto path = std::make_shared<std::string>(engine::PreferenceStore::DefaultPath("dragrace").string());
    command->add_option("path", *path, "The store's database file")->capture_default_str();
    command->callback([path, &exitStatus] { exitStatus = StoreDump(*path, std::cout, std::cerr); });
}

}  // namespace tools
