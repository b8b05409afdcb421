// The chart screen's three small balloons: the route balloon over the
// toolbar's first button (a route waiting for chart data, say), the red
// warning balloon of the warning button (a water level applied to the
// depths) and the coverage balloon on the map-options button (the view has
// left the S-57 charts). Each pops in with the same bounce and shrinks away;
// the route and coverage balloons go by themselves after a while.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/views/main_toolbar.h"
#include "app/settings/setup_model.h"
#include "app/shell/pop_over_balloon_container_view.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_units_converter.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "host/bundle/host_string_format.h"
#include "host/device/host_device.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/ui/host_scroll_view.h"

namespace brisel {
using chart_internal::Localized;
namespace {

// Names the delayed hide of the route balloon. The request is made and cancelled under the same
// name, so both places must use this constant.
constexpr const char* kHideRouteBalloon = "hideRouteBalloon";
constexpr const char* kHideGovWarningBalloon = "hideGovWarningBalloon";
// Scaled to this a balloon is not seen, yet its transform stays invertible.
constexpr double kCollapsedScale = 0.000001;
constexpr double kPopOutS = 0.2;
// The S-57 charts' map mode.
constexpr std::int32_t kMapModeS57 = 2;

bool BalloonsOnPad() { return host::Device::Current().IsPad(); }

host::AffineTransform BalloonScale(double s) { return host::AffineTransform::scale(s, s); }

// Tells a balloon at rest from one in motion: popping in ends at exactly the identity, and
// shrinking leaves it. The exact comparison works because the identity is assigned, not
// calculated.
bool IsUntransformed(const host::AffineTransform& t) {
    return t == host::AffineTransform::identity();
}

// Grows from nothing past its size, falls back under it and settles: 1.2 in
// 0.2 s, 0.9 in 0.1 s, 1.0 in 0.1 s. `settled` runs at the end (also when an
// animation step was cut short).
void BalloonPopIn(const std::shared_ptr<host::View>& view, std::function<void()> settled) {
    // The collapsed scale is set outside any animation, so the first step grows from there instead
    // of from full size.
    view->setTransform(BalloonScale(kCollapsedScale));
    const std::weak_ptr<host::View> weak = view;
    // The steps are chained through their completions, each starting the next. The completions
    // hold the view weakly, so if it dies midway the chain ends and `settled` is not called. They
    // are mutable so that `settled` can be moved onward.
    host::View::animate(
        0.2, [view] { view->setTransform(BalloonScale(1.2)); },
        [weak, settled = std::move(settled)](bool) mutable {
            const auto v = weak.lock();
            if (!v) return;
            host::View::animate(
                0.1, [v] { v->setTransform(BalloonScale(0.9)); },
                [weak, settled = std::move(settled)](bool) mutable {
                    const auto w = weak.lock();
                    if (!w) return;
                    host::View::animate(
                        0.1, [w] { w->setTransform(host::AffineTransform::identity()); },
                        [settled = std::move(settled)](bool) {
                            if (settled) settled();
                        });
                });
        });
}

// Shrinks to nothing in 0.2 s (at once without animation), then leaves its
// superview; `gone` runs after.
void BalloonPopOut(const std::shared_ptr<host::View>& view, bool animated,
                   std::function<void()> gone) {
    // Without animation everything is done before the call returns, `gone` included, so a caller
    // may put up a replacement straight away.
    if (!animated) {
        view->removeFromSuperview();
        if (gone) gone();
        return;
    }
    // The completion is kept by the view's own layer: held strongly, a
    // balloon whose shrinking never ends would keep itself alive.
    const std::weak_ptr<host::View> weak = view;
    host::View::animate(
        kPopOutS, [view] { view->setTransform(BalloonScale(kCollapsedScale)); },
        [weak, gone = std::move(gone)](bool) {
            // `gone` runs even if the view has already died, so callbacks must look up the balloon
            // themselves, as those below do.
            if (const auto shown = weak.lock()) shown->removeFromSuperview();
            if (gone) gone();
        });
}

std::shared_ptr<host::Label> BalloonLabel(const host::Rect& frame, const std::string& text,
                                          const host::FontRef& font) {
    auto label = std::make_shared<host::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setBackgroundColor(host::Color::clearColor());
    label->setTextColor(host::Color::whiteColor());
    return label;
}

}  // namespace

// --- the route balloon

void ChartViewController::showRouteBalloonWithString(const std::string& text) {
    // While a route balloon is on screen a new request is ignored: the old text stays and its time
    // is not extended.
    if (routeBalloon_ && routeBalloon_->superview() != nullptr) return;
    // Cancels a hide still pending from an earlier balloon, which would otherwise take the new one
    // away too soon.
    host::cancelPreviousPerformRequests(this, kHideRouteBalloon, {});
    if (!mainToolbar_) return;
    const host::FontRef font = host::Font::named("HelveticaNeue-Bold", BalloonsOnPad() ? 16 : 14);
    const host::Size size = OrviSizeWithFont(text, font);
    auto label = BalloonLabel(host::Rect(0, 0, size.width, size.height), text, font);
    label->setTextAlignment(host::TextAlignment::Center);
    // The content is 20 points taller than the text and the label is centred in it: a text 18 high
    // gives a content of 38, with 10 above and 10 below.
    auto content = std::make_shared<host::View>(host::Rect(0, 0, size.width, size.height + 20));
    label->setCenter({content->bounds().midX(), content->bounds().midY()});
    content->addSubview(label);

    auto balloon = PopOverBalloon::initWithContent(content, false);
    // Half the balloon's own width puts its left edge at 0: a balloon 120 wide is centred at 60.
    balloon->setCenter({balloon->bounds().width() / 2, 2});
    balloon->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                 host::AutoresizingFlexibleTopMargin);
    // Raises the toolbar's layer above siblings with a lower z position, so the balloon, which
    // reaches outside the toolbar, is not covered by them.
    mainToolbar_->layer().setZPosition(100);
    mainToolbar_->addSubview(balloon);
    // The balloon's left edge is the toolbar's, so the button's centre in the
    // toolbar is the pointer's place in the balloon.
    if (const MainToolbar* toolbar = mainToolbar()) {
        if (const OrviUIToolbarButton* first = toolbar->buttonAtIndex(0)) {
            const auto& pointer = balloon->myLayerPointer();
            // Only the horizontal place changes; the height set by the balloon itself is kept. A
            // button centred at 40 gets a pointer at 40.
            pointer->setPosition({first->center().x, pointer->position().y});
        }
    }
    // Must be stored before the pop-in starts, because the callback compares the settled balloon
    // with this member.
    routeBalloon_ = balloon;
    const std::weak_ptr<PopOverBalloon> weak = balloon;
    BalloonPopIn(balloon, [self = weakSelf_, weak] {
        const auto chart = self.lock();
        const auto shown = weak.lock();
        // The hide is scheduled only if this very balloon is still the current one, on screen and
        // at rest. A balloon that has been replaced, removed or has begun to shrink needs no
        // timer.
        if (!chart || !shown || shown != chart->routeBalloon_ || shown->superview() == nullptr ||
            !IsUntransformed(shown->transform())) {
            return;
        }
        ChartViewController* target = chart.get();
        host::performAfterDelay(target, kHideRouteBalloon, {},
                                host::seconds(kBalloonAutoHideDelayS),
                                [target] { target->hideRouteBalloon(); });
    });
}

void ChartViewController::hideRouteBalloon() {
    const std::shared_ptr<PopOverBalloon> balloon = routeBalloon_;
    if (!balloon) return;
    const std::weak_ptr<PopOverBalloon> weak = balloon;
    BalloonPopOut(balloon, true, [self = weakSelf_, weak] {
        const auto chart = self.lock();
        const auto gone = weak.lock();
        // Clears the member only if it still holds the balloon that has just gone, so the end of
        // an old one cannot drop a newer one.
        if (chart && gone && chart->routeBalloon_ == gone) chart->routeBalloon_.reset();
    });
}

// Reads the text back from the first label in the balloon's content; empty when no route balloon
// is on screen.
std::string ChartViewController::routeBalloonText() const {
    if (!routeBalloon_ || routeBalloon_->superview() == nullptr || !routeBalloon_->contentView()) {
        return {};
    }
    for (const auto& child : routeBalloon_->contentView()->subviews()) {
        if (const auto* label = dynamic_cast<const host::Label*>(child.get())) return label->text();
    }
    return {};
}

// --- the warning button and its balloon

std::optional<std::string> ChartViewController::getWarningMessage() const {
    const float level = SetupModel::getWaterLevel();
    // Written as a negated test so that a level that is not a number also gives no warning, just
    // like 0 or a negative level. In the S-57 mode there is no warning whatever the level.
    if (!(level > 0) || Quenmar::mapSettings().mapMode() == kMapModeS57) return std::nullopt;
    // The key's "%d" takes the level truncated to whole units, as the
    // platform's integer conversion does: 1.9 m reads 1.
    const std::string unit = UnitsConverter::getDepthUnitString();
    return host::FormatString(Localized("WATER LEVEL SET TO %d %@"),
                              {static_cast<int>(level), unit});
}

// Brings the button in line with the warning in force, so call it after the level or the map mode
// changes. The warning text decides visibility, which keeps the button and its balloon in
// agreement.
void ChartViewController::handleWarningButton() {
    if (!warningButton_) return;
    if (getWarningMessage()) {
        // A button already visible is left alone, so repeated calls neither bounce it again nor
        // close a balloon the user has opened.
        if (!warningButton_->isHidden()) return;
        warningButton_->setHidden(false);
        BounceAnimationWithFactor(*warningButton_, 1.0f);
        // Removes any balloon left from before at once, so the button reappears with its balloon
        // closed.
        hideWarningBalloonAnimated(false);
    } else {
        warningButton_->setHidden(true);
        hideWarningBalloonAnimated(true);
    }
}

void ChartViewController::warningButtonAction() {
    // A balloon counts as open for as long as it has a superview, which includes the time it takes
    // to shrink.
    if (!warningBalloon_ || warningBalloon_->superview() == nullptr) {
        showWarningBalloon();
    } else {
        hideWarningBalloonAnimated(true);
    }
}

void ChartViewController::showWarningBalloon() {
    if (const auto message = getWarningMessage()) showWarningBalloonWithMessage(*message);
}

void ChartViewController::showWarningBalloonWithMessage(const std::string& /*message*/) {
    if (!warningButtonContainer_ || !warningButton_) return;
    // The balloon always tells the warning in force now.
    const std::string text = getWarningMessage().value_or("");
    // The balloon is a subview of the container and reaches beyond it, so the container must be in
    // front of its siblings for the balloon to be seen whole.
    if (host::View* parent = warningButtonContainer_->superview()) {
        parent->bringSubviewToFront(warningButtonContainer_.get());
    }
    // An old balloon is removed at once, without shrinking. If it was already shrinking, its late
    // callback finds another balloon in the member, or none, and changes nothing.
    if (warningBalloon_) {
        warningBalloon_->removeFromSuperview();
        warningBalloon_.reset();
    }
    // Tested after the removal, so a hidden button ends up with no balloon at all.
    if (warningButton_->isHidden()) return;

    const bool pad = BalloonsOnPad();
    const double maxWidth = pad ? 400 : 300;
    const double maxHeight = pad ? 280 : 165;
    const double correction = pad ? -1 : 0;
    const host::FontRef font = host::Font::named("HelveticaNeue-Bold", pad ? 16 : 14);
    const host::Size size =
        OrviSizeWithFont(text, font, maxWidth, host::LineBreakMode::TruncateTail);
    const double w = size.width;
    const double h = size.height;
    // The height is capped. On a pad a text 300 high would need 310 and gets 280, leaving 30 to
    // scroll; a text 40 high gets 50 and does not scroll.
    auto content = std::make_shared<host::View>(host::Rect(0, 0, w, std::min(maxHeight, h + 10)));
    // A text taller than the balloon scrolls inside it.
    auto scroll = std::make_shared<host::ScrollView>(content->frame());
    scroll->setContentSize({scroll->bounds().width(), h + 10});
    // Starts at 3 and is h + 5 high, so it ends at h + 8, inside the scrolled height of h + 10.
    auto label = BalloonLabel(host::Rect(0, 3, content->bounds().width(), h + 5), text, font);
    label->setTextAlignment(host::TextAlignment::Left);
    // Zero lifts the limit on lines, so a long warning wraps instead of being cut to one line.
    label->setNumberOfLines(0);
    scroll->addSubview(label);
    content->addSubview(scroll);

    auto balloon = PopOverBalloon::initWithContent(content, false);
    const double cw = warningButtonContainer_->bounds().width();
    balloon->setCenter({std::round(cw), 0});
    balloon->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                 host::AutoresizingFlexibleTopMargin);
    balloon->setBallonColor(lumetta::CommonPalette::red());
    balloon->setPointerColor(lumetta::CommonPalette::red());
    warningButtonContainer_->addSubview(balloon);
    // Opens to the left, its pointer (and its anchor) over the button.
    const double bw = balloon->bounds().width();
    // The share of the balloon's width that half the container takes up. With a container 40 wide
    // and a balloon 200 wide, r is 0.1, the anchor lies at 0.9, and the centre moves from 40 to
    // 20, the middle of the button. The balloon then spans -160 to 40, its right edge level with
    // the container's.
    const double r = (cw / 2) / bw;
    // Scaling works around the anchor point, so with the anchor at the bottom over the button the
    // balloon grows out of it and shrinks back into it. Moving the anchor shifts the view, which
    // is why the centre is set again right after.
    balloon->layer().setAnchorPoint({1 - r, 1});
    balloon->setCenter({balloon->center().x - r * bw, balloon->center().y});
    const auto& pointer = balloon->myLayerPointer();
    // In the same example the pointer lies at 200 - 20 = 180, or 179 on a pad with its correction
    // of -1.
    pointer->setPosition({std::round(bw - cw / 2 + correction), std::round(pointer->position().y)});
    warningBalloon_ = balloon;
    // No callback and so no timer: this balloon stays until the button is pressed again or the
    // warning ends.
    BalloonPopIn(balloon, {});
}

void ChartViewController::hideWarningBalloonAnimated(bool animated) {
    const std::shared_ptr<PopOverBalloon> balloon = warningBalloon_;
    if (!balloon) return;
    const std::weak_ptr<PopOverBalloon> weak = balloon;
    // When not animated, this callback runs inside the call, so the member is already empty on
    // return.
    BalloonPopOut(balloon, animated, [self = weakSelf_, weak] {
        const auto chart = self.lock();
        const auto gone = weak.lock();
        if (chart && gone && chart->warningBalloon_ == gone) chart->warningBalloon_.reset();
    });
}

// --- the coverage balloon

void ChartViewController::showGovWarningBalloon(const std::string& text) {
    if (!mapOptionButton_) return;
    const host::FontRef font = OrviUIFont::systemFontOfSize(18);
    const host::Size size = OrviSizeWithFont(text, font);
    auto content = std::make_shared<host::View>(host::Rect(0, 0, size.width + 5, size.height + 20));
    const host::Rect box = content->bounds();
    // Centres the text vertically: the box is 20 higher than the text, so the label starts 10 from
    // the top.
    auto label = std::make_shared<host::Label>(
        host::Rect(0, (box.height() - size.height) / 2, box.width(), size.height));
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(host::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(lumetta::CommonPalette::primary_background());
    label->setTextColor(lumetta::TextPalette::primary_font_color());
    content->addSubview(label);

    auto balloon = PopOverBalloon::initWithContent(content, false);
    const double d = BalloonsOnPad() ? 0 : 8;
    // The button's width less 8 gives the horizontal centre: 36 for a button 44 wide. Vertically,
    // a pointer at 60 gives 30 on a pad and 22 elsewhere.
    balloon->setCenter({std::round(mapOptionButton_->bounds().width()) - 8,
                        std::round(balloon->myLayerPointer()->position().y / 2 - d)});
    balloon->setBallonColor(lumetta::CommonPalette::primary_background());
    balloon->setPointerColor(lumetta::CommonPalette::primary_background());
    balloon->setAutoresizingMask(host::AutoresizingFlexibleRightMargin |
                                 host::AutoresizingFlexibleTopMargin);
    // This balloon has no member of its own; the tag is how hideGovWarningBalloon finds it again
    // among the button's subviews.
    balloon->setTag(kGovWarningBalloonTag);
    balloon->setPointerPosition(3);
    mapOptionButton_->addSubview(balloon);
    const std::weak_ptr<PopOverBalloon> weak = balloon;
    // Schedules the hide once the balloon has settled, if it is still on the button. It uses the
    // same delay as the route balloon.
    BalloonPopIn(balloon, [self = weakSelf_, weak] {
        const auto chart = self.lock();
        const auto shown = weak.lock();
        if (!chart || !shown || shown->superview() == nullptr ||
            !IsUntransformed(shown->transform())) {
            return;
        }
        ChartViewController* target = chart.get();
        host::performAfterDelay(target, kHideGovWarningBalloon, {},
                                host::seconds(kBalloonAutoHideDelayS),
                                [target] { target->hideGovWarningBalloon(); });
    });
}

void ChartViewController::hideGovWarningBalloon() {
    if (!mapOptionButton_) return;
    // A search by tag can also return the view it starts from, so the test below rules out the
    // button itself; otherwise the button would be shrunk and removed.
    host::View* found = mapOptionButton_->viewWithTag(kGovWarningBalloonTag);
    // A balloon still bouncing in is left alone.
    if (found == nullptr || found == mapOptionButton_.get() || found->superview() == nullptr ||
        !IsUntransformed(found->transform())) {
        return;
    }
    // The search gives a bare pointer, while BalloonPopOut needs shared ownership for its
    // animation. No callback is passed, as there is no member to clear.
    BalloonPopOut(found->shared_from_this(), true, {});
}

}  // namespace brisel
