/*
 * Arranges the chart screen with a sliding left panel, a bottom panel and a floating window, whose
 * contained controllers may answer questions about size, gestures and handle. Presenting adds the
 * controller, asks it for its size and then changes a few stored numbers, from which applyLayout
 * works out the frames of chart, panels and strips; the floating window keeps its own bounds and
 * centre instead. Dismissing marks the place empty first and removes the controller only at the
 * end. The places exist once the view has loaded, so presenting and dismissing load it first.
 */
#include "app/shell/orvi_main_view_container.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/shell/orvi_chart_screen.h"
#include "app/ui/orvi_container_view_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_small_views.h"
#include "design/lumetta_palettes.h"
#include "host/controller/host_navigation_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_control.h"
#include "host/ui/host_table_view.h"
#include "host/view/host_view.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

constexpr double kHandleWidthPt = 24;
constexpr double kHandleHeightPt = 60;
constexpr double kBorderWidthPt = 2;

// An orientation can be neither: kUnknown fails this test and IsPortrait alike, so one must not be
// taken as the opposite of the other.
bool IsLandscape(host::DeviceOrientation orientation) {
    return orientation == host::DeviceOrientation::kLandscapeLeft ||
           orientation == host::DeviceOrientation::kLandscapeRight;
}

bool IsPortrait(host::DeviceOrientation orientation) {
    return orientation == host::DeviceOrientation::kPortrait ||
           orientation == host::DeviceOrientation::kPortraitUpsideDown;
}

// The window scene's interface orientation follows the device's here.
host::DeviceOrientation InterfaceOrientation() {
    return host::Device::Current().Profile().orientation;
}

// Null when the controller found does not implement OrviContainedScreen; the callers then use the
// container's own defaults.
const OrviContainedScreen* Screen(OrviContainerViewController& container) {
    return dynamic_cast<const OrviContainedScreen*>(
        OrviMainViewContainer::getViewControllerContainedInContainer(container));
}

OrviContainedScreen* MutableScreen(OrviContainerViewController& container) {
    return dynamic_cast<OrviContainedScreen*>(
        OrviMainViewContainer::getViewControllerContainedInContainer(container));
}

// A navigation stack stands for its top screen.
const host::ViewController* Shown(const host::ViewController* controller) {
    if (const auto* navigation = dynamic_cast<const host::NavigationController*>(controller)) {
        if (!navigation->viewControllers().empty())
            return navigation->viewControllers().back().get();
    }
    return controller;
}

// Turns a release velocity into extra distance: a tenth of it, dropped when under 5 points either
// way. A velocity of 40 gives 4 and so no flick, 50 gives 5 and counts, and -120 gives -12, which
// is then held within kFloatingFlickLimitPt.
double Flick(double velocity) {
    const double step = velocity / 10;
    if (step > -5 && step < 5) return 0;
    return std::clamp(step, -kFloatingFlickLimitPt, kFloatingFlickLimitPt);
}

std::shared_ptr<OrviContainerViewController> EmbedPlace(host::ViewController& parent,
                                                        const std::shared_ptr<host::View>& place) {
    // Keeps the usual order of view controller containment: the child joins the parent, its view
    // enters the place, and didMoveToParent comes last. The frame starts at 0,0 because it is in
    // the place's own coordinates; the flexible width and height let it follow the place later.
    auto container = std::make_shared<OrviContainerViewController>();
    parent.addChild(container);
    container->view()->setFrame(
        host::Rect(0, 0, place->bounds().width(), place->bounds().height()));
    container->view()->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                           host::AutoresizingFlexibleHeight);
    place->addSubview(container->view());
    container->didMoveToParent(&parent);
    return container;
}

}  // namespace

// Widens the handle's touch area to its subviews, which may stick out since the handle does not
// clip. The point and the subview frames are both in the handle's coordinates, so they compare
// directly.
bool TabView::pointInside(host::Point p, const host::Event* event) const {
    if (host::Button::pointInside(p, event)) return true;
    for (const auto& subview : subviews()) {
        if (subview->frame().contains(p)) return true;
    }
    return false;
}

namespace {

// The container as the left panel's navigation stacks' delegate; it lives
// as long as the container and forgets it when the container goes.
class LeftNavigationDelegate final : public OrviUINavigationControllerDelegate {
public:
    explicit LeftNavigationDelegate(OrviMainViewContainer* owner) : owner(owner) {}
    void orviUInavigationControllerWillShowViewController(OrviUINavigationController& navigation,
                                                          host::ViewController& shown,
                                                          bool animated) override {
        if (owner != nullptr) {
            owner->orviUInavigationControllerWillShowViewController(navigation, shown, animated);
        }
    }
    // Not owned. The container's destructor sets it to null, after which calls do nothing, even if
    // a navigation stack still holds this delegate.
    OrviMainViewContainer* owner;
};

}  // namespace

OrviMainViewContainer::OrviMainViewContainer(host::SettingsStore* defaults)
    : defaults_(defaults != nullptr ? defaults : &host::SettingsStore::Standard()),
      navigationDelegate_(std::make_shared<LeftNavigationDelegate>(this)) {}

// Cuts the two ways back to this object: the delegate that navigation stacks may still hold, and
// the orientation observer, whose callback captures this.
OrviMainViewContainer::~OrviMainViewContainer() {
    static_cast<LeftNavigationDelegate&>(*navigationDelegate_).owner = nullptr;
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

// Builds the view tree; contained controllers and gestures follow in viewDidLoad. Later subviews
// lie over earlier ones, so the order of the list puts the chart lowest, then its elements, the
// bottom panel, the left panel, the handle and the strips.
void OrviMainViewContainer::loadView() {
    host::ViewController::loadView();
    const host::Rect bounds = view()->bounds();
    content_ = std::make_shared<host::View>(bounds);
    content_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                  host::AutoresizingFlexibleHeight);
    view()->addSubview(content_);
    chartContainer_ = std::make_shared<host::View>(bounds);
    chartElements_ = std::make_shared<OrviNoTouchesView>();
    chartElements_->setFrame(bounds);
    bottomBorder_ = std::make_shared<host::View>();
    bottomView_ = std::make_shared<host::View>();
    leftView_ = std::make_shared<host::View>();
    floatingView_ = std::make_shared<host::View>(
        host::Rect(0, 0, kDefaultFloatingWidthPt, kDefaultFloatingHeightPt));
    tab_ = std::make_shared<TabView>();
    topStrip_ = std::make_shared<host::View>();
    bottomStrip_ = std::make_shared<host::View>();
    // The strips only colour the status bar's and the home indicator's bands:
    // the chart's buttons under them still answer a finger there.
    topStrip_->setUserInteractionEnabled(false);
    bottomStrip_->setUserInteractionEnabled(false);
    for (const auto& place :
         {chartContainer_, chartElements_, bottomBorder_, bottomView_, leftView_,
          std::static_pointer_cast<host::View>(tab_), topStrip_, bottomStrip_}) {
        content_->addSubview(place);
    }
    // The floating window lives inside chartElements_, so its centre counts from that view's top
    // left corner, and the bottom and left panels cover it where they meet.
    chartElements_->addSubview(floatingView_);
    chartElements_->setOpaque(false);
    bottomBorder_->setBackgroundColor(host::Color::grayColor());
}

void OrviMainViewContainer::viewDidLoad() {
    host::ViewController::viewDidLoad();
    shouldAutorotate_ = true;
    // The places get their frames before EmbedPlace reads their bounds, so the embedded views
    // start at the size of their place.
    applyLayout();
    left_ = EmbedPlace(*this, leftView_);
    bottom_ = EmbedPlace(*this, bottomView_);
    bottom_->view()->setBackgroundColor(lumetta::CommonPalette::primary_background());
    floating_ = EmbedPlace(*this, floatingView_);

    // The chart place holds whatever chart screen has registered.
    const auto screen = DefaultOrNewChartScreen();
    chart_ = screen != nullptr ? screen->viewController() : nullptr;
    if (chart_ == nullptr) chart_ = std::make_shared<host::ViewController>();
    addChild(chart_);
    chart_->view()->setFrame(chartContainer_->bounds());
    chart_->view()->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                        host::AutoresizingFlexibleHeight);
    chartContainer_->addSubview(chart_->view());
    chart_->didMoveToParent(this);

    // The panel's border follows the panel's size and leading edge.
    rightBorder_ = std::make_shared<host::View>(host::Rect(
        -1, -1, leftView_->bounds().width() + kBorderWidthPt, leftView_->bounds().height() + 2));
    rightBorder_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                      host::AutoresizingFlexibleHeight |
                                      host::AutoresizingFlexibleLeftMargin);
    // The border view starts at -1,-1 and is 2 points larger each way, so over a panel 320 wide it
    // spans -1 to 321. Its line lies half outside the panel, which is why the panel must not clip.
    rightBorder_->layer().setBorderWidth(kBorderWidthPt);
    rightBorder_->layer().setBorderColor(lumetta::CommonPalette::primary_background());
    // It lies over the panel's content, so it has to let touches through.
    rightBorder_->setUserInteractionEnabled(false);
    rightBorder_->setBackgroundColor(std::nullopt);
    rightBorder_->setOpaque(false);
    leftView_->addSubview(rightBorder_);
    leftView_->setClipsToBounds(false);
    tab_->setClipsToBounds(false);
    bottomView_->setClipsToBounds(false);
    floatingView_->setClipsToBounds(true);
    // The handle stands out from the panel and the chart.
    tab_->setBackgroundColor(lumetta::CommonPalette::blue());
    tab_->layer().setCornerRadius(6);

    isPresentingLeft_ = isPresentingBottom_ = isTabDragging_ = false;
    isLeftContainerEmpty_ = isBottomContainerEmpty_ = isFloatingContainerEmpty_ = true;
    // A height of 0 is accepted even though the panel is marked empty, and it also hides the
    // border line.
    setBottomContainerHeight(0);
    floatingView_->setBounds(host::Rect(0, 0, 0, 0));
    tab_->setHidden(true);
    leftView_->setHidden(true);
    floatingView_->setHidden(true);

    // On the iPad the top strip keeps one colour and the container listens for device rotations
    // itself; on the iPhone contained screens may recolour the strip.
    if (IsIPad()) {
        topStrip_->setBackgroundColor(lumetta::CommonPalette::navigation_Bar_Background());
        topEffect_ = StripEffect::None;
        host::NotificationCenter::defaultCenter().addObserver(
            this, host::kDeviceOrientationDidChangeNotification, nullptr,
            [this](const host::Notification&) { deviceDidRotate(InterfaceOrientation()); });
    } else {
        setTopUnsafeAreaBackgroundColorForIPhone(host::Color::clearColor(), StripEffect::LightBlur);
    }
    bottomStrip_->setBackgroundColor(host::Color::clearColor());
    bottomEffect_ = StripEffect::None;
    content_->setBackgroundColor(lumetta::CommonPalette::primary_background());
    setUpGestures();
    applyLayout();
}

void OrviMainViewContainer::setUpGestures() {
    auto chartTap = std::make_shared<host::TapGestureRecognizer>();
    // The chart still gets the touches that make up a tap; the recognizer only adds the dismissing
    // and closing of panels.
    chartTap->setCancelsTouchesInView(false);
    chartTap->addTarget(this, [this](host::GestureRecognizer& gesture) {
        if (gesture.state() == host::GestureState::Ended) handleChartContainerTap();
    });
    chartContainer_->addGestureRecognizer(chartTap);

    auto bottomPan = std::make_shared<host::PanGestureRecognizer>();
    bottomPan->addTarget(this, [this](host::GestureRecognizer& gesture) {
        auto& pan = static_cast<host::PanGestureRecognizer&>(gesture);
        handleBottomContainerPan(pan.state(), pan.translationInView(bottomView_.get()).y,
                                 pan.velocityInView(bottomView_.get()).y, &gesture);
    });
    bottomView_->addGestureRecognizer(bottomPan);

    auto floatingPan = std::make_shared<host::PanGestureRecognizer>();
    floatingPan->addTarget(this, [this](host::GestureRecognizer& gesture) {
        auto& pan = static_cast<host::PanGestureRecognizer&>(gesture);
        const host::Point translation = pan.translationInView(chartContainer_.get());
        // Reset at each event, so the handler gets only the step since the last one and can add it
        // to the window's current centre. Without the reset, earlier steps would be added again.
        // The bottom panel's pan stays cumulative, because its handler measures from a saved
        // frame.
        pan.setTranslation({0, 0}, chartContainer_.get());
        handleFloatingContainerPan(pan.state(), translation,
                                   pan.velocityInView(chartElements_.get()));
    });
    floatingView_->addGestureRecognizer(floatingPan);

    // A touch's first phase clears the drag mark; its end toggles unless dragged.
    tab_->addTarget(
        this, [this](host::Control&, const host::Event*) { tabWasTouched(false); },
        host::ControlEventTouchDown);
    tab_->addTarget(
        this, [this](host::Control&, const host::Event*) { tabWasTouched(true); },
        host::ControlEventTouchUpInside);
    // A drag moves the panel by the touch's step since its previous event.
    tab_->addTarget(
        this,
        [this](host::Control& control, const host::Event* event) {
            if (event == nullptr) return;
            const host::TouchList touches = event->touchesForView(&control);
            if (touches.empty()) return;
            const host::Touch& touch = *touches.front();
            tabWasDragged(touch.locationInView(&control).x -
                          touch.previousLocationInView(&control).x);
        },
        host::ControlEventTouchDragInside | host::ControlEventTouchDragOutside);
}

// Derives the frames from the stored numbers, the view's bounds and its safe area, so it can be
// repeated freely. With leftWidth_ 320 the panel sits at x 0 when leftTrailing_ is 320 and at
// -320, just out of view, when it is 0; the handle starts at leftTrailing_ and so stays reachable.
// In a height of 600 the handle's top is (600 - 60) / 2 = 270.
void OrviMainViewContainer::applyLayout() {
    const host::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double height = bounds.height();
    content_->setFrame(bounds);
    leftView_->setFrame(host::Rect(leftTrailing_ - leftWidth_, 0, leftWidth_, height));
    tab_->setFrame(
        host::Rect(leftTrailing_, (height - kHandleHeightPt) / 2, kHandleWidthPt, kHandleHeightPt));
    const host::Rect chart(chartLeading_, 0, width - chartLeading_, height);
    chartContainer_->setFrame(chart);
    chartElements_->setFrame(chart);
    bottomView_->setFrame(
        host::Rect(chartLeading_, height - bottomHeight_, width - chartLeading_, bottomHeight_));
    bottomBorder_->setFrame(
        host::Rect(chartLeading_, height - bottomHeight_ - 1, width - chartLeading_, 1));
    const host::EdgeInsets safe = view()->safeAreaInsets();
    topStrip_->setFrame(host::Rect(0, 0, width, safe.top));
    bottomStrip_->setFrame(host::Rect(0, height - safe.bottom, width, safe.bottom));
}

// Runs a change of the stored numbers and lays out the result, at once or inside an animation.
// Without animation, done has run before this returns; with it, done runs from the animation's
// completion, whatever flag that passes. Callers must allow for both orders.
void OrviMainViewContainer::animateLayout(bool animated, const std::function<void()>& change,
                                          std::function<void()> done) {
    if (!animated) {
        change();
        applyLayout();
        if (done) done();
        return;
    }
    host::ViewAnimationOptions options;
    options.durationS = kContainerAnimationS;
    // A slide that starts during another goes on from where the views are now, without a jump.
    options.beginFromCurrentState = true;
    host::View::animate(
        options,
        [&] {
            change();
            applyLayout();
        },
        [done = std::move(done)](bool) {
            if (done) done();
        });
}

void OrviMainViewContainer::viewWillLayoutSubviews() {
    if (!content_) return;
    applyLayout();
    // A smaller area, as after a rotation, can leave the floating window outside, so it is pulled
    // back in. A hidden window is left alone; its place is worked out when it is next presented.
    if (!floatingView_->isHidden()) {
        floatingView_->setCenter(limitFloatingContainerInBoundsWithCenter(floatingView_->center()));
    }
}

void OrviMainViewContainer::traitCollectionDidChange(const host::TraitCollection& previous) {
    host::ViewController::traitCollectionDidChange(previous);
    if (rightBorder_)
        rightBorder_->layer().setBorderColor(lumetta::CommonPalette::primary_background());
}

// Passing false leaves the sender out. The will-open and will-close notifications go this way, so
// their listeners cannot get the container from them.
void OrviMainViewContainer::post(const char* name, bool withObject) {
    host::NotificationCenter::defaultCenter().post(name, withObject ? this : nullptr);
}

// ---------------------------------------------------------------- questions

host::ViewController* OrviMainViewContainer::getViewControllerContainedInContainer(
    OrviContainerViewController& container) {
    // An empty container stands for itself, so callers need no null check. Otherwise the last
    // child counts, and for a navigation stack its top screen, so that the screen on show answers
    // the questions below.
    if (container.children().empty()) return &container;
    host::ViewController* last = container.children().back().get();
    if (auto* navigation = dynamic_cast<host::NavigationController*>(last)) {
        if (!navigation->viewControllers().empty())
            return navigation->viewControllers().back().get();
    }
    return last;
}

// Each question falls back in two cases: the controller is not an OrviContainedScreen, or it is
// one but gives no answer. An answer of false is obeyed even where the fallback is true.
#define ORVI_CONTAINER_QUESTION(name, fallback)                                      \
    bool OrviMainViewContainer::name(OrviContainerViewController& container) const { \
        const OrviContainedScreen* screen = Screen(container);                       \
        const std::optional<bool> answer = screen ? screen->name() : std::nullopt;   \
        return answer.value_or(fallback);                                            \
    }
ORVI_CONTAINER_QUESTION(containerShouldEnableGestures, true)
ORVI_CONTAINER_QUESTION(containerShouldDismissOnTap, true)
ORVI_CONTAINER_QUESTION(containerShouldDismissOnSwipe, true)
ORVI_CONTAINER_QUESTION(containerShouldCloseOnTap, true)
ORVI_CONTAINER_QUESTION(containerShouldCloseOnSwipe, true)
ORVI_CONTAINER_QUESTION(containerShouldPresentClosed, false)
ORVI_CONTAINER_QUESTION(containerShouldRestoreController, true)
ORVI_CONTAINER_QUESTION(containerShouldDisableHandle, true)
#undef ORVI_CONTAINER_QUESTION

double OrviMainViewContainer::maximumContainerHeight(OrviContainerViewController& container) const {
    const OrviContainedScreen* screen = Screen(container);
    return (screen ? screen->maximumContainerHeight() : std::nullopt)
        .value_or(kDefaultBottomMaximumPt);
}

double OrviMainViewContainer::minimumContainerHeight(OrviContainerViewController& container) const {
    const OrviContainedScreen* screen = Screen(container);
    return (screen ? screen->minimumContainerHeight() : std::nullopt)
        .value_or(kDefaultBottomMinimumPt);
}

// The screen's own answer wins; otherwise the size depends on which place the container is. The
// sides a place does not choose, the left panel's height and the bottom panel's width, are read
// from its current frame. A container that is none of the three gets 0 by 0.
host::Size OrviMainViewContainer::preferredContainerSize(
    OrviContainerViewController& container) const {
    const OrviContainedScreen* screen = Screen(container);
    if (const auto answer = screen ? screen->preferredContainerSize() : std::nullopt) {
        return *answer;
    }
    if (&container == left_.get()) {
        return {kDefaultLeftContainerWidthPt, left_->view()->frame().height()};
    }
    if (&container == bottom_.get()) {
        return {bottom_->view()->frame().width(), minimumContainerHeight(container)};
    }
    if (&container == floating_.get()) return {kDefaultFloatingWidthPt, kDefaultFloatingHeightPt};
    return {0, 0};
}

host::Color OrviMainViewContainer::preferredBottomUnsafeViewBackGroundColor(
    OrviContainerViewController& container) const {
    const OrviContainedScreen* screen = Screen(container);
    return (screen ? screen->preferredBottomUnSafeAreaViewBackGroundColor() : std::nullopt)
        .value_or(host::Color::clearColor());
}

host::Color OrviMainViewContainer::preferredTopUnsafeViewBackGroundColor(
    OrviContainerViewController& container) const {
    const OrviContainedScreen* screen = Screen(container);
    return (screen ? screen->preferredTopUnSafeAreaViewBackGroundColorForIPhone() : std::nullopt)
        .value_or(host::Color::clearColor());
}

// Compares types, not objects: a second controller of the class on show counts as already there,
// and a navigation stack is judged by its top screen. The presenting methods then return without
// showing the new one, posting anything or calling their completion.
bool OrviMainViewContainer::isViewControllerAlreadyInContainer(
    const host::ViewController& controller, OrviContainerViewController& container) {
    if (container.children().empty()) return false;
    const host::ViewController* held = Shown(container.children().back().get());
    const host::ViewController* given = Shown(&controller);
    return typeid(*held) == typeid(*given);
}

// ---------------------------------------------------------------- left

void OrviMainViewContainer::presentLeftController(const ControllerRef& controller, bool animated,
                                                  Completion completion) {
    loadViewIfNeeded();
    if (controller == nullptr || isViewControllerAlreadyInContainer(*controller, *left_)) return;
    isPresentingLeft_ = true;
    if (auto* navigation = dynamic_cast<OrviUINavigationController*>(controller.get())) {
        // Set before the stack enters the panel, so that its later changes of screen can resize
        // the panel.
        navigation->setOrviDelegate(navigationDelegate_);
    }
    isLeftContainerEmpty_ = false;
    left_->addViewController(controller);
    double width = leftTrailing_ > 0 ? leftTrailing_ : kDefaultLeftContainerWidthPt;
    post(kLeftContainerWillShowNotification);
    // The place's own default answers for a screen that does not.
    width = preferredContainerSize(*left_).width;
    leftWidth_ = width;
    leftView_->setHidden(false);
    // A screen may ask to start closed: the panel then keeps its full leftWidth_ for a later
    // opening but stays at 0 now.
    const double target = containerShouldPresentClosed(*left_) ? 0 : width;
    bool animate = animated;
    if (isLeftContainerViewOpen()) animate = animated && leftView_->frame().width() == target;
    tab_->setHidden(containerShouldDisableHandle(*left_));
    bottomStrip_->setBackgroundColor(preferredBottomUnsafeViewBackGroundColor(*left_));
    if (IsIPhone()) {
        topStrip_->setBackgroundColor(preferredTopUnsafeViewBackGroundColor(*left_));
    }
    auto finish = [this, completion = std::move(completion)] {
        post(kLeftContainerDidShowNotification);
        isPresentingLeft_ = false;
        if (completion) completion();
    };
    setLeftContainerWidthWithOverlayMode(target, !IsLandscape(InterfaceOrientation()));
    left_->view()->layoutIfNeeded();
    if (animate) {
        animateLayout(
            true, [] {}, std::move(finish));
    } else {
        applyLayout();
        finish();
    }
}

void OrviMainViewContainer::orviUInavigationControllerWillShowViewController(
    OrviUINavigationController& navigation, host::ViewController& /*shown*/, bool /*animated*/) {
    if (left_ == nullptr || navigation.parent() != left_.get()) return;
    double width = leftWidth_ > 0 ? leftWidth_ : kDefaultLeftContainerWidthPt;
    const OrviContainedScreen* screen = Screen(*left_);
    if (const auto size = screen ? screen->preferredContainerSize() : std::nullopt) {
        width = size->width;
        leftWidth_ = width;
    }
    // During a dismissal the new width is only remembered; resizing now would bring the panel back
    // while it is on its way out.
    if (isDismissingLeft_) return;
    const bool closed = containerShouldPresentClosed(*left_);
    const double target = closed ? 0 : width;
    // An open panel that changes width does so at once; one that is closed, or already as wide as
    // asked, goes through the animation.
    const bool animated = !(isLeftContainerViewOpen() && leftView_->frame().width() != target);
    setLeftContainerWidth(target, animated);
    tab_->setHidden(containerShouldDisableHandle(*left_));
    tab_->setSelected(!closed);
}

void OrviMainViewContainer::dismissLeftControllerAnimated(bool animated, Completion completion) {
    loadViewIfNeeded();
    if (isLeftContainerEmpty_) {
        if (completion) completion();
        return;
    }
    // Marked empty before the slide, while the controller is still in place. A second dismissal
    // during the slide therefore returns at once and calls its completion before the first has
    // removed the controller.
    isLeftContainerEmpty_ = true;
    isDismissingLeft_ = true;
    post(kLeftContainerWillHideNotification);
    auto finish = [this, completion = std::move(completion)] {
        tab_->setHidden(true);
        leftView_->setHidden(true);
        // The controller goes only after the panel is hidden, so the user does not see it emptied.
        // isDismissingLeft_ is cleared later still, so that a stack's callbacks during the removal
        // do not resize the panel.
        left_->removeViewController(nullptr);
        post(kLeftContainerDidHideNotification);
        isDismissingLeft_ = false;
        if (completion) completion();
    };
    if (animated) {
        animateLayout(
            true, [this] { setLeftContainerWidthWithOverlayMode(0, true); }, std::move(finish));
        return;
    }
    tab_->setHidden(true);
    leftView_->setHidden(true);
    setLeftContainerWidthWithOverlayMode(0, true);
    finish();
}

// The width only tells closed from open: 0 closes, and any other value opens the panel to
// leftWidth_, so a new width must be stored there first. With leftWidth_ 320, landscape gives the
// chart a leading edge of 320; other orientations leave it at 0, under the panel.
void OrviMainViewContainer::setLeftContainerWidthWithOverlayMode(double width,
                                                                 bool /*portraitStatusBar*/) {
    // The placement follows the scene's orientation alone: beside the chart
    // in landscape, over it otherwise.
    leftTrailing_ = width == 0 ? 0 : leftWidth_;
    chartLeading_ = IsLandscape(InterfaceOrientation()) ? leftTrailing_ : 0;
    applyLayout();
}

void OrviMainViewContainer::setLeftContainerWidth(double width, bool animated) {
    setLeftContainerWidthWithOverlayMode(width, !IsLandscape(InterfaceOrientation()));
    left_->view()->layoutIfNeeded();
    animateLayout(animated, [] {}, {});
}

void OrviMainViewContainer::setPreferredLeftContainerWidth(double width) {
    // Stored first, since the layout reads leftWidth_ and not the argument. A closed panel uses
    // the new width when it next opens.
    leftWidth_ = width;
    if (isLeftContainerViewOpen()) setLeftContainerWidthWithOverlayMode(width, true);
}

// Opens to the stored leftWidth_ and leaves the contained controller alone, as closing does; only
// presenting and dismissing change the controller.
void OrviMainViewContainer::openLeftBarAnimated(bool animated) {
    post(kLeftContainerWillOpenNotification, false);
    animateLayout(
        animated, [this] { setLeftContainerWidthWithOverlayMode(leftWidth_, true); },
        [this] {
            post(kLeftContainerDidOpenNotification);
            tab_->setSelected(true);
        });
}

void OrviMainViewContainer::closeLeftBarAnimated(bool animated) {
    post(kLeftContainerWillCloseNotification, false);
    animateLayout(
        animated, [this] { setLeftContainerWidthWithOverlayMode(0, true); },
        [this] {
            post(kLeftContainerDidCloseNotification);
            tab_->setSelected(false);
        });
}

void OrviMainViewContainer::toggleLeftContainer() {
    const bool wasOpen = isLeftContainerViewOpen();
    if (wasOpen) {
        closeLeftBarAnimated(true);
    } else {
        openLeftBarAnimated(true);
    }
    // Whatever the end of the slide, the handle shows the new state.
    tab_->setSelected(!wasOpen);
}

void OrviMainViewContainer::hideLeftContainer() {
    // Records what the screen wants, not how the panel stood: showLeftContainer opens the panel
    // again unless the screen asks to start closed, even if the user had closed it before. The
    // controller stays in the panel, unlike after a dismissal.
    needToShowHandlerAfterShow_ = !containerShouldDisableHandle(*left_);
    needToOpenAfterShow_ = !containerShouldPresentClosed(*left_);
    closeLeftBarAnimated(false);
    tab_->setHidden(true);
    leftView_->setHidden(true);
}

void OrviMainViewContainer::showLeftContainer() {
    if (needToOpenAfterShow_) openLeftBarAnimated(false);
    if (needToShowHandlerAfterShow_) tab_->setHidden(false);
    leftView_->setHidden(false);
}

void OrviMainViewContainer::setLeftContainerHidden(bool hidden) {
    if (hidden) {
        hideLeftContainer();
    } else {
        showLeftContainer();
    }
}

// Asks the current screen again whether it wants a handle, and shows the panel without opening or
// resizing it.
void OrviMainViewContainer::refreshLeftContainer() {
    tab_->setHidden(containerShouldDisableHandle(*left_));
    leftView_->setHidden(false);
}

// ---------------------------------------------------------------- bottom

void OrviMainViewContainer::presentBottomController(const ControllerRef& controller, bool animated,
                                                    Completion completion) {
    loadViewIfNeeded();
    if (controller == nullptr || isViewControllerAlreadyInContainer(*controller, *bottom_)) return;
    isPresentingBottom_ = true;
    // Must come before the height is set, since setBottomContainerHeight ignores any height but 0
    // while the panel counts as empty. isPresentingBottom_, set just above, keeps a tap on the
    // chart from dismissing anything until the slide has ended.
    isBottomContainerEmpty_ = false;
    host::UserInfo info;
    info.setObject(kPresentingViewControllerKey, controller);
    host::NotificationCenter::defaultCenter().post(kBottomContainerWillShowNotification, this,
                                                   std::move(info));
    bottom_->addViewController(controller);
    const double height = preferredContainerSize(*bottom_).height;
    bottom_->view()->layoutIfNeeded();
    auto strip = [this] {
        bottomEffect_ = StripEffect::None;
        bottomStrip_->setBackgroundColor(preferredBottomUnsafeViewBackGroundColor(*bottom_));
    };
    if (animated) {
        animateLayout(
            true, [this, height] { setBottomContainerHeight(height); },
            [this, strip, completion = std::move(completion)] {
                post(kBottomContainerDidShowNotification);
                isPresentingBottom_ = false;
                strip();
                if (completion) completion();
            });
        return;
    }
    post(kBottomContainerDidShowNotification);
    setBottomContainerHeight(height);
    isPresentingBottom_ = false;
    strip();
    if (completion) completion();
}

void OrviMainViewContainer::dismissBottomControllerAnimated(bool animated, Completion completion) {
    loadViewIfNeeded();
    if (isBottomContainerEmpty_ && !isBottomContainerViewOpen()) {
        if (completion) completion();
        return;
    }
    // Held here so that the controller outlives its removal and can travel with the did-hide
    // notification.
    const ControllerRef dismissed =
        bottom_->children().empty() ? nullptr : bottom_->children().back();
    isBottomContainerEmpty_ = true;
    post(kBottomContainerWillHideNotification);
    animateLayout(
        animated, [this] { setBottomContainerHeight(0); },
        [this, dismissed, completion = std::move(completion)] {
            bottom_->removeViewController(nullptr);
            host::UserInfo info;
            if (dismissed != nullptr) info.setObject(kDismissedViewControllerKey, dismissed);
            host::NotificationCenter::defaultCenter().post(kBottomContainerDidHideNotification,
                                                           this, std::move(info));
            if (completion) completion();
        });
}

// Holds the height within the screen's limits; 0 means closed and skips them. With limits of 100
// and 300, 50 becomes 100 and 400 becomes 300; with a minimum of 100 and a maximum of 80 the
// result is 80. Zero passes even for an empty panel, because dismissing marks it empty before
// folding it.
void OrviMainViewContainer::setBottomContainerHeight(double height) {
    if (height != 0 && isBottomContainerEmpty_) return;
    double result = height;
    if (height != 0) {
        // The maximum wins when the screen's limits cross.
        result = std::min(std::max(height, minimumContainerHeight(*bottom_)),
                          maximumContainerHeight(*bottom_));
    }
    bottomBorder_->setHidden(height == 0);
    bottomHeight_ = result;
    applyLayout();
}

void OrviMainViewContainer::setBottomContainerHeight(double height, bool animated) {
    // An empty panel takes no height from here, not even 0, so a late drag or tap cannot disturb a
    // dismissal under way.
    if (isBottomContainerEmpty_) return;
    animateLayout(animated, [this, height] { setBottomContainerHeight(height); }, {});
}

double OrviMainViewContainer::getBottomContainerHeight() const {
    return bottomView_->frame().height();
}

// ---------------------------------------------------------------- floating

void OrviMainViewContainer::presentFloatingController(const ControllerRef& controller,
                                                      bool animated, Completion completion) {
    loadViewIfNeeded();
    const host::Rect area = chartElements_->frame();
    const host::Point centre{area.width() / 2, area.height() / 2};
    // The window grows from the middle of the chart and ends where the user last dropped it, if
    // the settings hold both X and Y as numbers; anything less leaves the middle as the goal. A
    // stored place that no longer fits is brought into bounds by the next overload.
    host::Point to = centre;
    if (const auto stored = defaults_->Object(kLastFloatingContainerPositionKey)) {
        if (const auto* point = stored->AsDictionary()) {
            const auto x = point->find("X");
            const auto y = point->find("Y");
            if (x != point->end() && y != point->end() && x->second.ToDouble() &&
                y->second.ToDouble()) {
                to = {*x->second.ToDouble(), *y->second.ToDouble()};
            }
        }
    }
    presentFloatingController(controller, centre, to, animated, std::move(completion));
}

void OrviMainViewContainer::presentFloatingController(const ControllerRef& controller,
                                                      host::Point from, host::Point to,
                                                      bool animated, Completion completion) {
    loadViewIfNeeded();
    if (controller == nullptr || isViewControllerAlreadyInContainer(*controller, *floating_)) {
        return;
    }
    isFloatingContainerEmpty_ = false;
    post(kFloatingContainerWillShowNotification);
    floating_->addViewController(controller, false);
    const host::Size size = preferredContainerSize(*floating_);
    floatingView_->setBounds(host::Rect(0, 0, size.width, size.height));
    floating_->view()->setFrame(host::Rect(0, 0, size.width, size.height));
    controller->view()->setFrame(host::Rect(0, 0, size.width, size.height));
    // Limited after the new bounds are set and before the shrinking transform, so that the
    // window's full size counts. The start point is used as given.
    to = limitFloatingContainerInBoundsWithCenter(to);
    floatingView_->setTransform(host::AffineTransform::scale(0.3, 0.3));
    floatingView_->setCenter(from);
    floatingView_->setHidden(false);
    auto finish = [this, completion = std::move(completion)] {
        post(kFloatingContainerDidShowNotification);
        if (completion) completion();
    };
    if (!animated) {
        floatingView_->setCenter(to);
        floatingView_->setAlpha(1);
        floatingView_->setTransform(host::AffineTransform::identity());
        finish();
        return;
    }
    // Three steps follow one another: the small window moves to its place while it becomes opaque,
    // swells to 1.1 in 0.1 seconds and settles at its true size in another 0.1. The notification
    // and the completion wait for the last step, 0.2 seconds after the move.
    host::View::animate(
        kContainerAnimationS,
        [this, to] {
            floatingView_->setCenter(to);
            floatingView_->setAlpha(1);
        },
        [this, finish = std::move(finish)](bool) mutable {
            host::View::animate(
                0.1,
                [this] { floatingView_->setTransform(host::AffineTransform::scale(1.1, 1.1)); },
                [this, finish = std::move(finish)](bool) mutable {
                    host::View::animate(
                        0.1,
                        [this] { floatingView_->setTransform(host::AffineTransform::identity()); },
                        [finish = std::move(finish)](bool) { finish(); });
                });
        });
}

void OrviMainViewContainer::dismissFloatingControllerAnimated(bool animated,
                                                              Completion completion) {
    loadViewIfNeeded();
    if (isFloatingContainerEmpty_ && !isFloatingContainerViewOpen()) {
        if (completion) completion();
        return;
    }
    isFloatingContainerEmpty_ = true;
    post(kFloatingContainerWillHideNotification);
    auto finish = [this, animated, completion = std::move(completion)] {
        floatingView_->setHidden(true);
        if (animated) {
            floatingView_->setBounds(
                host::Rect(0, 0, kDefaultFloatingWidthPt, kDefaultFloatingHeightPt));
        }
        floating_->removeViewController(nullptr);
        post(kFloatingContainerDidHideNotification);
        if (completion) completion();
    };
    // Leaves the window's alpha at 0, from which the next animated presentation fades it in; both
    // ways of presenting have to set it back to 1.
    auto fade = [this] {
        chartElements_->setBackgroundColor(host::Color::clearColor());
        floatingView_->setAlpha(0);
    };
    if (!animated) {
        fade();
        finish();
        return;
    }
    host::View::animate(kContainerAnimationS, fade,
                        [finish = std::move(finish)](bool) { finish(); });
}

void OrviMainViewContainer::dismissAllContainersAnimated(bool animated) {
    // Each dismissal starts in the completion of the one before: floating, bottom, then left.
    // Empty places do not break the chain, since a dismissal with nothing to do still calls its
    // completion.
    dismissFloatingControllerAnimated(animated, [this, animated] {
        dismissBottomControllerAnimated(
            animated, [this, animated] { dismissLeftControllerAnimated(animated); });
    });
}

void OrviMainViewContainer::setFloatingContainerSize(host::Size size) {
    const host::Rect area = chartElements_->frame();
    // Keeps 30 points of the area free each way: in an area 400 wide, a request for 500 gives 370.
    // The centre is limited afterwards because its range depends on the new size.
    floatingView_->setBounds(host::Rect(0, 0, std::min(size.width, area.width() - 30),
                                        std::min(size.height, area.height() - 30)));
    floatingView_->setCenter(limitFloatingContainerInBoundsWithCenter(floatingView_->center()));
}

void OrviMainViewContainer::setFloatingContainerSize(host::Size size, bool animated) {
    host::View::animate(animated ? kContainerAnimationS : 0,
                        [this, size] { setFloatingContainerSize(size); });
}

// Takes the centre as given, without limits; the next layout pass brings a visible window back
// into bounds.
void OrviMainViewContainer::setFloatingContainerCenter(host::Point center) {
    floatingView_->setCenter(center);
}

// The centre must stay half the window plus kFloatingMarginPt from each edge. For a window 200
// wide in an area of 400 that allows 100 to 300, less the margin. In an area of 150 the upper
// limit is 50 and the lower 100; the lower is applied last and wins, which keeps the window's top
// left corner in view.
host::Point OrviMainViewContainer::limitFloatingContainerInBoundsWithCenter(
    host::Point center) const {
    const host::Rect area = chartElements_->frame();
    const host::Rect own = floatingView_->frame();
    const double halfW = own.width() / 2;
    const double halfH = own.height() / 2;
    // The lower limits win when the area is too small.
    center.x = std::min(center.x, area.width() - halfW - kFloatingMarginPt);
    center.y = std::min(center.y, area.height() - halfH - kFloatingMarginPt);
    center.x = std::max(center.x, halfW + kFloatingMarginPt);
    center.y = std::max(center.y, halfH + kFloatingMarginPt);
    return center;
}

host::Rect OrviMainViewContainer::getFloatingContainerFrame() const {
    return floatingView_->frame();
}

host::Rect OrviMainViewContainer::getChartContainerFrame() const {
    return chartContainer_->frame();
}

double OrviMainViewContainer::getHandleWidth() const {
    return tab_->isHidden() ? 0 : tab_->frame().width();
}

bool OrviMainViewContainer::isFloatingContainerViewOpen() const {
    return floatingView_ != nullptr && !floatingView_->isHidden();
}

// Gives the child itself, so a navigation stack comes back as the stack and not as its top screen.
// Null when the panel is empty or not yet made.
OrviMainViewContainer::ControllerRef OrviMainViewContainer::leftBarViewController() const {
    return left_ && !left_->children().empty() ? left_->children().front() : nullptr;
}

OrviMainViewContainer::ControllerRef OrviMainViewContainer::bottomBarViewController() const {
    return bottom_ && !bottom_->children().empty() ? bottom_->children().front() : nullptr;
}

OrviMainViewContainer::ControllerRef OrviMainViewContainer::floatingViewController() const {
    return floating_ && !floating_->children().empty() ? floating_->children().front() : nullptr;
}

void OrviMainViewContainer::setContentBackgroundColor(host::Color color) {
    loadViewIfNeeded();
    content_->setBackgroundColor(color);
}

void OrviMainViewContainer::resetContentBackroundColor() {
    loadViewIfNeeded();
    content_->setBackgroundColor(host::Color::whiteColor());
}

// ---------------------------------------------------------------- gestures

bool OrviMainViewContainer::gestureShouldReceiveTouchOn(const host::View* touched) {
    // Keeps gestures off controls and table cells. Only the direct parent is checked: a cell's
    // immediate subview is refused, while a view nested deeper is accepted unless it is a control.
    if (touched == nullptr) return true;
    if (dynamic_cast<const host::Control*>(touched) != nullptr) return false;
    return dynamic_cast<const host::TableViewCell*>(touched->superview()) == nullptr;
}

void OrviMainViewContainer::handleChartContainerTap() {
    struct Place {
        OrviContainerViewController* container;
        bool empty;
        void (OrviMainViewContainer::*dismiss)(bool, Completion);
    };
    const Place places[] = {
        {left_.get(), isLeftContainerEmpty_, &OrviMainViewContainer::dismissLeftControllerAnimated},
        {bottom_.get(), isBottomContainerEmpty_,
         &OrviMainViewContainer::dismissBottomControllerAnimated},
        {floating_.get(), isFloatingContainerEmpty_,
         &OrviMainViewContainer::dismissFloatingControllerAnimated},
    };
    for (const Place& place : places) {
        // A bottom panel still sliding in blocks the dismissal of all three places, so a tap
        // during the slide does not remove what is just arriving.
        if (containerShouldDismissOnTap(*place.container) && !isPresentingBottom_ && !place.empty) {
            (this->*place.dismiss)(true, {});
        }
    }
    // Closing slides the panel away but keeps its controller, which serves a screen that refuses
    // dismissal by tap yet allows closing.
    if (isLeftContainerViewOpen() && containerShouldCloseOnTap(*left_)) closeLeftBarAnimated(true);
}

void OrviMainViewContainer::handleLeftContainerSwipe(host::GestureRecognizer* gesture) {
    if (!containerShouldEnableGestures(*left_)) {
        // A screen that turns the container's gestures off gets the gesture itself, and the
        // container does nothing more with it.
        if (OrviContainedScreen* screen = MutableScreen(*left_); screen && gesture) {
            screen->containerDidSendGesture(*gesture);
        }
        return;
    }
    if (isLeftContainerViewOpen() && containerShouldDismissOnSwipe(*left_)) {
        dismissLeftControllerAnimated(true);
    }
    if (containerShouldCloseOnSwipe(*left_)) closeLeftBarAnimated(true);
}

void OrviMainViewContainer::handleBottomContainerTap(host::GestureRecognizer* gesture) {
    if (!containerShouldEnableGestures(*bottom_)) {
        if (OrviContainedScreen* screen = MutableScreen(*bottom_); screen && gesture) {
            screen->containerDidSendGesture(*gesture);
        }
        return;
    }
    if (isBottomContainerViewOpen()) {
        // A tap raises an open panel to its screen's maximum, but no higher than
        // kBottomRaisedLimitPt; an upward release of a drag ends at the same height.
        setBottomContainerHeight(std::min(maximumContainerHeight(*bottom_), kBottomRaisedLimitPt),
                                 true);
    }
}

void OrviMainViewContainer::handleBottomContainerPan(host::GestureState state, double translationY,
                                                     double velocityY,
                                                     host::GestureRecognizer* gesture) {
    if (!containerShouldEnableGestures(*bottom_)) {
        if (OrviContainedScreen* screen = MutableScreen(*bottom_); screen && gesture) {
            screen->containerDidSendGesture(*gesture);
        }
        return;
    }
    switch (state) {
        case host::GestureState::Began:
            bottomStartFrame_ = bottomView_->frame();
            break;
        case host::GestureState::Changed: {
            const double t = static_cast<double>(std::round(static_cast<float>(translationY)));
            // Measured from the frame saved at Began. Since y grows downward, an upward drag of
            // -40.4 rounds to -40 and turns a height of 100 into 140. The result is at least
            // kDefaultBottomMinimumPt and otherwise leaves that much of the view free above;
            // setBottomContainerHeight then applies the screen's own limits.
            double height = bottomStartFrame_.height() - t;
            height = std::min(height, view()->bounds().height() - kDefaultBottomMinimumPt);
            if (height < kDefaultBottomMinimumPt) height = kDefaultBottomMinimumPt;
            setBottomContainerHeight(height);
            break;
        }
        case host::GestureState::Ended:
        case host::GestureState::Cancelled:
            // The direction at release decides, not the distance: moving up raises the panel,
            // while moving down or standing still lowers it to the default minimum, as far as the
            // screen's limits allow.
            if (velocityY < 0) {
                setBottomContainerHeight(
                    std::min(maximumContainerHeight(*bottom_), kBottomRaisedLimitPt), true);
            } else {
                setBottomContainerHeight(kDefaultBottomMinimumPt, true);
            }
            break;
        default:
            break;
    }
}

void OrviMainViewContainer::handleFloatingContainerPan(host::GestureState state,
                                                       host::Point translation,
                                                       host::Point velocity) {
    if (!containerShouldEnableGestures(*floating_)) return;
    // The translation is the step since the last event, so a centre of 100, 200 and a step of 3,
    // -4 give 103, 196. Limiting each step keeps the window from being dragged out of the area.
    const host::Point moved{floatingView_->center().x + translation.x,
                            floatingView_->center().y + translation.y};
    floatingView_->setCenter(limitFloatingContainerInBoundsWithCenter(moved));
    // Only a drag that ends normally stores a position and flicks; a cancelled one leaves the
    // window where it stands.
    if (state != host::GestureState::Ended) return;
    // The stored position is the one before the flick.
    const host::Point dropped = floatingView_->center();
    host::SettingValue::Dictionary point;
    point.emplace("X", host::SettingValue::Double(dropped.x));
    point.emplace("Y", host::SettingValue::Double(dropped.y));
    defaults_->Set(kLastFloatingContainerPositionKey,
                   host::SettingValue::FromDictionary(std::move(point)));
    const host::Point flicked = limitFloatingContainerInBoundsWithCenter(
        {dropped.x + Flick(velocity.x), dropped.y + Flick(velocity.y)});
    host::ViewAnimationOptions options;
    options.durationS = kContainerAnimationS;
    options.curve = host::TimingCurve::EaseOut;
    host::View::animate(options, [this, flicked] { floatingView_->setCenter(flicked); });
}

void OrviMainViewContainer::tabWasDragged(double dx) {
    // Marks the touch as a drag, even for a step of 0, so that its end does not toggle the panel
    // as well. Only the direction counts: one step to the right opens a closed panel fully, one to
    // the left closes an open one.
    isTabDragging_ = true;
    if (dx > 0 && !isLeftContainerViewOpen()) {
        openLeftBarAnimated(true);
    } else if (dx < 0 && isLeftContainerViewOpen()) {
        closeLeftBarAnimated(true);
    }
}

void OrviMainViewContainer::tabWasTouched(bool phaseEnded) {
    if (!phaseEnded) {
        isTabDragging_ = false;
        return;
    }
    if (!isTabDragging_) toggleLeftContainer();
}

// ---------------------------------------------------------------- rotation

void OrviMainViewContainer::willRotateToInterfaceOrientation(host::DeviceOrientation orientation) {
    // The panel lies over the chart in portrait, so one that a tap on the chart could not dismiss
    // is closed and marked to open again later. Screens that a tap can dismiss stay open.
    if (IsPortrait(orientation) && isLeftContainerViewOpen() &&
        !containerShouldDismissOnTap(*left_)) {
        needToOpenAfterRotation_ = true;
        closeLeftBarAnimated(true);
    }
}

void OrviMainViewContainer::didRotateFromInterfaceOrientation(host::DeviceOrientation from) {
    // The mark is used on leaving portrait, not just after entering it: a turn to portrait reports
    // landscape as the old orientation and leaves the mark set. It is cleared even if the panel
    // was dismissed or hidden meanwhile and stays shut.
    if (IsPortrait(from) && needToOpenAfterRotation_) {
        if (!isLeftContainerEmpty_ && !leftView_->isHidden()) openLeftBarAnimated(true);
        needToOpenAfterRotation_ = false;
        return;
    }
    // The chart's leading edge depends on the orientation that has just changed, so an open panel
    // is placed anew.
    if (isLeftContainerViewOpen()) setLeftContainerWidthWithOverlayMode(leftWidth_, true);
}

namespace {

// Only whether an orientation is portrait or landscape matters here.
host::DeviceOrientation AsDeviceOrientation(host::InterfaceOrientation orientation) {
    switch (orientation) {
        case host::InterfaceOrientation::Portrait:
            return host::DeviceOrientation::kPortrait;
        case host::InterfaceOrientation::PortraitUpsideDown:
            return host::DeviceOrientation::kPortraitUpsideDown;
        case host::InterfaceOrientation::LandscapeLeft:
            return host::DeviceOrientation::kLandscapeRight;
        case host::InterfaceOrientation::LandscapeRight:
            return host::DeviceOrientation::kLandscapeLeft;
        case host::InterfaceOrientation::Unknown:
            break;
    }
    return host::DeviceOrientation::kUnknown;
}

}  // namespace

void OrviMainViewContainer::willRotateToInterfaceOrientation(host::InterfaceOrientation to,
                                                             double /*durationS*/) {
    willRotateToInterfaceOrientation(AsDeviceOrientation(to));
}

void OrviMainViewContainer::didRotateFromInterfaceOrientation(host::InterfaceOrientation from) {
    didRotateFromInterfaceOrientation(AsDeviceOrientation(from));
}

void OrviMainViewContainer::deviceDidRotate(host::DeviceOrientation orientation) {
    const host::ViewController* presented = presentedViewController();
    // Acts only while another controller covers the container in full screen and the left panel
    // holds something. An orientation that is neither portrait nor landscape changes nothing.
    if (presented == nullptr || isLeftContainerEmpty_) return;
    const auto style = presented->modalPresentationStyle();
    if (style != host::ModalPresentationStyle::FullScreen &&
        style != host::ModalPresentationStyle::OverFullScreen) {
        return;
    }
    if (IsPortrait(orientation)) {
        closeLeftBarAnimated(false);
    } else if (IsLandscape(orientation)) {
        setLeftContainerWidthWithOverlayMode(leftWidth_, false);
    }
}

// ---------------------------------------------------------------- strips

void OrviMainViewContainer::setBottomUnsafeAreaBackgroundColor(host::Color color,
                                                               StripEffect effect) {
    // While the bottom panel holds a controller, the strip takes that screen's colour; other
    // requests are dropped, not saved for later.
    if (!isBottomContainerEmpty_) return;
    bottomStrip_->setBackgroundColor(color);
    bottomEffect_ = effect;
}

void OrviMainViewContainer::setTopUnsafeAreaBackgroundColorForIPhone(host::Color color,
                                                                     StripEffect effect) {
    // The iPad keeps the colour given in viewDidLoad. Elsewhere the status bar is asked to update,
    // since preferredStatusBarStyle depends on the strip's colour.
    if (IsIPad()) return;
    topStrip_->setBackgroundColor(color);
    topEffect_ = effect;
    ++statusBarUpdates_;
    setNeedsStatusBarAppearanceUpdate();
}

StatusBarStyle OrviMainViewContainer::preferredStatusBarStyle() const {
    // A strip that is clear, has no colour or is not yet made gives the default style. Any other
    // colour gets light content in dark mode and dark content otherwise; how bright the colour
    // itself is plays no part.
    if (!topStrip_ || topStrip_->backgroundColor().value_or(host::Color::clearColor()) ==
                          host::Color::clearColor()) {
        return StatusBarStyle::Default;
    }
    return traitCollection().userInterfaceStyle == host::UserInterfaceStyle::Dark
               ? StatusBarStyle::LightContent
               : StatusBarStyle::DarkContent;
}

std::shared_ptr<OrviMainViewContainer> InstantiateMainContainer(host::SettingsStore* defaults) {
    auto container = std::make_shared<OrviMainViewContainer>(defaults);
    container->setTitle(kMainContainerIdentifier);
    return container;
}

// The maker captures the plain pointer and runs later, so the settings store must live as long as
// the registration. Null stands for the standard store, as in the constructor.
void RegisterMainContainerScreen(host::SettingsStore* defaults) {
    host::ScreenRegistry::shared().registerController(
        kMainContainerStoryboard, kMainContainerIdentifier,
        [defaults] { return InstantiateMainContainer(defaults); });
}

}  // namespace brisel
