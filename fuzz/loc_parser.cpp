// libFuzzer target for the localization table parser: any bytes must parse without a crash or a
// sanitizer report, read exactly as the stage-by-stage reading of the format does, and find
// exactly the quoted spans std::regex finds.
#include "game/localization/LocalizatorParser.h"

#include "engine/log/Log.h"
#include "tests/game/localization/StagedTableReader.h"

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckQuotedSpansAgainstRegex(std::string_view text) {
    static const std::regex quoted("\"[\\s\\S]+?\"");
    std::size_t from = 0;
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), quoted), end; it != end; ++it) {
        const auto span = game::LocalizatorParser::FindQuotedSpan(text, from);
        Check(span && span->position == static_cast<std::size_t>(it->position()) &&
              span->length == static_cast<std::size_t>(it->length()));
        from = span->position + span->length;
    }
    Check(!game::LocalizatorParser::FindQuotedSpan(text, from));
}

void CheckAgainstStagedReading(const std::string& text, const game::LocalizatorDictionary& result,
                               const engine::CaptureLogSink& log) {
    const game::reference::StagedResult staged = game::reference::ReadStaged(text, "fuzz");
    const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
    Check(errors.size() == staged.errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        Check(errors[i] == "Error: " + staged.errors[i]);
    }
    Check(result == staged.result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string rows = game::LocalizatorParser::ReplaceMarkers(text);
    Check(rows.find('\r') == std::string::npos && rows.find("[Newline]") == std::string::npos);
    // std::regex recurses per character of a match; keep it to inputs it can take.
    if (rows.size() <= 512) {
        CheckQuotedSpansAgainstRegex(rows);
    }

    engine::CaptureLogSink log;
    game::LocalizatorDictionary result;
    const bool error = game::LocalizatorParser("fuzz", text).Parse(result);
    Check(error == (log.Count(engine::LogLevel::Error) > 0));
    CheckAgainstStagedReading(text, result, log);
    return 0;
}
