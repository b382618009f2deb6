#pragma once

#include <memory>
#include <optional>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Texture;

enum class ImageType {
    Simple,  // the sprite stretched over the rect
    Sliced,  // 9-slice: the sprite's borders keep their size (one image pixel per canvas unit)
    Filled,  // only fillAmount of the rect (and of the sprite) is shown
};
enum class FillMethod { Horizontal, Vertical };
// Which end a fill grows from: the left or bottom (Start), the right or top (End).
enum class FillOrigin { Start, End };

// A rectangle of solid colour, or a sprite (or a picture made at run time) tinted by the colour; a
// picture takes the place of the sprite while it is set. A placeholder image (a sprite
// that could not be found) draws in kPlaceholderColor without a sprite, whatever its settings.
class Image : public Graphic {
public:
    static constexpr Color kPlaceholderColor = {1.0f, 0.0f, 1.0f, 1.0f};

    Image() : Graphic(Color::white()) {}
    explicit Image(Color color) : Graphic(color) {}

    const std::optional<Sprite>& sprite() const { return sprite_; }
    void sprite(std::optional<Sprite> value) { sprite_ = std::move(value); }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    void texture(std::shared_ptr<const Texture> value) { texture_ = std::move(value); }
    ImageType type() const { return type_; }
    void type(ImageType value) { type_ = value; }
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod value) { fillMethod_ = value; }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void fillOrigin(FillOrigin value) { fillOrigin_ = value; }
    float fillAmount() const { return fillAmount_; }
    // Limited to 0 ... 1.
    void fillAmount(float value);
    bool placeholder() const { return placeholder_; }
    void placeholder(bool value) { placeholder_ = value; }

    void Populate(DrawList& out, const GraphicDrawContext& context) const override;

private:
    std::optional<Sprite> sprite_;
    std::shared_ptr<const Texture> texture_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Start;
    float fillAmount_ = 1.0f;
    bool placeholder_ = false;
};

}  // namespace engine
