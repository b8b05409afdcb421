/*
 * Builds the view trees of the design system's interface files in code and registers a builder for
 * each under its file name. The host calls a builder with the object that is loading the file; the
 * builder creates the content view, casts the owner to the class it expects and stores shared
 * pointers to the parts in that owner's public fields. The content view and the owner therefore
 * work on the same stack, constraint, label and button objects. RegisterInterfaceFiles has to run
 * before a view asks the registry for its file.
 */
#include "design/lumetta_interface_files.h"

#include <algorithm>

#include "design/lumetta_button_variants.h"
#include "design/lumetta_key_value_stack.h"
#include "design/lumetta_option_views.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_screen_registry.h"

namespace lumetta {
namespace {

using Views = std::vector<std::shared_ptr<host::View>>;

// --- KeyValueStack

constexpr double kStackLeadingPt = 16;
constexpr double kStackTopPt = 8;
constexpr double kStackBottomPt = 8;
constexpr double kStackLineSpacingPt = 8;

// The content view of "KeyValueStack": the vertical stack inset by the three
// constraints (the leading space on both sides).
class KeyValueStackContent : public host::View {
public:
    // The constraints are plain holders of a constant here: layoutSubviews and sizeThatFits read
    // them on each call, so a constant changed through the owner's outlet takes effect at the next
    // layout or measurement.
    KeyValueStackContent()
        : stack(std::make_shared<host::StackView>()),
          leading(std::make_shared<host::LayoutConstraint>("leadingSpaceBackground",
                                                           kStackLeadingPt, this)),
          top(std::make_shared<host::LayoutConstraint>("topSpaceContainer", kStackTopPt, this)),
          bottom(std::make_shared<host::LayoutConstraint>("bottomSpaceContainer", kStackBottomPt,
                                                          this)) {
        setBackgroundColor(CommonPalette::secondary_background());
        stack->axis = host::StackView::Axis::Vertical;
        stack->spacing = kStackLineSpacingPt;
        addSubview(stack);
    }

    void layoutSubviews() override {
        // With bounds of 320 by 100 at the origin the stack gets x 16, y 8, width 288 and height
        // 84. The clamps keep the size from going negative when the view is narrower than 32 or
        // lower than 16, as before its first real frame.
        const host::Rect b = bounds();
        stack->setFrame({b.minX() + leading->constant(), b.minY() + top->constant(),
                         std::max(0.0, b.size.width - 2 * leading->constant()),
                         std::max(0.0, b.size.height - top->constant() - bottom->constant())});
    }

    host::Size sizeThatFits(host::Size size) const override {
        // A width of zero or less means no width was proposed, so the current one is used. The
        // proposed height is ignored: for width 320 the stack is measured at 288, and an inner
        // height of 40 gives 320 by 56.
        const double width = size.width > 0 ? size.width : bounds().size.width;
        const host::Size inner =
            stack->sizeThatFits({std::max(0.0, width - 2 * leading->constant()), 0});
        return {width, inner.height + top->constant() + bottom->constant()};
    }

    std::shared_ptr<host::StackView> stack;
    std::shared_ptr<host::LayoutConstraint> leading;
    std::shared_ptr<host::LayoutConstraint> top;
    std::shared_ptr<host::LayoutConstraint> bottom;
};

Views BuildKeyValueStack(host::Responder* owner) {
    auto content = std::make_shared<KeyValueStackContent>();
    // The cast gives null for a null owner or one of another class; the tree is then still
    // returned, with no outlets connected.
    if (auto* stack = dynamic_cast<KeyValueStack*>(owner)) {
        stack->verticalStackView = content->stack;
        stack->leadingSpaceBackground = content->leading;
        stack->topSpaceContainer = content->top;
        stack->bottomSpaceContainer = content->bottom;
    }
    return {content};
}

// --- the full-screen option views

constexpr double kScreenMarginPt = 24;
constexpr double kButtonSpacingPt = 12;
constexpr double kMessageToIndicatorPt = 24;

// The content view of the option screens: the message centred in the room
// above the buttons, the indicator under it, the buttons stacked at the
// bottom at their own heights, as wide as the margins allow.
class OptionScreenContent : public host::View {
public:
    // The message and indicator start out null, and layoutSubviews uses both without a check, so
    // they must be set before the first layout; BuildOptionScreen does that.
    OptionScreenContent() { setBackgroundColor(CommonPalette::primary_background()); }

    std::shared_ptr<host::Label> message;
    std::shared_ptr<host::ActivityIndicatorView> indicator;
    // Layout follows this list, not the subview order, so a button has to be both in here and
    // added as a subview.
    std::vector<std::shared_ptr<Buttons>> buttons;  // top to bottom

    void layoutSubviews() override {
        const host::Rect b = bounds();
        const double width = std::max(0.0, b.size.width - 2 * kScreenMarginPt);
        double y = b.maxY() - kScreenMarginPt;
        // Works upwards from the bottom margin, so y ends one spacing above the top button. With
        // height 800 and two buttons of 48, y starts at 776, the buttons land at 728 and 668, and
        // y ends at 656.
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            const double h = (*it)->buttonSize();
            y -= h;
            (*it)->setFrame({b.minX() + kScreenMarginPt, y, width, h});
            y -= kButtonSpacingPt;
        }
        const host::Size ind = indicator->intrinsicContentSize();
        const host::Size text = message->sizeThatFits({width, 0});
        const double block = text.height + kMessageToIndicatorPt + ind.height;
        // Centres message, gap and indicator in the room left above the buttons. With y at 656, a
        // text of 40 and an indicator of 20 the block is 84, so top is 286 and the indicator sits
        // at 350. The lower limit keeps a long message from starting above the top margin.
        const double top = b.minY() + std::max(kScreenMarginPt, (y - b.minY() - block) / 2);
        message->setFrame({b.minX() + kScreenMarginPt, top, width, text.height});
        indicator->setFrame({b.midX() - ind.width / 2, top + text.height + kMessageToIndicatorPt,
                             ind.width, ind.height});
    }
};

// The parts every option screen has; the caller adds its extra buttons.
std::shared_ptr<OptionScreenContent> BuildOptionScreen(FullScreenOptionView* owner) {
    auto content = std::make_shared<OptionScreenContent>();
    content->message = std::make_shared<host::Label>();
    content->message->setNumberOfLines(0);
    content->message->setTextAlignment(host::TextAlignment::Center);
    content->message->setFont(Typography::body());
    content->message->setTextColor(TextPalette::primary_font_color());
    content->indicator = std::make_shared<host::ActivityIndicatorView>();
    // This frame only lasts until the first layout, which replaces its origin, width and height.
    auto main = Buttons::decoded<Primary>({0, 0, 300, Buttons::kDefaultHeightPt});
    content->buttons.push_back(main);
    content->addSubview(content->message);
    content->addSubview(content->indicator);
    content->addSubview(main);
    if (owner != nullptr) {
        owner->mainActionButton = main;
        owner->messageText = content->message;
        owner->activityIndicator = content->indicator;
    }
    return content;
}

// Appends below the buttons already there, so the order of calls is the order on screen. Returns
// the concrete button type because the owners' outlets are typed by style.
template <typename Button>
std::shared_ptr<Button> AddButton(OptionScreenContent& content) {
    auto button = Buttons::decoded<Button>({0, 0, 300, Buttons::kDefaultHeightPt});
    content.buttons.push_back(button);
    content.addSubview(button);
    return button;
}

Views BuildOneOption(host::Responder* owner) {
    return {BuildOptionScreen(dynamic_cast<OneOptionFullScreen*>(owner))};
}

// BuildOptionScreen fills the outlets of the shared base class; only the button this class adds is
// connected here.
Views BuildTwoOptions(host::Responder* owner) {
    auto* view = dynamic_cast<TwoOptionsFullScreen*>(owner);
    auto content = BuildOptionScreen(view);
    auto secondary = AddButton<Secondary>(*content);
    if (view != nullptr) view->secondaryActionButton = secondary;
    return {content};
}

Views BuildTwoOptionsWithPlain(host::Responder* owner) {
    auto* view = dynamic_cast<TwoOptionsFullScreenWithPlainButton*>(owner);
    auto content = BuildOptionScreen(view);
    auto plain = AddButton<Plain>(*content);
    if (view != nullptr) view->secondaryActionButton = plain;
    return {content};
}

// The screen shows main, secondary and plain from top to bottom, because the secondary button is
// added first.
Views BuildThreeOptions(host::Responder* owner) {
    auto* view = dynamic_cast<ThreeOptionFullScreen*>(owner);
    auto content = BuildOptionScreen(view);
    auto secondary = AddButton<Secondary>(*content);
    auto third = AddButton<Plain>(*content);
    if (view != nullptr) {
        view->secondaryActionButton = secondary;
        view->thirdActionButton = third;
    }
    return {content};
}

}  // namespace

void RegisterInterfaceFiles() {
    host::ScreenRegistry& registry = host::ScreenRegistry::shared();
    // The names are the same constants the view classes pass to loadNib, so registration and
    // lookup cannot drift apart.
    const struct {
        const char* name;
        host::ScreenRegistry::OwnedNibBuilder builder;
    } files[] = {
        {KeyValueStack::kInterfaceFile, BuildKeyValueStack},
        {OneOptionFullScreen::kInterfaceFile, BuildOneOption},
        {TwoOptionsFullScreen::kInterfaceFile, BuildTwoOptions},
        {TwoOptionsFullScreenWithPlainButton::kInterfaceFile, BuildTwoOptionsWithPlain},
        {ThreeOptionFullScreen::kInterfaceFile, BuildThreeOptions},
    };
    for (const auto& file : files) {
        // Every view constructor comes through here, so names already present are skipped; a
        // builder registered earlier under one of these names stays in place.
        if (!registry.containsNib(file.name)) registry.registerOwnedNib(file.name, file.builder);
    }
}

}  // namespace lumetta
