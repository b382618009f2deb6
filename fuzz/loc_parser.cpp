// libFuzzer target for the localization table parser: any bytes must parse without a crash or a
// sanitizer report, and short inputs must find exactly the quoted spans std::regex finds.
#include "game/localization/LocalizatorParser.h"

#include "engine/log/Log.h"

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace {

void CheckQuotedSpansAgainstRegex(std::string_view text) {
    static const std::regex quoted("\"[\\s\\S]+?\"");
    std::size_t from = 0;
    for (std::cregex_iterator it(text.data(), text.data() + text.size(), quoted), end; it != end; ++it) {
        const auto span = game::LocalizatorParser::FindQuotedSpan(text, from);
        if (!span || span->position != static_cast<std::size_t>(it->position()) ||
            span->length != static_cast<std::size_t>(it->length())) {
            std::abort();
        }
        from = span->position + span->length;
    }
    if (game::LocalizatorParser::FindQuotedSpan(text, from)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool muted = (engine::log::SetStderrEnabled(false), true);
    (void)muted;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string rows = game::LocalizatorParser::ReplaceMarkers(text);
    if (rows.find('\r') != std::string::npos || rows.find("[Newline]") != std::string::npos) {
        std::abort();
    }
    // std::regex recurses per character of a match; keep it to inputs it can take.
    if (rows.size() <= 512) {
        CheckQuotedSpansAgainstRegex(rows);
    }

    game::LocalizatorDictionary result;
    game::LocalizatorParser("fuzz", text).Parse(result);
    return 0;
}
