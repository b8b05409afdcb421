/*
 * Lays out a row of buttons as one control and keeps a single one of them looking selected. The
 * factories store titles, icons, font and sizing mode, then call prepareSegmentedControl, which
 * discards the old buttons and builds new ones from those fields. A tap goes through buttonPressed
 * to selectSegmentAtIndex, which swaps the background pieces and stores the index, and then to the
 * target's action. A button's tag is its position in the row, and selection relies on that.
 * Changes to the stored titles or icons show only after another build.
 */
#include "app/ui/orvi_segmented_control.h"

#include <cmath>

#include "app/ui/orvi_control_artwork.h"
#include "app/ui/orvi_small_views.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_global_context.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// The piece stretched from its left cap; the column after the cap is the one
// repeated, as the platform's left-cap stretching does.
host::ImageRef Stretched(const host::ImageRef& image, double leftCap) {
    // A missing picture stays null, so callers can pass artwork on without checking it.
    if (!image) return nullptr;
    const double width = image->size().width;
    // The right cap takes whatever the left cap and one column leave: a piece 20 wide with a left
    // cap of 6 gets a right cap of 13. The lower bound of 0 keeps the inset from going negative
    // when the piece is narrower than the cap plus one.
    return image->withCapInsets({0, leftCap, 0, std::max(0.0, width - leftCap - 1)});
}

// Used both for the sum in initWithFrame and for each segment's own width, so the two measure a
// title alike.
float TitleWidth(const std::string& title, const host::FontRef& font) {
    return static_cast<float>(OrviSizeWithFont(title, font).width);
}

}  // namespace

double OrviSegmentedControl::SidePadding() { return IsIPad() ? 14 : 7; }

OrviSegmentedControl::OrviSegmentedControl(const host::Rect& frame) : host::View(frame) {}

// Shared ownership is needed before the segments are built, because their tap handlers take
// weak_from_this, which is still empty inside a constructor. That is why the factories build and
// the constructor does not.
std::shared_ptr<OrviSegmentedControl> OrviSegmentedControl::Make(const host::Rect& frame) {
    return std::make_shared<OrviSegmentedControl>(frame);
}

std::shared_ptr<OrviSegmentedControl> OrviSegmentedControl::initWithAllFrame(
    const host::Rect& frame, host::FontRef font, std::vector<std::string> titles) {
    auto control = Make(frame);
    control->border_ = true;
    control->titles_ = std::move(titles);
    control->font_ = std::move(font);
    control->allFrame_ = true;
    control->prepareSegmentedControl();
    return control;
}

std::shared_ptr<OrviSegmentedControl> OrviSegmentedControl::initWithFrame(
    const host::Rect& frame, host::FontRef font, std::vector<std::string> titles) {
    // Sums in single precision, as the product keeps them.
    float width = 0;
    // Two titles 40 and 50 wide with a padding of 7 give 90 + 2 * 2 * 7 = 118. The width of the
    // passed frame is ignored; only its origin and height count.
    for (const std::string& title : titles) width += TitleWidth(title, font);
    width += static_cast<float>(titles.size()) * 2.0f * static_cast<float>(SidePadding());
    auto control = Make({frame.origin, {width, frame.height()}});
    control->border_ = true;
    control->titles_ = std::move(titles);
    control->font_ = std::move(font);
    control->allFrame_ = false;
    control->prepareSegmentedControl();
    return control;
}

std::shared_ptr<OrviSegmentedControl> OrviSegmentedControl::initWithFrame(
    const host::Rect& frame, host::FontRef font, std::vector<std::string> titles, bool border) {
    // Unlike the form without a border flag, this one ends in the all-frame mode: the given width
    // is kept and shared out among the segments.
    return initWithFrame(frame, std::move(font), std::move(titles), {}, border);
}

std::shared_ptr<OrviSegmentedControl> OrviSegmentedControl::initWithFrame(
    const host::Rect& frame, host::FontRef font, std::vector<std::string> titles,
    std::vector<host::ImageRef> icons, bool border) {
    auto control = Make(frame);
    control->border_ = border;
    control->titles_ = std::move(titles);
    control->icons_ = std::move(icons);
    control->font_ = std::move(font);
    control->allFrame_ = true;
    control->prepareSegmentedControl();
    return control;
}

std::shared_ptr<OrviSegmentedControl> OrviSegmentedControl::initWithHeight(
    double height, host::FontRef font, std::vector<std::string> titles,
    std::vector<host::ImageRef> icons, bool border) {
    // The width of 1 is only a placeholder; prepareSegmentedControl replaces it with the sum of
    // the segment widths.
    auto control = Make({0, 0, 1, height});
    control->border_ = border;
    control->titles_ = std::move(titles);
    control->icons_ = std::move(icons);
    control->font_ = std::move(font);
    control->allFrame_ = false;
    control->prepareSegmentedControl();
    return control;
}

OrviSegmentedControl::Position OrviSegmentedControl::PositionOf(std::size_t index,
                                                                std::size_t count) {
    // The first test wins for a lone segment, which therefore gets the left piece.
    if (index == 0) return Position::First;
    if (index + 1 == count) return Position::Last;
    return Position::Other;
}

// Also undoes ApplySelectedPieces, by putting the inactive piece back into the normal state.
void OrviSegmentedControl::ApplyNormalPieces(host::Button& segment, Position position) {
    switch (position) {
        case Position::First:
            segment.setBackgroundImage(Stretched(inactiveImageLeft_, 6), host::ControlStateNormal);
            segment.setBackgroundImage(Stretched(selectedImageLeft_, 9),
                                       host::ControlStateSelected);
            break;
        case Position::Last:
            segment.setBackgroundImage(Stretched(inactiveImageRight_, 3), host::ControlStateNormal);
            segment.setBackgroundImage(Stretched(selectedImageRight_, 6),
                                       host::ControlStateSelected);
            break;
        case Position::Other:
            segment.setBackgroundImage(Stretched(inactiveImageCenter_, 9),
                                       host::ControlStateNormal);
            segment.setBackgroundImage(Stretched(selectedImageCenter_, 4),
                                       host::ControlStateSelected);
            break;
    }
}

// Puts the selected piece into both states, so the chosen segment keeps its look whichever of the
// two the button draws. The caps still differ by state and match those in ApplyNormalPieces;
// change them together.
void OrviSegmentedControl::ApplySelectedPieces(host::Button& segment, Position position) {
    const host::ImageRef& piece = position == Position::First  ? selectedImageLeft_
                                  : position == Position::Last ? selectedImageRight_
                                                               : selectedImageCenter_;
    const double normalCap = position == Position::First ? 6 : position == Position::Last ? 3 : 9;
    const double selectedCap = position == Position::First ? 9 : position == Position::Last ? 6 : 4;
    segment.setBackgroundImage(Stretched(piece, normalCap), host::ControlStateNormal);
    segment.setBackgroundImage(Stretched(piece, selectedCap), host::ControlStateSelected);
}

void OrviSegmentedControl::prepareSegmentedControl() {
    // The buttons must leave the view tree as well as the vector, or a rebuild would stack new
    // segments over the old ones.
    for (const std::shared_ptr<host::Button>& old : buttons_) old->removeFromSuperview();
    buttons_.clear();
    selectedImageCenter_ = ControlArtwork("00607_segmented_control_center_selected");
    inactiveImageCenter_ = ControlArtwork("00607_segmented_control_center_enabled");
    selectedImageLeft_ = ControlArtwork("00609_segmented_control_left_selected");
    inactiveImageLeft_ = ControlArtwork("00609_segmented_control_left_enabled");
    selectedImageRight_ = ControlArtwork("00608_segmented_control_right_selected");
    inactiveImageRight_ = ControlArtwork("00608_segmented_control_right_enabled");

    const std::size_t n = titles_.size();
    const double padding = SidePadding();
    // The segments leave the same margin above and below: a control 44 high gets segments 30 high,
    // starting at 7.
    const double height = bounds().height() - 2 * kSegmentTopPt;
    double x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        auto segment = std::make_shared<host::Button>(host::ButtonType::Custom);
        segment->setExclusiveTouch(true);
        buttons_.push_back(segment);
        if (allFrame_) {
            segment->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                         host::AutoresizingFlexibleLeftMargin |
                                         host::AutoresizingFlexibleRightMargin);
        }
        // The icon list may be shorter than the titles; the segments past its end get none.
        const host::ImageRef icon = i < icons_.size() ? icons_[i] : nullptr;
        double width = 0;
        if (allFrame_) {
            // Rounded to whole points: a width of 100 over 3 segments gives 33 each.
            width = std::round(static_cast<float>(bounds().width()) / static_cast<float>(n));
        } else {
            // An icon 20 wide, a title of 40 and a padding of 7 make a segment 74 wide.
            width = (icon ? icon->size().width : 0) + TitleWidth(titles_[i], font_) + 2 * padding;
        }
        segment->setFrame({x, kSegmentTopPt, width, height});
        ApplyNormalPieces(*segment, PositionOf(i, n));
        segment->setTitle(titles_[i]);
        host::Label& label = segment->titleLabel();
        label.setFont(font_);
        label.setNumberOfLines(1);
        // An equal share of the width may be narrower than the title, so the text shrinks before
        // it is clipped.
        label.setAdjustsFontSizeToFitWidth(true);
        label.setLineBreakMode(host::LineBreakMode::Clip);
        label.setTextAlignment(host::TextAlignment::Center);
        segment->setTitleColor(host::Color::whiteColor(), host::ControlStateSelected);
        segment->setTitleColor(lumetta::TextPalette::primary_font_color(),
                               host::ControlStateNormal);
        segment->setTitleEdgeInsets({0, kTitleInsetPt, 0, kTitleInsetPt});
        if (icon) {
            segment->setImage(icon, host::ControlStateNormal);
            segment->setImageEdgeInsets({0, 0, 0, kTitleInsetPt});
        }
        // The control owns the button and the button owns this handler, so a strong capture would
        // keep all of them alive for good.
        std::weak_ptr<host::View> weakSelf = weak_from_this();
        segment->addTarget(
            this,
            [weakSelf](host::Control& sender, const host::Event*) {
                if (auto self = std::static_pointer_cast<OrviSegmentedControl>(weakSelf.lock())) {
                    self->buttonPressed(static_cast<host::Button&>(sender));
                }
            },
            host::ControlEventTouchUpInside);
        segment->setTag(static_cast<std::int64_t>(i));
        addSubview(segment);
        x += width;
    }
    // Runs after the loop because x is the full width only then; without titles the control
    // becomes 0 wide.
    if (!allFrame_) {
        host::Rect f = frame();
        f.size.width = x;
        setFrame(f);
    }
    layer().setShouldRasterize(true);
    // The cached bitmap has to match the screen's scale, or the text and edges would look blurred.
    layer().setRasterizationScale(DEVICE_SCREEN_SCALE_APP);
}

// Clears the other segments before checking the index. An index outside the row matches no tag, so
// all of them are cleared and the stored index stays. The action is not run from here, so
// selecting in code does not notify the target.
bool OrviSegmentedControl::selectSegmentAtIndex(std::int64_t index) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        host::Button& segment = *buttons_[i];
        if (segment.tag() == index) continue;
        segment.setSelected(false);
        segment.setUserInteractionEnabled(true);
        ApplyNormalPieces(segment, PositionOf(i, buttons_.size()));
    }
    if (index < 0 || buttons_.empty() || index >= static_cast<std::int64_t>(buttons_.size())) {
        return false;
    }
    host::Button& chosen = *buttons_[static_cast<std::size_t>(index)];
    chosen.setSelected(true);
    selectedSegmentIndex_ = chosen.tag();
    ApplySelectedPieces(chosen, PositionOf(static_cast<std::size_t>(index), buttons_.size()));
    // Lifts the chosen segment above its sibling views, so its edges are not covered by its
    // neighbours.
    bringSubviewToFront(&chosen);
    return true;
}

// Replaces any earlier pair. The target is held weakly, so the caller must keep it alive for the
// action to run.
void OrviSegmentedControl::addTarget(std::weak_ptr<const void> target, Action action) {
    target_ = std::move(target);
    action_ = std::move(action);
}

// Tapping the segment that is already selected runs the action again. The selection is updated
// first, so the action reads the new index from the control.
void OrviSegmentedControl::buttonPressed(const host::Button& segment) {
    if (!selectSegmentAtIndex(segment.tag())) return;
    auto self = shared_from_this();  // the action may drop the control's last owner
    if (std::shared_ptr<const void> target = target_.lock(); target && action_) action_(*this);
}

void OrviSegmentedControl::setEnabled(bool enabled, std::uint64_t index) {
    // The index is unsigned, so a negative value passed in turns into a huge one and is ignored
    // here too.
    if (index >= buttons_.size()) return;
    buttons_[index]->setEnabled(enabled);
}

void OrviSegmentedControl::addBorderWidth(double width, double cornerRadius) {
    if (buttons_.empty()) return;
    const host::Rect b = bounds();
    // The frame surrounds the segments, not the whole control: with bounds of 200 by 44 and a
    // width of 1 it is at -1, 6 and measures 202 by 32.
    borderView_ = std::make_shared<host::View>(
        host::Rect{-width, kSegmentTopPt - width, b.width() + 2 * width,
                   (b.height() - 2 * kSegmentTopPt) + 2 * width});
    // The border view lies over the segments and would otherwise take their touches.
    borderView_->setUserInteractionEnabled(false);
    borderView_->setAutoresizingMask(autoresizingMask());
    host::Layer& layer = borderView_->layer();
    layer.setBorderWidth(width);
    layer.setBorderColor(lumetta::TextPalette::primary_font_color());
    layer.setCornerRadius(cornerRadius);
    borderView_->setClipsToBounds(true);
    addSubview(borderView_);
    // The border reaches past the control's sides by its own width and would be cut off there.
    setClipsToBounds(false);
}

void OrviSegmentedControl::customizeAppearanceWithParameters(const Appearance& parameters) {
    // Stored as well as applied to the labels, so a later rebuild measures and draws with the new
    // font. The present segments keep their widths.
    if (parameters.font) font_ = parameters.font;
    for (const std::shared_ptr<host::Button>& segment : buttons_) {
        host::Label& label = segment->titleLabel();
        if (parameters.textLines) label.setNumberOfLines(*parameters.textLines);
        if (parameters.font) label.setFont(parameters.font);
        if (parameters.shrinkFont) label.setAdjustsFontSizeToFitWidth(*parameters.shrinkFont);
    }
    if (parameters.defaultSegment) {
        for (const std::shared_ptr<host::Button>& segment : buttons_) {
            const bool chosen = segment->tag() == *parameters.defaultSegment;
            segment->setSelected(chosen);
            if (!chosen) segment->setUserInteractionEnabled(true);
        }
        // Stored even when no tag matches, in which case no segment is left selected.
        selectedSegmentIndex_ = *parameters.defaultSegment;
    }
}

void OrviSegmentedControl::loadNewTabs(std::vector<std::string> titles,
                                       std::optional<std::vector<host::ImageRef>> icons) {
    titles_ = std::move(titles);
    // Without a new list the earlier icons stay and go with the new titles by position.
    if (icons) icons_ = std::move(*icons);
}

// The rebuild loads the artwork again and leaves no segment selected, so selecting has to come
// second. With fewer titles than the stored index needs, none is selected. If nothing had been
// chosen yet, the initial index 0 now shows as selected.
void OrviSegmentedControl::traitCollectionDidChange() {
    prepareSegmentedControl();
    selectSegmentAtIndex(selectedSegmentIndex_);
}

}  // namespace brisel
