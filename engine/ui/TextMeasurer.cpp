#include "engine/ui/TextMeasurer.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace engine {

namespace {

struct CodePoint {
    UChar32 value;
    std::uint32_t begin;
    std::uint32_t end;
};

CodePoint Next(std::string_view text, std::uint32_t at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    auto i = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    return {c, at, static_cast<std::uint32_t>(i)};
}

bool IsBreakSpace(UChar32 c) {
    return c != '\n' && c >= 0 && u_isWhitespace(c);
}

// Greedy breaking of one paragraph (no newline inside) starting at byte offset `offset`.
void BreakParagraph(TextMeasurer& measurer, std::string_view text, std::uint32_t offset, const Font* font,
                    int pixelSize, float maxWidth, std::vector<TextLine>& lines) {
    const auto width = [&](std::uint32_t begin, std::uint32_t end) {
        return measurer.Width(text.substr(begin, end - begin), font, pixelSize);
    };
    const auto size = static_cast<std::uint32_t>(text.size());
    const std::size_t firstLine = lines.size();
    std::uint32_t lineBegin = offset;
    std::uint32_t lineEnd = offset;  // end of the last word placed on the line
    bool lineHasWord = false;
    std::uint32_t i = offset;
    while (true) {
        // Skip the white space before the next word; at a line's start it belongs to no line.
        std::uint32_t wordBegin = i;
        while (wordBegin < size && IsBreakSpace(Next(text, wordBegin).value)) {
            wordBegin = Next(text, wordBegin).end;
        }
        if (!lineHasWord) {
            lineBegin = wordBegin;
            lineEnd = wordBegin;
        }
        if (wordBegin >= size) {
            break;
        }
        std::uint32_t wordEnd = wordBegin;
        while (wordEnd < size && !IsBreakSpace(Next(text, wordEnd).value)) {
            wordEnd = Next(text, wordEnd).end;
        }
        if (maxWidth <= 0.0f || width(lineBegin, wordEnd) <= maxWidth) {
            lineEnd = wordEnd;
            lineHasWord = true;
            i = wordEnd;
            continue;
        }
        if (lineHasWord) {
            lines.push_back({lineBegin, lineEnd - lineBegin, width(lineBegin, lineEnd)});
            lineHasWord = false;
            i = wordBegin;
            continue;
        }
        // A word too wide for a line of its own: cut it after the last character that fits (at
        // least one character per line, so that breaking always ends).
        std::uint32_t cut = Next(text, wordBegin).end;
        while (cut < wordEnd) {
            const std::uint32_t next = Next(text, cut).end;
            if (width(wordBegin, next) > maxWidth) {
                break;
            }
            cut = next;
        }
        lines.push_back({wordBegin, cut - wordBegin, width(wordBegin, cut)});
        i = cut;
    }
    // An empty paragraph is still a line; a paragraph whose last word was cut has no rest.
    if (lineHasWord || lines.size() == firstLine) {
        lines.push_back({lineBegin, lineEnd - lineBegin, lineHasWord ? width(lineBegin, lineEnd) : 0.0f});
    }
}

}  // namespace

void TextMeasurer::BreakLines(std::string_view utf8, const Font* font, int pixelSize, float maxWidth,
                              std::vector<TextLine>& lines) {
    lines.clear();
    std::uint32_t begin = 0;
    while (true) {
        const std::size_t newline = utf8.find('\n', begin);
        const std::string_view paragraph =
            utf8.substr(0, newline == std::string_view::npos ? utf8.size() : newline);
        if (maxWidth <= 0.0f) {
            // Only newlines break: each paragraph is one line, kept whole.
            const auto end = static_cast<std::uint32_t>(paragraph.size());
            lines.push_back({begin, end - begin, Width(paragraph.substr(begin), font, pixelSize)});
        } else {
            BreakParagraph(*this, paragraph, begin, font, pixelSize, maxWidth, lines);
        }
        if (newline == std::string_view::npos) {
            break;
        }
        begin = static_cast<std::uint32_t>(newline + 1);
    }
}

int CountCodePoints(std::string_view utf8) {
    int count = 0;
    for (std::uint32_t i = 0; i < utf8.size(); i = Next(utf8, i).end) {
        ++count;
    }
    return count;
}

float FixedAdvanceTextMeasurer::Width(std::string_view utf8, const Font* /*font*/, int pixelSize) {
    ++widthCalls_;
    return static_cast<float>(CountCodePoints(utf8)) * advanceEm_ * static_cast<float>(pixelSize);
}

FontMetrics FixedAdvanceTextMeasurer::Metrics(const Font* /*font*/, int pixelSize) {
    const auto size = static_cast<float>(pixelSize);
    return {0.8f * size, 0.2f * size, 1.2f * size};
}

}  // namespace engine
