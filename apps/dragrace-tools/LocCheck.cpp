/*
 * Checks localization tables by running them through the game's own reader and parser and telling
 * what the merged result holds. For each table LocCheck loads the text, captures what is logged
 * meanwhile, parses it and joins the result to the dictionary gathered so far; after the last one
 * it writes a summary or JSON. Problems go to one stream and results to another, so the results
 * can be redirected on their own. A bad table marks the check as failed but does not stop the
 * tables after it.
 */
#include "apps/dragrace-tools/LocCheck.h"

#include "apps/dragrace-tools/Commands.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "game/localization/DictionaryBuilder.h"
#include "game/localization/LocalizatorParser.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace tools {

namespace {

// The table's text exactly as the game reads it (a leading byte-order mark dropped, text that is not
// UTF-8 reported): a file by its path, or a resource path ("Localizator/Menus") found in the data
// folder by the game's own rule.
std::optional<std::string> LoadTable(const std::string& table) {
    const std::filesystem::path path(table);
    std::error_code error;
    // A file on disk wins over a resource path spelled the same. The overload with an error code
    // makes a failing lookup count as "not a file" instead of throwing.
    if (std::filesystem::is_regular_file(path, error)) {
        return engine::Resources::LoadTextFile(path);
    }
    // An absolute path can't name a resource, so it ends here as unreadable; a relative one such
    // as "Localizator/Menus" gets its second chance in the data folder.
    return path.is_absolute() ? std::nullopt : engine::Resources::LoadText(table);
}

// The row a parser message names: "Line N" in row messages, the header for a duplicated language,
// none when the table has no rows.
std::optional<std::string> RowOf(std::string_view message) {
    constexpr std::string_view kLine = "Line ";
    if (const std::size_t at = message.find(kLine); at != std::string_view::npos) {
        std::size_t end = at + kLine.size();
        // The cast is needed because std::isdigit is undefined for negative values, and a byte of
        // UTF-8 text can be negative as a plain char.
        while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) {
            ++end;
        }
        return std::string(message.substr(at + kLine.size(), end - at - kLine.size()));
    }
    if (message.find("Duplicated language") != std::string_view::npos) {
        return "0";
    }
    return std::nullopt;
}

// The first language is the yardstick, so the comparison goes one way. If it has keys A, B and C
// and another has A, C and D, the other is listed with 3 keys and B missing, while D is not
// mentioned. Compared with itself, the first language misses nothing.
void WriteSummary(const game::LocalizatorDictionary& merged, std::ostream& out) {
    if (merged.empty()) {
        out << "no languages\n";
        return;
    }
    const auto& [firstLanguage, firstTable] = *merged.begin();
    for (const auto& [language, table] : merged) {
        out << language << ": " << table.size() << " keys";
        std::vector<std::string_view> missing;
        for (const auto& entry : firstTable) {
            if (!table.Contains(entry.first)) {
                missing.push_back(entry.first);
            }
        }
        if (!missing.empty()) {
            out << ", " << missing.size() << " missing compared with " << firstLanguage << ":";
            for (std::string_view key : missing) {
                out << ' ' << key;
            }
        }
        out << '\n';
    }
}

void WriteJson(const game::LocalizatorDictionary& merged, std::ostream& out) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [language, table] : merged) {
        // The ordered JSON type keeps the order of insertion, so languages and keys come out as
        // the dictionary yields them. The reference is taken afresh for each language, as adding
        // another one may move the stored elements.
        nlohmann::ordered_json& texts = json[language] = nlohmann::ordered_json::object();
        for (const auto [key, text] : table) {
            texts[std::string(key)] = std::string(text);
        }
    }
    // A table is outside input: bytes that are not UTF-8 show as replacement characters.
    out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace

int LocCheck(const std::vector<std::string>& tables, bool json, std::ostream& out,
             std::ostream& diagnostics) {
    bool failed = false;
    game::LocalizatorDictionary merged;
    for (const std::string& path : tables) {
        // Declared outside the inner block because that block ends the first capture before the
        // parser's own capture begins; the two kinds of message are handled differently.
        std::optional<std::string> text;
        {
            // What the game would log while reading the table fails the check as well.
            engine::CaptureLogSink capture;
            text = LoadTable(path);
            for (const engine::LogEntry& entry : capture.entries()) {
                diagnostics << path << ": " << entry.text << '\n';
                failed = true;
            }
        }
        if (!text) {
            diagnostics << path << ": cannot read the table\n";
            failed = true;
            continue;
        }
        engine::CaptureLogSink capture;
        game::LocalizatorDictionary result;
        // Parse returns true when it met an error. Its messages are printed below but don't set
        // the failure themselves, unlike those captured while loading.
        failed |= game::LocalizatorParser(path, std::move(*text)).Parse(result);
        for (const engine::LogEntry& entry : capture.entries()) {
            const std::optional<std::string> row = RowOf(entry.text);
            diagnostics << path << ':' << (row ? *row + ":" : "") << ' ' << entry.text << '\n';
        }
        // Done even after a parse error, so whatever the parser put into result still shows in the
        // output.
        merged = game::DictionaryBuilder::ConcatDictionary(merged, result);
    }
    if (json) {
        WriteJson(merged, out);
    } else {
        WriteSummary(merged, out);
    }
    return failed ? 1 : 0;
}

void AddLocCheck(CLI::App& app, int& exitStatus) {
    // The parsed values live on the heap because the parser fills them and runs the callback after
    // this function has returned. The callback shares their ownership, while exitStatus is held by
    // reference and must outlive the parsing.
    auto tables = std::make_shared<std::vector<std::string>>();
    auto json = std::make_shared<bool>(false);
    CLI::App* command = app.add_subcommand(
        "loc-check", "Parse localization tables, print every parser message and a per-language summary");
    command
        ->add_option("TABLE", *tables,
                     "Localization tables, merged in this order: files, or resource paths as the game names "
                     "them (Localizator/Menus), found in the data folder as the game finds them")
        ->required();
    command->add_flag("--json", *json, "Print the merged tables as JSON instead of the summary");
    command->callback(
        [tables, json, &exitStatus] { exitStatus = LocCheck(*tables, *json, std::cout, std::cerr); });
}

}  // namespace tools
