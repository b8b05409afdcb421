#pragma once

#include <memory>
#include <vector>

#include "host/view/host_view.h"

// A stack view: lays its arranged subviews out in a row or a column at their
// natural sizes (or stretched or shared as the distribution says), aligned
// across the axis, with spacing between; hidden ones take no room. This and
// named constraint constants (LayoutConstraint) replace a constraint solver.

namespace host {

class StackView : public View {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Distribution {
        Fill = 0,
        FillEqually = 1,
        FillProportionally = 2,
        EqualSpacing = 3,
        EqualCentering = 4
    };
    enum class Alignment { Fill = 0, Leading = 1, Top = 1, Center = 3, Trailing = 4, Bottom = 4 };

    StackView();
    explicit StackView(const Rect& frame);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(std::shared_ptr<View> view);
    void insertArrangedSubview(std::shared_ptr<View> view, std::size_t index);
    // Stops arranging the view; it stays a subview (as the platform does).
    void removeArrangedSubview(const View* view);
    // Removes every arranged view from the stack and from the view tree.
    void removeAllArrangedSubviews();

    Axis axis = Axis::Horizontal;
    Distribution distribution = Distribution::Fill;
    Alignment alignment = Alignment::Fill;
    double spacing = 0;
    bool layoutMarginsRelativeArrangement = false;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits({}); }

private:
    std::vector<View*> shownViews() const;
    static Size naturalSize(const View& v);

    std::vector<std::shared_ptr<View>> arranged_;
};

// A view that stands for a blurred backdrop: a translucent tint of its style
// over what lies below (the pixels are not blurred). Content goes into
// contentView.
class BlurView : public View {
public:
    enum class Style { ExtraLight = 0, Light = 1, Dark = 2, Regular = 4, Prominent = 5 };

    explicit BlurView(Style style = Style::Light);
    Style style() const { return style_; }
    void setStyle(Style style);
    View& contentView() const { return *contentView_; }
    // The tint standing for the blur.
    static Color tintFor(Style style);
    void layoutSubviews() override;

private:
    Style style_;
    std::shared_ptr<View> contentView_;
};

// A named constant of a screen's layout ("topSpaceContainer"): the screen's
// layout code reads it, and setting it marks the screen's view for layout.
class LayoutConstraint {
public:
    LayoutConstraint(std::string identifier, double constant, View* owner = nullptr)
        : identifier_(std::move(identifier)), constant_(constant), owner_(owner) {}

    const std::string& identifier() const { return identifier_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    bool isActive() const { return active_; }
    void setActive(bool active);
    double priority = 1000;
    // The view laid out again when the constant changes (not owned).
    void setOwner(View* owner) { owner_ = owner; }

private:
    std::string identifier_;
    double constant_;
    View* owner_;
    bool active_ = true;
};

}  // namespace host
