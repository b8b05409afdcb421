#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/view/host_color.h"
#include "host/view/host_view.h"

// Two small views of the settings rows and menus: a tappable check box
// (filled square or circle with a drawn check mark when on) and a red
// capsule badge with a short white text, sized to the text.
namespace host {
class Button;
class ShapeLayer;
class TextLayer;
}  // namespace host

namespace brisel {

class CheckBoxView : public host::View {
public:
    // Made with its check-mark layer and the button that covers it.
    static std::shared_ptr<CheckBoxView> Make(const host::Rect& frame);
    explicit CheckBoxView(const host::Rect& frame);

    bool isOn() const { return on_; }
    // Changes the look only; the block hears taps, not this.
    void setOn(bool on);
    // A tap: the opposite state, then the block with it.
    void buttonDidSelected();
    void showCheckMark(bool show);

    // Store the fill and show the current state's at once.
    void setBackGroundColorWhenSelected(const host::Color& color);
    void setBackGroundColorWhenDeselected(const host::Color& color);
    // Only store; the next setOn shows them.
    void setBackGroundSelectedColor(const host::Color& color) { selectedColor_ = color; }
    void setBackGroundDeselectedColor(const host::Color& color) { deselectedColor_ = color; }
    host::Color backGroundSelectedColor() const { return selectedColor_; }
    host::Color backGroundDeselectedColor() const { return deselectedColor_; }

    // Round with a grey ring; NO does not undo an earlier rounding.
    void setRoundedCheckBox(bool rounded);
    bool isRounded() const { return rounded_; }
    // Round, with an inner ring 2 points inside.
    void makeCircular();
    // The ring follows the light or dark appearance (round style only).
    void traitCollectionDidChange();

    void setCheckboxValueChangedBlock(std::function<void(bool)> block) {
        block_ = std::move(block);
    }
    const std::shared_ptr<host::ShapeLayer>& checkmarkLayer() const { return checkmark_; }
    const std::shared_ptr<host::Button>& button() const { return button_; }

private:
    void setupView();
    void ApplyFill();
    void ApplyRing();

    bool rounded_ = false;
    bool on_ = false;
    std::function<void(bool)> block_;
    std::shared_ptr<host::ShapeLayer> checkmark_;
    host::Color selectedColor_;
    host::Color deselectedColor_;
    std::shared_ptr<host::Button> button_;
};

class BadgeView : public host::View {
public:
    // 5 points a character plus 20 wide, 20 high.
    explicit BadgeView(const std::string& text);
    explicit BadgeView(unsigned long number);

    static double WidthForText(const std::string& text);
    const std::shared_ptr<host::ShapeLayer>& capsuleLayer() const { return capsule_; }
    const std::shared_ptr<host::TextLayer>& textLayer() const { return text_; }

private:
    std::shared_ptr<host::ShapeLayer> capsule_;
    std::shared_ptr<host::TextLayer> text_;
};

}  // namespace brisel
