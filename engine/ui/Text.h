#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Font.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

// A text element: what a label shows, in which font and colour. Renderers draw the texts of enabled
// components on active objects; without a font they use their default one.
class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void text(std::string value) { text_ = std::move(value); }

    const std::optional<Font>& font() const { return font_; }
    void font(std::optional<Font> value) { font_ = std::move(value); }

    Color color() const { return color_; }
    void color(Color value) { color_ = value; }

private:
    std::string text_;
    std::optional<Font> font_;
    Color color_ = Color::black();
};

}  // namespace engine
