#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/graphics/host_image.h"
#include "host/text/host_attributed_string.h"
#include "host/ui/host_control.h"

// A button: a control with a title, an image and a background image per
// state (normal, highlighted, disabled, selected and their combinations); a
// state without its own value shows the normal one. The image sits left of
// the title, both centred in the bounds inside the content insets. While a
// finger holds it (highlighted), a button whose highlighted state has no
// background or image of its own draws the ones it shows darkened, so that
// every press is seen.

namespace host {

class Label;
class ImageView;

enum class ButtonType { Custom = 0, System = 1 };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::System);
    explicit Button(const Rect& frame, ButtonType type = ButtonType::System);

    ButtonType buttonType() const { return type_; }

    // The per-state setters are virtual so that a styled button can lock
    // parts of its look; the getters are not.
    virtual void setTitle(std::optional<std::string> title,
                          std::uint32_t state = ControlStateNormal);
    std::optional<std::string> title(std::uint32_t state = ControlStateNormal) const;
    // A title with its own fonts and colours; where a state has one (or falls
    // back to one) it is shown instead of the plain title and title colour.
    virtual void setAttributedTitle(std::optional<AttributedString> title,
                                    std::uint32_t state = ControlStateNormal);
    std::optional<AttributedString> attributedTitle(std::uint32_t state = ControlStateNormal) const;
    // A system button's titles are in the tint colour unless set.
    virtual void setTitleColor(std::optional<Color> color,
                               std::uint32_t state = ControlStateNormal);
    Color titleColor(std::uint32_t state = ControlStateNormal) const;
    // Whether a title colour was set for the state or the state it falls back to.
    bool hasTitleColor(std::uint32_t state = ControlStateNormal) const;
    virtual void setImage(ImageRef image, std::uint32_t state = ControlStateNormal);
    ImageRef image(std::uint32_t state = ControlStateNormal) const;
    virtual void setBackgroundImage(ImageRef image, std::uint32_t state = ControlStateNormal);
    ImageRef backgroundImage(std::uint32_t state = ControlStateNormal) const;
    // The colour of the title's shadow (none: no shadow), drawn one point
    // below the title.
    virtual void setTitleShadowColor(std::optional<Color> color,
                                     std::uint32_t state = ControlStateNormal);
    std::optional<Color> titleShadowColor(std::uint32_t state = ControlStateNormal) const;

    // The values for the current state.
    std::string currentTitle() const { return title(state()).value_or(""); }
    std::optional<AttributedString> currentAttributedTitle() const {
        return attributedTitle(state());
    }
    ImageRef currentImage() const { return image(state()); }
    ImageRef currentBackgroundImage() const { return backgroundImage(state()); }

    Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView() const { return *imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // Whether a press darkens a background and image the highlighted state
    // does not set itself (on unless switched off).
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    // Whether the press is drawn darkened now.
    bool drawsPressedDarkened() const;
    // The black drawn over the background and image while pressed.
    static constexpr double kPressedDarkening = 0.35;

    // The whole press, for code that acts as the user (a touch down and an
    // up inside); nothing when disabled.
    void simulateTap();

    // Where the content, the image and the title go for the bounds; a
    // subclass may place them itself, and the layout follows its answers.
    // The defaults: the bounds inside the content insets; the image left of
    // the title, both centred in the content rectangle with their own insets.
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;

    void stateDidChange() override;
    void tintColorDidChange() override;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<std::uint32_t, T>& values, std::uint32_t state);
    void refresh();
    Size contentSize() const;

    ButtonType type_;
    std::map<std::uint32_t, std::string> titles_;
    std::map<std::uint32_t, AttributedString> attributedTitles_;
    std::map<std::uint32_t, Color> titleColors_;
    std::map<std::uint32_t, ImageRef> images_;
    std::map<std::uint32_t, ImageRef> backgrounds_;
    std::map<std::uint32_t, Color> titleShadowColors_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace host
