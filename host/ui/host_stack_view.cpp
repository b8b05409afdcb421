#include "host/ui/host_stack_view.h"

#include <algorithm>

namespace host {

StackView::StackView() : StackView(Rect{}) {}

StackView::StackView(const Rect& frame) : View(frame) {}

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    insertArrangedSubview(std::move(view), arranged_.size());
}

void StackView::insertArrangedSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this) {
        return;
    }
    std::erase(arranged_, view);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superview() != this) {
        addSubview(view);
    }
    setNeedsLayout();
}

void StackView::removeArrangedSubview(const View* view) {
    std::erase_if(arranged_, [view](const auto& v) { return v.get() == view; });
    setNeedsLayout();
}

void StackView::removeAllArrangedSubviews() {
    auto views = std::move(arranged_);
    arranged_.clear();
    for (const auto& v : views) {
        v->removeFromSuperview();
    }
    setNeedsLayout();
}

std::vector<View*> StackView::shownViews() const {
    std::vector<View*> out;
    for (const auto& v : arranged_) {
        if (!v->isHidden()) {
            out.push_back(v.get());
        }
    }
    return out;
}

Size StackView::naturalSize(const View& v) {
    Size s = v.intrinsicContentSize();
    const Size f = v.frame().size;
    if (s.width < 0) {
        s.width = f.width;
    }
    if (s.height < 0) {
        s.height = f.height;
    }
    return s;
}

Size StackView::sizeThatFits(Size) const {
    const auto views = shownViews();
    double along = 0;
    double across = 0;
    for (const View* v : views) {
        const Size s = naturalSize(*v);
        along += axis == Axis::Horizontal ? s.width : s.height;
        across = std::max(across, axis == Axis::Horizontal ? s.height : s.width);
    }
    if (!views.empty()) {
        along += spacing * static_cast<double>(views.size() - 1);
    }
    Size size = axis == Axis::Horizontal ? Size{along, across} : Size{across, along};
    // Arranged inside the margins: measured with them, as laid out.
    if (layoutMarginsRelativeArrangement) {
        const EdgeInsets m = layoutMargins();
        size.width += m.left + m.right;
        size.height += m.top + m.bottom;
    }
    return size;
}

void StackView::layoutSubviews() {
    const auto views = shownViews();
    if (views.empty()) {
        return;
    }
    const Rect box = layoutMarginsRelativeArrangement ? bounds().inset(layoutMargins()) : bounds();
    const bool horizontal = axis == Axis::Horizontal;
    const double length = horizontal ? box.width() : box.height();
    const double depth = horizontal ? box.height() : box.width();
    const double n = static_cast<double>(views.size());

    std::vector<double> sizes;
    double natural = 0;
    for (const View* v : views) {
        const Size s = naturalSize(*v);
        sizes.push_back(horizontal ? s.width : s.height);
        natural += sizes.back();
    }
    double gap = spacing;
    const double room = length - spacing * (n - 1);
    switch (distribution) {
        case Distribution::FillEqually:
            std::fill(sizes.begin(), sizes.end(), std::max(0.0, room / n));
            break;
        case Distribution::FillProportionally:
            if (natural > 0) {
                for (double& s : sizes) {
                    s = s / natural * room;
                }
            }
            break;
        case Distribution::EqualSpacing:
        case Distribution::EqualCentering:
            if (n > 1) {
                gap = std::max(spacing, (length - natural) / (n - 1));
            }
            break;
        case Distribution::Fill:
            // The last view takes what is left over (or gives up what is missing).
            sizes.back() = std::max(0.0, sizes.back() + room - natural);
            break;
    }
    double pos = horizontal ? box.minX() : box.minY();
    for (std::size_t i = 0; i < views.size(); ++i) {
        View* v = views[i];
        const Size s = naturalSize(*v);
        double across = horizontal ? s.height : s.width;
        double offset = 0;
        switch (alignment) {
            case Alignment::Fill:
                across = depth;
                break;
            case Alignment::Leading:
                offset = 0;
                break;
            case Alignment::Center:
                offset = (depth - across) / 2;
                break;
            case Alignment::Trailing:
                offset = depth - across;
                break;
        }
        if (horizontal) {
            v->setFrame({pos, box.minY() + offset, sizes[i], across});
        } else {
            v->setFrame({box.minX() + offset, pos, across, sizes[i]});
        }
        pos += sizes[i] + gap;
    }
}

// ---- BlurView
// --------------------------------------------------------------------------------------

BlurView::BlurView(Style style)
    : View(Rect{}), style_(style), contentView_(std::make_shared<View>()) {
    setBackgroundColor(tintFor(style));
    addSubview(contentView_);
}

void BlurView::setStyle(Style style) {
    style_ = style;
    setBackgroundColor(tintFor(style));
}

Color BlurView::tintFor(Style style) {
    switch (style) {
        case Style::ExtraLight:
            return Color::white(0.97, 0.8);
        case Style::Dark:
            return Color::white(0.11, 0.73);
        case Style::Prominent:
            return Color::white(0.9, 0.82);
        case Style::Regular:
        case Style::Light:
            break;
    }
    return Color::white(0.97, 0.6);
}

void BlurView::layoutSubviews() { contentView_->setFrame(bounds()); }

// ---- LayoutConstraint
// -----------------------------------------------------------------------------------

void LayoutConstraint::setConstant(double constant) {
    if (constant_ == constant) {
        return;
    }
    constant_ = constant;
    if (owner_ != nullptr) {
        owner_->setNeedsLayout();
    }
}

void LayoutConstraint::setActive(bool active) {
    active_ = active;
    if (owner_ != nullptr) {
        owner_->setNeedsLayout();
    }
}

}  // namespace host
