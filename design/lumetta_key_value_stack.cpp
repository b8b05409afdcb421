#include "design/lumetta_key_value_stack.h"

#include <algorithm>

#include "design/lumetta_interface_files.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/text/host_text_style.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_screen_registry.h"

namespace lumetta {
namespace {

// The autoresizing of the stack and its content view: flexible width, right
// margin and height.
constexpr std::uint32_t kStackAutoresizing = host::AutoresizingFlexibleWidth |
                                             host::AutoresizingFlexibleRightMargin |
                                             host::AutoresizingFlexibleHeight;
static_assert(kStackAutoresizing == 22);

// Single line, dotted: the underline of tappable values.
constexpr int kValueUnderline = host::UnderlineStyleSingle | host::UnderlinePatternDot;

// The short vertical rule between two entries: 1 point wide, its height
// 0.4 of its line's (set by the line after it has laid out).
class Hairline : public host::View {
public:
    Hairline() : widthConstraint("width", KeyValueStack::kHairlineWidthPt, this) {
        setBackgroundColor(CommonPalette::grey());
    }
    host::LayoutConstraint widthConstraint;
    host::Size intrinsicContentSize() const override {
        return {widthConstraint.isActive() ? widthConstraint.constant() : -1, -1};
    }
};

// A line of entries; it sizes its hairlines once its own height is known.
class KeyValueLine : public host::StackView {
public:
    void layoutSubviews() override {
        host::StackView::layoutSubviews();
        const double height = bounds().size.height * KeyValueStack::kHairlineHeightShare;
        for (const auto& view : arrangedSubviews()) {
            if (dynamic_cast<Hairline*>(view.get()) == nullptr) continue;
            host::Rect f = view->frame();
            view->setFrame({f.origin.x, bounds().midY() - height / 2, f.size.width, height});
        }
    }
};

}  // namespace

KeyValueStack::KeyValueStack(const host::Rect& frame) : host::View(frame) {
    setAutoresizingMask(kStackAutoresizing);
    RegisterInterfaceFiles();
    const std::vector<std::shared_ptr<host::View>> top =
        host::ScreenRegistry::shared().loadNib(kInterfaceFile, this);
    if (!top.empty()) contentView = top.front();
    // A missing file leaves the stack empty: a packaging fault.
    if (!contentView) return;
    addSubview(contentView);
    // The frame, not the bounds, as the interface file's owner has always
    // placed it: a stack away from its superview's origin shows its content
    // moved by as much.
    contentView->setFrame(this->frame());
    contentView->setAutoresizingMask(kStackAutoresizing);
}

KeyValueStack::~KeyValueStack() = default;

std::shared_ptr<host::StackView> KeyValueStack::makeLine() {
    auto line = std::make_shared<KeyValueLine>();
    line->axis = host::StackView::Axis::Horizontal;
    line->distribution = host::StackView::Distribution::FillProportionally;
    line->alignment = host::StackView::Alignment::Center;
    line->spacing = kLineSpacingPt;
    line->layoutMarginsRelativeArrangement = true;
    if (verticalStackView) verticalStackView->addArrangedSubview(line);
    return line;
}

void KeyValueStack::setElements(std::vector<std::shared_ptr<keyValueInfo>> elemets) {
    elementsArray_ = std::move(elemets);
    if (elementsArray_.empty()) return;
    std::shared_ptr<host::StackView> line = makeLine();
    for (const auto& info : elementsArray_) {
        if (!info) continue;
        // Hairlines count: a limit of n holds floor((n + 1) / 2) + 1 entries.
        if (static_cast<long long>(line->arrangedSubviews().size()) > numberOfElementsForLine_) {
            line = makeLine();
        }
        if (!line->arrangedSubviews().empty())
            line->addArrangedSubview(std::make_shared<Hairline>());

        auto column = std::make_shared<host::StackView>();
        column->axis = host::StackView::Axis::Vertical;
        column->distribution = host::StackView::Distribution::Fill;
        column->alignment = host::StackView::Alignment::Leading;
        column->spacing = 0;
        column->layoutMarginsRelativeArrangement = true;

        auto title = std::make_shared<host::Label>();
        title->setFont(host::PreferredFont(host::TextStyle::Caption1));
        title->setNumberOfLines(1);
        title->setText(info->itemTitle);
        title->setTextColor(TextPalette::secondary_font_color());

        auto value = std::make_shared<host::Label>();
        const host::FontRef valueFont = Bold(host::PreferredFont(host::TextStyle::Body));
        value->setFont(valueFont);
        value->setNumberOfLines(1);
        value->setTag(info->itemValueTag);
        value->setTextColor(TextPalette::primary_font_color());
        if (info->underlinedValue) {
            host::TextAttributes attributes;
            attributes.font = valueFont;
            attributes.color = TextPalette::primary_font_color();
            attributes.underlineStyle = kValueUnderline;
            value->setAttributedText(host::AttributedString(info->itemValue, attributes));
        } else {
            value->setText(info->itemValue);
        }
        if (info->interactionEnabled) {
            auto tap = std::make_shared<host::TapGestureRecognizer>();
            tap->setNumberOfTapsRequired(1);
            tap->addTarget(this, [this](host::GestureRecognizer& r) { textTapped(r); });
            value->addGestureRecognizer(tap);
            value->setUserInteractionEnabled(true);
        }
        column->addArrangedSubview(title);
        column->addArrangedSubview(value);
        line->addArrangedSubview(column);
    }
    setNeedsLayout();
}

void KeyValueStack::setNumberOfElementsInLine(int numOfElements) {
    // Below 0 the first line would break before its first entry and stay
    // empty; 0 already gives one entry a line.
    numberOfElementsForLine_ = std::max(0, numOfElements);
}

void KeyValueStack::removeAllArrangedSubviews() {
    if (!verticalStackView || verticalStackView->arrangedSubviews().empty()) return;
    const std::vector<std::shared_ptr<host::View>> lines = verticalStackView->arrangedSubviews();
    for (const auto& line : lines) {
        verticalStackView->removeArrangedSubview(line.get());
        // A line holds no constraints of its own (its hairlines hold theirs
        // and go with it), so there is nothing to deactivate here.
        line->removeFromSuperview();
    }
}

void KeyValueStack::textTapped(host::GestureRecognizer& recognizer) {
    host::View* view = recognizer.view();
    if (view == nullptr || recognizer.state() != host::GestureState::Ended) return;
    auto* label = dynamic_cast<host::Label*>(view);
    if (label == nullptr) return;
    if (std::shared_ptr<KeyValueStackDelegate> d = delegate.lock()) d->textDidTapWithLabel(*label);
}

host::Size KeyValueStack::sizeThatFits(host::Size size) const {
    if (!contentView) return host::View::sizeThatFits(size);
    return contentView->sizeThatFits(size);
}

}  // namespace lumetta
