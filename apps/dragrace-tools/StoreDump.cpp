#include "apps/dragrace-tools/StoreDump.h"

#include <iostream>
#include <ostream>
#include <memory>
#include <string>
#include <system_error>

#include "apps/dragrace-tools/Commands.h"
#include "engine/prefs/PreferenceStore.h"

namespace tools {

int StoreDump(const std::filesystem::path& path, std::ostream& out, std::ostream& diagnostics) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        // Opening would create an empty store; a dump only reads what is there.
        diagnostics << path.string() << ": no preference store there\n";
        return 1;
    }
    const engine::PreferenceStore store(path);
    for (const auto& entry : store.Entries()) {
        out << entry.key << '\t' << engine::ToString(entry.type) << '\t' << entry.text << '\n';
    }
    return 0;
}

void AddStoreDump(CLI::App& app, int& exitStatus) {
    auto* command = app.add_subcommand("store-dump", "Print every key and value of the game's preference store");
    auto path = std::make_shared<std::string>(engine::PreferenceStore::DefaultPath("dragrace").string());
    command->add_option("path", *path, "The store's database file")->capture_default_str();
    command->callback([path, &exitStatus] { exitStatus = StoreDump(*path, std::cout, std::cerr); });
}

}  // namespace tools
