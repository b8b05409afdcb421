#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/ui/host_button.h"

// The round icon button of the route, track, object and community screens:
// the icon sits centred in a filled circle with a 2-point ring, the title is
// centred below it, and the button measures its own size from the icon, the
// title, a gap and padding. Six colour styles come from the design system's
// palette; with the refresh on, a change of appearance takes the colours
// again. The content rectangle the platform passes is ignored: positions are
// measured from the button's top-left corner.
namespace brisel {

class OrviUIRoundButton : public host::Button {
public:
    // The width titles are measured in, and the title box heights: the
    // taller one only with automatic padding and a title over 30 points high.
    static constexpr double kTitleMeasureWidthPt = 76;
    static constexpr double kTitleHeightPt = 26;
    static constexpr double kTallTitleHeightPt = 46;
    static constexpr double kTallTitleThresholdPt = 30;
    static constexpr double kRingWidthPt = 2;

    OrviUIRoundButton();
    explicit OrviUIRoundButton(const host::Rect& frame);

    void setDefaults();
    void setRoundButtonStyle(std::int64_t style);
    std::int64_t buttonStyle() const { return buttonStyle_; }
    // The circle's fill (not stored; the style keeps its own) and, for the
    // six styles, the title colour of the normal state.
    void setButtonBackgroundColor(const host::Color& color);
    void setButtonTintColor(const host::Color& color);
    void addBorder();
    void setRoundedBackground();
    void refreshColorOnTraitCollectionChanges(bool refresh) {
        shouldReloadOnTraitCollectionChanges_ = refresh;
    }
    bool shouldReloadOnTraitCollectionChanges() const {
        return shouldReloadOnTraitCollectionChanges_;
    }
    // Called by the owner when the light or dark appearance changed.
    void traitCollectionDidChange();

    // The style's circle fill and icon tint (the platform's `backgroundColor`
    // and `iconTintColor` of the button).
    host::Color roundBackgroundColor() const { return backgroundColor_; }
    host::Color iconTintColor() const { return iconTintColor_; }

    // Plain accessors; none of them lays the button out again.
    bool applyAutomaticPadding() const { return applyAutomaticPadding_; }
    void setApplyAutomaticPadding(bool apply) { applyAutomaticPadding_ = apply; }
    std::int32_t imageLabelGap() const { return imageLabelGap_; }
    void setImageLabelGap(std::int32_t gap) { imageLabelGap_ = gap; }
    std::int32_t fixedWidth() const { return fixedWidth_; }
    void setFixedWidth(std::int32_t width) { fixedWidth_ = width; }
    host::EdgeInsets padding() const { return padding_; }
    void setPadding(const host::EdgeInsets& padding) { padding_ = padding; }

    // The normal state's title rectangle and image size; false (nothing
    // filled) without an image, and the rectangle untouched without a title.
    bool calcImageAndTitleSize(host::Rect& titleRect, host::Size& imageSize) const;
    // False (size untouched) without an image, or with a title but no image.
    bool calcFitSize(host::Size& size) const;

    host::Rect imageRectForContentRect(const host::Rect& contentRect) const override;
    host::Rect titleRectForContentRect(const host::Rect& contentRect) const override;
    host::Size sizeThatFits(host::Size size) const override;
    host::Size intrinsicContentSize() const override;

    void setImage(host::ImageRef image, std::uint32_t state = host::ControlStateNormal) override;
    void setTitle(std::optional<std::string> title,
                  std::uint32_t state = host::ControlStateNormal) override;
    void setTitleColor(std::optional<host::Color> color,
                       std::uint32_t state = host::ControlStateNormal) override;
    void stateDidChange() override;
    void tintColorDidChange() override;

    // The style table: the circle's fill and the icon's tint (style 0's for
    // any value but 0 to 5).
    static host::Color FillForStyle(std::int64_t style);
    static host::Color TintForStyle(std::int64_t style);

private:
    double ContentWidth(double imageWidth, std::optional<double> titleWidth) const;
    // The host button tints template icons with the title colour on every
    // refresh; the round button's icon keeps its own tint.
    void KeepIconTint();

    host::Color backgroundColor_;
    host::Color iconTintColor_;
    std::int64_t buttonStyle_ = 0;
    bool shouldReloadOnTraitCollectionChanges_ = false;
    bool applyAutomaticPadding_ = false;
    std::int32_t imageLabelGap_ = 0;
    std::int32_t fixedWidth_ = 0;
    host::EdgeInsets padding_;
};

}  // namespace brisel
