#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct Font;

// The vertical measures of a font at a pixel size, in pixels: the baseline lies `ascent` below a
// line's top, glyphs reach `descent` below it, and lines follow each other `lineHeight` apart.
struct FontMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
};

// One line of a broken text: bytes [begin, begin + length) of the UTF-8 string, without the
// newline or the spaces at the break, and its width in pixels.
struct TextLine {
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    float width = 0.0f;
};

// Measures texts for the UI's layout, so that the layout knows how large a text is before anything
// draws it (and a headless run can tell a clipped text). The back end implements it on the same
// font files the renderer draws with; FixedAdvanceTextMeasurer serves tests and headless runs. A null
// font is the default font. Implementations must not allocate once warmed up: the UI measures
// changing texts every frame.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;

    // The advance width in pixels of the text on one line (newlines are not expected).
    virtual float Width(std::string_view utf8, const Font* font, int pixelSize) = 0;
    virtual FontMetrics Metrics(const Font* font, int pixelSize) = 0;

    // Replaces `lines` with the text broken into lines: at every newline, and where maxWidth > 0
    // also before a word that would make the line wider than maxWidth. A word wider than maxWidth
    // on its own is cut between characters. Breaks fall at white space (ICU's notion, which keeps
    // no-break spaces); the white space at a break belongs to no line. The default implementation
    // measures with Width.
    virtual void BreakLines(std::string_view utf8, const Font* font, int pixelSize, float maxWidth,
                            std::vector<TextLine>& lines);
};

// A deterministic measurer: every character (code point) advances advanceEm times the pixel size;
// ascent, descent and line height are fixed fractions of it. Lets tests compute expected sizes by
// hand and lets headless runs lay out without font files.
class FixedAdvanceTextMeasurer final : public TextMeasurer {
public:
    explicit FixedAdvanceTextMeasurer(float advanceEm = 0.5f) : advanceEm_(advanceEm) {}

    float Width(std::string_view utf8, const Font* font, int pixelSize) override;
    FontMetrics Metrics(const Font* font, int pixelSize) override;

    // How many times Width ran, for tests of caching.
    long long widthCalls() const { return widthCalls_; }

private:
    float advanceEm_;
    long long widthCalls_ = 0;
};

// The number of code points in a UTF-8 string (a malformed byte counts as one).
int CountCodePoints(std::string_view utf8);

}  // namespace engine
