#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "host/controller/host_view_controller.h"
#include "host/device/host_device.h"
#include "host/gesture/host_gesture_recognizer.h"
#include "host/ui/host_button.h"
#include "host/view/host_color.h"

// The window's root once start-up has finished: the chart screen with three
// places for other screens around it, a left panel sliding in from the
// leading edge with its handle, a bottom sheet whose height the user drags,
// and a small floating window over the chart that the user drags and throws.
// Each place holds one screen at a time (OrviContainerViewController); the
// screen may answer the place's questions (OrviContainedScreen).
//
// Sizes are kept as the layout's values (the panel's width, how far it is
// slid in, the chart's shift, the sheet's height) and turned into frames at
// once; an animated change makes that turn inside a 0.4 s animation.
//
// Notifications (default centre, this container as object unless said):
// Left/Bottom/Floating Container Will/Did Show/Hide for content coming and
// going, LeftContainer Will/Did Open/Close (object none) for sliding.
namespace host {
class SettingsStore;
class View;
}  // namespace host

namespace brisel {

class OrviContainerViewController;
class OrviUINavigationController;
class OrviUINavigationControllerDelegate;

inline constexpr const char* kLeftContainerWillShowNotification =
    "LeftContainerWillShowNotification";
inline constexpr const char* kLeftContainerDidShowNotification = "LeftContainerDidShowNotification";
inline constexpr const char* kLeftContainerWillHideNotification =
    "LeftContainerWillHideNotification";
inline constexpr const char* kLeftContainerDidHideNotification = "LeftContainerDidHideNotification";
inline constexpr const char* kLeftContainerWillOpenNotification =
    "LeftContainerWillOpenNotification";
inline constexpr const char* kLeftContainerDidOpenNotification = "LeftContainerDidOpenNotification";
inline constexpr const char* kLeftContainerWillCloseNotification =
    "LeftContainerWillCloseNotification";
inline constexpr const char* kLeftContainerDidCloseNotification =
    "LeftContainerDidCloseNotification";
inline constexpr const char* kBottomContainerWillShowNotification =
    "BottomContainerWillShowNotification";
inline constexpr const char* kBottomContainerDidShowNotification =
    "BottomContainerDidShowNotification";
inline constexpr const char* kBottomContainerWillHideNotification =
    "BottomContainerWillHideNotification";
inline constexpr const char* kBottomContainerDidHideNotification =
    "BottomContainerDidHideNotification";
inline constexpr const char* kFloatingContainerWillShowNotification =
    "FloatingContainerWillShowNotification";
inline constexpr const char* kFloatingContainerDidShowNotification =
    "FloatingContainerDidShowNotification";
inline constexpr const char* kFloatingContainerWillHideNotification =
    "FloatingContainerWillHideNotification";
inline constexpr const char* kFloatingContainerDidHideNotification =
    "FloatingContainerDidHideNotification";
inline constexpr const char* kPresentingViewControllerKey = "PresentingViewControllerKey";
inline constexpr const char* kDismissedViewControllerKey = "DismissedViewControllerKey";
inline constexpr const char* kLastFloatingContainerPositionKey = "LastFloatingContainerPosition";

inline constexpr double kDefaultLeftContainerWidthPt = 320;
inline constexpr double kDefaultFloatingWidthPt = 290;
inline constexpr double kDefaultFloatingHeightPt = 200;
inline constexpr double kDefaultBottomMinimumPt = 95;
inline constexpr double kDefaultBottomMaximumPt = 548;
inline constexpr double kFloatingMarginPt = 15;
inline constexpr double kContainerAnimationS = 0.4;
inline constexpr double kBottomRaisedLimitPt = 300;
inline constexpr double kFloatingFlickLimitPt = 80;

// The left panel's handle: decorations sticking out of it still react.
class TabView : public host::Button {
public:
    TabView() : host::Button(host::ButtonType::Custom) {}
    bool pointInside(host::Point p, const host::Event* event) const override;
};

using StatusBarStyle = host::StatusBarStyle;
enum class StripEffect { None, LightBlur };

class OrviMainViewContainer : public host::ViewController {
public:
    // defaults: where the floating window's last position is kept (the
    // standard user defaults when none).
    explicit OrviMainViewContainer(host::SettingsStore* defaults = nullptr);
    ~OrviMainViewContainer() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void traitCollectionDidChange(const host::TraitCollection& previous) override;

    using Completion = std::function<void()>;
    using ControllerRef = std::shared_ptr<host::ViewController>;

    // --- presentation; the completion runs after the Did notification
    void presentLeftController(const ControllerRef& controller, bool animated,
                               Completion completion = {});
    void dismissLeftControllerAnimated(bool animated, Completion completion = {});
    void presentBottomController(const ControllerRef& controller, bool animated,
                                 Completion completion = {});
    void dismissBottomControllerAnimated(bool animated, Completion completion = {});
    void presentFloatingController(const ControllerRef& controller, bool animated,
                                   Completion completion = {});
    // from, to: centres in the chart elements area.
    void presentFloatingController(const ControllerRef& controller, host::Point from,
                                   host::Point to, bool animated, Completion completion = {});
    void dismissFloatingControllerAnimated(bool animated, Completion completion = {});
    // Floating, then bottom, then left.
    void dismissAllContainersAnimated(bool animated);
    // A navigation stack in the left panel shows a screen: the panel takes
    // the screen's width (or presents closed) and its handle follows it.
    void orviUInavigationControllerWillShowViewController(OrviUINavigationController& navigation,
                                                          host::ViewController& shown,
                                                          bool animated);

    // --- the left panel's opening, its content unchanged
    void openLeftBarAnimated(bool animated);
    void closeLeftBarAnimated(bool animated);
    void toggleLeftContainer();
    void hideLeftContainer();
    void showLeftContainer();
    void setLeftContainerHidden(bool hidden);
    void refreshLeftContainer();

    // --- sizes
    void setPreferredLeftContainerWidth(double width);
    void setLeftContainerWidth(double width, bool animated);
    void setLeftContainerWidthWithOverlayMode(double width, bool portraitStatusBar);
    double getLeftContainerWidth() const { return leftWidth_; }
    void setBottomContainerHeight(double height);
    void setBottomContainerHeight(double height, bool animated);
    double getBottomContainerHeight() const;
    void setFloatingContainerSize(host::Size size);
    void setFloatingContainerSize(host::Size size, bool animated);
    void setFloatingContainerCenter(host::Point center);
    host::Point limitFloatingContainerInBoundsWithCenter(host::Point center) const;
    host::Rect getFloatingContainerFrame() const;
    host::Rect getChartContainerFrame() const;
    double getHandleWidth() const;

    // --- state
    bool isLeftContainerViewOpen() const { return leftTrailing_ != 0; }
    bool isBottomContainerViewOpen() const { return bottomHeight_ != 0; }
    bool isFloatingContainerViewOpen() const;
    bool isLeftContainerViewEmpty() const { return isLeftContainerEmpty_; }
    bool isBottomContainerViewEmpty() const { return isBottomContainerEmpty_; }
    bool isFloatingContainerViewEmpty() const { return isFloatingContainerEmpty_; }
    ControllerRef leftBarViewController() const;
    ControllerRef bottomBarViewController() const;
    ControllerRef floatingViewController() const;
    double chartLeading() const { return chartLeading_; }
    bool isPresentingBottom() const { return isPresentingBottom_; }

    void setContentBackgroundColor(host::Color color);
    void resetContentBackroundColor();

    // --- questions to the screen a place holds (the place itself when empty)
    const std::shared_ptr<OrviContainerViewController>& leftContainerViewController() const {
        return left_;
    }
    const std::shared_ptr<OrviContainerViewController>& bottomContainerViewController() const {
        return bottom_;
    }
    const std::shared_ptr<OrviContainerViewController>& floatingContainerViewController() const {
        return floating_;
    }
    static host::ViewController* getViewControllerContainedInContainer(
        OrviContainerViewController& container);
    bool containerShouldEnableGestures(OrviContainerViewController& container) const;
    bool containerShouldDismissOnTap(OrviContainerViewController& container) const;
    bool containerShouldDismissOnSwipe(OrviContainerViewController& container) const;
    bool containerShouldCloseOnTap(OrviContainerViewController& container) const;
    bool containerShouldCloseOnSwipe(OrviContainerViewController& container) const;
    bool containerShouldPresentClosed(OrviContainerViewController& container) const;
    bool containerShouldRestoreController(OrviContainerViewController& container) const;
    bool containerShouldDisableHandle(OrviContainerViewController& container) const;
    double maximumContainerHeight(OrviContainerViewController& container) const;
    double minimumContainerHeight(OrviContainerViewController& container) const;
    host::Size preferredContainerSize(OrviContainerViewController& container) const;
    host::Color preferredBottomUnsafeViewBackGroundColor(
        OrviContainerViewController& container) const;
    host::Color preferredTopUnsafeViewBackGroundColor(OrviContainerViewController& container) const;
    static bool isViewControllerAlreadyInContainer(const host::ViewController& controller,
                                                   OrviContainerViewController& container);

    // --- what the user does (the recognisers' and the handle's handlers)
    void handleChartContainerTap();
    void handleLeftContainerSwipe(host::GestureRecognizer* gesture = nullptr);
    void handleBottomContainerTap(host::GestureRecognizer* gesture = nullptr);
    // translationY: since the drag began; velocityY in points per second.
    void handleBottomContainerPan(host::GestureState state, double translationY, double velocityY,
                                  host::GestureRecognizer* gesture = nullptr);
    // translation: since the last event; velocity in points per second.
    void handleFloatingContainerPan(host::GestureState state, host::Point translation,
                                    host::Point velocity);
    // dx: the touch's horizontal move since the previous event.
    void tabWasDragged(double dx);
    void tabWasTouched(bool phaseEnded);
    // Whether a recogniser of the places takes a touch on this view:
    // controls and table rows keep their own touches.
    static bool gestureShouldReceiveTouchOn(const host::View* touched);

    // --- rotation
    void willRotateToInterfaceOrientation(host::DeviceOrientation orientation);
    void didRotateFromInterfaceOrientation(host::DeviceOrientation from);
    void deviceDidRotate(host::DeviceOrientation orientation);
    // The same, told by the window as its scene turns.
    void willRotateToInterfaceOrientation(host::InterfaceOrientation to, double durationS) override;
    void didRotateFromInterfaceOrientation(host::InterfaceOrientation from) override;
    bool shouldAutorotate() const override { return shouldAutorotate_; }
    void setShouldAutorotate(bool autorotate) { shouldAutorotate_ = autorotate; }

    // --- safe-area strips and the status bar
    void setBottomUnsafeAreaBackgroundColor(host::Color color, StripEffect effect);
    void setTopUnsafeAreaBackgroundColorForIPhone(host::Color color, StripEffect effect);
    StatusBarStyle preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override { return false; }
    int statusBarAppearanceUpdates() const { return statusBarUpdates_; }

    // The views, for tests and the chart screen.
    host::View& chartContainerView() const { return *chartContainer_; }
    host::View& chartElementsContainerView() const { return *chartElements_; }
    host::View& leftContainerView() const { return *leftView_; }
    host::View& bottomContainerView() const { return *bottomView_; }
    host::View& floatingContainerView() const { return *floatingView_; }
    TabView& leftTapButton() const { return *tab_; }
    host::View& bottomBorderView() const { return *bottomBorder_; }
    host::View& topUnSafeAreaView() const { return *topStrip_; }
    host::View& bottomUnSafeAreaView() const { return *bottomStrip_; }

private:
    void applyLayout();
    void animateLayout(bool animated, const std::function<void()>& change,
                       std::function<void()> done);
    void post(const char* name, bool withObject = true);
    void setUpGestures();

    host::SettingsStore* defaults_;
    std::shared_ptr<host::View> content_;
    std::shared_ptr<host::View> chartContainer_;
    std::shared_ptr<host::View> chartElements_;
    std::shared_ptr<host::View> leftView_;
    std::shared_ptr<host::View> bottomView_;
    std::shared_ptr<host::View> floatingView_;
    std::shared_ptr<TabView> tab_;
    std::shared_ptr<host::View> bottomBorder_;
    std::shared_ptr<host::View> topStrip_;
    std::shared_ptr<host::View> bottomStrip_;
    std::shared_ptr<host::View> rightBorder_;
    std::shared_ptr<OrviContainerViewController> left_;
    std::shared_ptr<OrviContainerViewController> bottom_;
    std::shared_ptr<OrviContainerViewController> floating_;
    std::shared_ptr<host::ViewController> chart_;

    // The layout's values.
    double leftWidth_ = kDefaultLeftContainerWidthPt;
    double leftTrailing_ = 0;
    double chartLeading_ = 0;
    double bottomHeight_ = 0;

    bool isPresentingLeft_ = false;
    bool isPresentingBottom_ = false;
    bool isDismissingLeft_ = false;
    bool isLeftContainerEmpty_ = true;
    bool isBottomContainerEmpty_ = true;
    bool isFloatingContainerEmpty_ = true;
    std::shared_ptr<OrviUINavigationControllerDelegate> navigationDelegate_;
    bool isTabDragging_ = false;
    bool needToOpenAfterRotation_ = false;
    bool needToOpenAfterShow_ = false;
    bool needToShowHandlerAfterShow_ = false;
    host::Rect bottomStartFrame_;
    bool shouldAutorotate_ = false;
    StripEffect topEffect_ = StripEffect::None;
    StripEffect bottomEffect_ = StripEffect::None;
    int statusBarUpdates_ = 0;
};

// The root container as the storyboard "ChartMainContainer" gives it under
// "mainContainer": its chart place holds the registered chart screen, an
// empty stand-in until one registers.
std::shared_ptr<OrviMainViewContainer> InstantiateMainContainer(
    host::SettingsStore* defaults = nullptr);

inline constexpr const char* kMainContainerStoryboard = "ChartMainContainer";
inline constexpr const char* kMainContainerIdentifier = "mainContainer";
// Registers that root container as a screen builder, over `defaults`, so a
// screen can be named to open the chart screen in its container directly.
void RegisterMainContainerScreen(host::SettingsStore* defaults);

}  // namespace brisel
