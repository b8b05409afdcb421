/*
 * Builds a check box and a badge out of layers. In the check box, a tap on the covering button
 * reaches buttonDidSelected, which goes through setOn, where the state, fill, ring and check mark
 * change together, and then tells the block. The check box needs Make, because its constructor
 * alone creates neither button nor mark. The badge is complete once constructed and its size is
 * fixed by its text.
 */
#include "app/ui/orvi_check_box_view.h"

#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "host/graphics/host_path.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_control.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen.h"

namespace brisel {
namespace {

constexpr double kBadgeHeight = 20;

// Characters, not bytes: "99+" is three, as is a three-letter word in any script.
std::size_t CharacterCount(const std::string& text) {
    // Counts the UTF-8 bytes that are not continuation bytes (binary 10xxxxxx). A two-byte
    // accented letter counts once, but a separate combining mark counts as one more.
    std::size_t count = 0;
    for (const unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace

// Two steps, because setupView takes a weak pointer to the view, which isn't available until a
// shared pointer owns it.
std::shared_ptr<CheckBoxView> CheckBoxView::Make(const host::Rect& frame) {
    auto box = std::make_shared<CheckBoxView>(frame);
    box->setupView();
    return box;
}

CheckBoxView::CheckBoxView(const host::Rect& frame)
    : host::View(frame),
      selectedColor_(lumetta::CommonPalette::blue()),
      deselectedColor_(host::Color::clearColor()) {}

void CheckBoxView::setupView() {
    selectedColor_ = lumetta::CommonPalette::blue();
    deselectedColor_ = host::Color::clearColor();
    checkmark_ = std::make_shared<host::ShapeLayer>();
    // With no fill, only the two strokes of the tick show, not the area between them.
    checkmark_->setFillColor(std::nullopt);
    button_ = std::make_shared<host::Button>(bounds(), host::ButtonType::Custom);
    // The view owns the button and the button holds this handler, so a strong pointer here would
    // form a cycle and neither would be freed.
    std::weak_ptr<host::View> weakSelf = weak_from_this();
    button_->addTarget(
        this,
        [weakSelf](host::Control&, const host::Event*) {
            if (auto self = std::static_pointer_cast<CheckBoxView>(weakSelf.lock()))
                self->buttonDidSelected();
        },
        host::ControlEventTouchUpInside);
    addSubview(button_);
}

void CheckBoxView::buttonDidSelected() {
    // The state changes before the block runs, so a block that asks isOn() gets the same value as
    // its argument.
    setOn(!on_);
    if (block_) block_(on_);
}

void CheckBoxView::setOn(bool on) {
    on_ = on;
    ApplyFill();
    if (rounded_) ApplyRing();
    showCheckMark(on);
}

// Chooses by the current state: a new deselected colour isn't seen while the box is on.
void CheckBoxView::ApplyFill() { setBackgroundColor(on_ ? selectedColor_ : deselectedColor_); }

void CheckBoxView::ApplyRing() {
    layer().setBorderColor(on_ ? host::Color::clearColor()
                               : lumetta::TextPalette::secondary_font_color());
}

void CheckBoxView::showCheckMark(bool show) {
    // There is no mark layer when the view was constructed without Make.
    if (!checkmark_) return;
    if (!show) {
        checkmark_->removeFromSuperlayer();
        setNeedsLayout();
        return;
    }
    checkmark_->removeAllAnimations();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    auto path = std::make_shared<host::Path>();
    // The points are fractions of the size, with y growing downwards. A box 20 by 20 gets (5.6,
    // 10), (8.4, 13.2) and (14.4, 7.2). They are worked out at each showing, so a resized box
    // keeps its old tick until the next one.
    path->moveTo({0.28 * w, 0.5 * h});
    path->lineTo({0.42 * w, 0.66 * h});
    path->lineTo({0.72 * w, 0.36 * h});
    checkmark_->setPath(path);
    checkmark_->setLineCap(host::LineCap::Square);
    checkmark_->setStrokeColor(host::Color::blackColor());
    checkmark_->setLineWidth(1);
    checkmark_->setStrokeEnd(1);
    checkmark_->setFrame(bounds());
    // Adding the layer again puts it last, above the sublayers already there, and showing twice
    // never leaves two copies.
    checkmark_->removeFromSuperlayer();
    layer().addSublayer(checkmark_);
}

void CheckBoxView::setBackGroundColorWhenSelected(const host::Color& color) {
    selectedColor_ = color;
    ApplyFill();
}

void CheckBoxView::setBackGroundColorWhenDeselected(const host::Color& color) {
    deselectedColor_ = color;
    ApplyFill();
}

void CheckBoxView::setRoundedCheckBox(bool rounded) {
    rounded_ = rounded;
    if (!rounded) return;
    // Uses the height at the time of the call, so set the size first. A square frame becomes a
    // circle, a wider one a capsule.
    layer().setCornerRadius(bounds().size.height / 2);
    layer().setBorderWidth(1);
    layer().setBorderColor(lumetta::TextPalette::secondary_font_color());
    layer().setMasksToBounds(true);
}

void CheckBoxView::makeCircular() {
    layer().setCornerRadius(bounds().size.height / 2);
    const host::Rect b = bounds();
    auto ring = std::make_shared<host::View>(
        host::Rect{b.origin.x + 2, b.origin.y + 2, b.size.width - 4, b.size.height - 4});
    ring->layer().setCornerRadius(ring->bounds().size.height / 2);
    ring->layer().setBorderWidth(1);
    ring->layer().setBorderColor(lumetta::TextPalette::secondary_font_color());
    // The ring lies over the button, so it must let taps through.
    ring->setUserInteractionEnabled(false);
    addSubview(ring);
}

void CheckBoxView::traitCollectionDidChange() {
    if (rounded_) ApplyRing();
}

// One character gives 25 points, "99+" gives 35.
double BadgeView::WidthForText(const std::string& text) {
    return 5.0 * static_cast<double>(CharacterCount(text)) + 20.0;
}

BadgeView::BadgeView(const std::string& text)
    : host::View(host::Rect{0, 0, WidthForText(text), kBadgeHeight}) {
    const double w = WidthForText(text);
    const double scale = host::Screen::main().scale();
    const host::Rect capsuleBounds{0, 0, w, kBadgeHeight};
    capsule_ = std::make_shared<host::ShapeLayer>();
    // The radius is half of kBadgeHeight, which makes the ends full half circles; change the two
    // together.
    capsule_->setPath(std::make_shared<host::Path>(host::Path::roundedRect(capsuleBounds, 10)));
    capsule_->setBounds(capsuleBounds);
    // A layer's position is that of its centre by default, hence the halves.
    capsule_->setPosition({w / 2, kBadgeHeight / 2});
    // Layers made by hand don't take on the screen's scale by themselves; without this the text
    // and edges would blur on dense screens.
    capsule_->setContentsScale(scale);
    capsule_->setFillColor(lumetta::Palette::red());
    text_ = std::make_shared<host::TextLayer>();
    text_->setBounds(capsuleBounds);
    text_->setPosition({w / 2, kBadgeHeight / 2});
    text_->setContentsScale(scale);
    text_->fontName = OrviUIFont::systemFontOfSize(16)->name();
    text_->fontSize = 16;
    text_->string = text;
    text_->alignment = host::TextAlignment::Center;
    text_->foregroundColor = host::Color::whiteColor();
    capsule_->addSublayer(text_);
    layer().addSublayer(capsule_);
}

BadgeView::BadgeView(unsigned long number) : BadgeView(std::to_string(number)) {}

}  // namespace brisel
