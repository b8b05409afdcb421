#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "host/controller/host_alert_controller.h"
#include "host/view/host_geometry.h"

// Every alert and action sheet of the app goes through ORVIAlertController:
// actions whose handler runs once and announces the end of the alert, the
// presenter found on the main window when the caller gives none, the pad's
// popover anchored from a bar button, a view, a rectangle or nothing, and a
// mark asking for the alert to close when the user signs out, with queries
// over everything presented on the main window.
namespace host {
class BarButtonItem;
class View;
class ViewController;
class TextField;
}  // namespace host

namespace brisel {

inline constexpr const char* kAlertViewDidDismissNotification = "AlertViewDidDismiss";

class ORVIAlertController;

class ORVIAlertAction : public std::enable_shared_from_this<ORVIAlertAction> {
public:
    using Style = host::AlertAction::Style;
    using Handler = std::function<void(ORVIAlertAction&)>;

    ORVIAlertAction(std::string title, Style style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<ORVIAlertAction> actionWithTitle(std::string title, Style style,
                                                            Handler handler);
    static std::shared_ptr<ORVIAlertAction> actionWithTitle(std::string title, Handler handler);

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    // The wrapper the action was added to (not owned); null before.
    std::shared_ptr<ORVIAlertController> alertController() const { return alertController_.lock(); }
    void setAlertController(const std::shared_ptr<ORVIAlertController>& c) { alertController_ = c; }
    bool hasHandler() const { return static_cast<bool>(handler_); }

    // Runs the handler once, then posts "AlertViewDidDismiss"; an action
    // without a handler posts nothing.
    void performAction();

private:
    std::string title_;
    Style style_;
    Handler handler_;
    std::weak_ptr<ORVIAlertController> alertController_;
};

using ORVIAlertActionRef = std::shared_ptr<ORVIAlertAction>;

// The platform alert with the sign-out mark. One without actions announces
// its end when it disappears; one with actions only through their handlers.
class ORVIExtendedAlertController : public host::AlertController {
public:
    using host::AlertController::AlertController;
    bool dismissableOnLogout() const { return dismissableOnLogout_; }
    void setDismissableOnLogout(bool dismissable) { dismissableOnLogout_ = dismissable; }
    void viewDidDisappear(bool animated) override;
    // AlertSupportedInterfaceOrientations: the phone's screen does not turn
    // under an alert.
    std::uint32_t supportedInterfaceOrientations() const override;

    // The wrapper kept alive by its alert (moveSheetToWeakStorage).
    std::shared_ptr<ORVIAlertController> keptWrapper;

private:
    bool dismissableOnLogout_ = false;
};

// Where an iPad popover points from.
struct AlertSenderOther {};  // anything that is none of the three: no arrow
using AlertSender = std::variant<std::monostate, std::shared_ptr<host::BarButtonItem>,
                                 std::shared_ptr<host::View>, host::Rect, AlertSenderOther>;

class ORVIAlertController : public std::enable_shared_from_this<ORVIAlertController> {
public:
    using Style = host::AlertControllerStyle;

    ORVIAlertController(std::string title, std::string message, Style style,
                        bool logoutDismissable = false);
    static std::shared_ptr<ORVIAlertController> alertControllerWithTitle(std::string title,
                                                                         std::string message,
                                                                         Style style);
    static std::shared_ptr<ORVIAlertController> alertWithTitle(std::string title,
                                                               std::string message,
                                                               bool dismissableOnLogout = false);
    static std::shared_ptr<ORVIAlertController> actionSheetWithTitle(std::string title);

    void addAction(const ORVIAlertActionRef& action);
    void addAsPreferredAction(const ORVIAlertActionRef& action);
    // A cancel action titled with the localised "Cancel".
    void addCancelActionWithHandler(ORVIAlertAction::Handler handler);
    void addTextFieldWithConfigurationHandler(
        const std::function<void(host::TextField&)>& configure);
    const std::vector<std::shared_ptr<host::TextField>>& textFields() const;
    void setPermittedArrowDirection(std::uint32_t directions);

    // controller: the presenter; none: the main window's (alerts only; an
    // action sheet without one is not shown). False when nothing was shown.
    bool showWithSender(const AlertSender& sender, host::ViewController* controller, bool animated,
                        std::function<void()> completion = {});
    void dismissAnimated(bool animated, std::function<void()> completion = {});
    bool isVisible() const;
    void dismissOnLogout(bool dismissable);
    // Lets the alert keep this wrapper alive.
    void moveSheetToWeakStorage();
    std::string description() const;

    Style preferredStyle() const { return style_; }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    const std::shared_ptr<ORVIExtendedAlertController>& weakPresentedObjectStorage() const {
        return alert_;
    }
    void setWeakPresentedObjectStorage(std::shared_ptr<ORVIExtendedAlertController> alert) {
        alert_ = std::move(alert);
    }

    // Queries over the main window's presentation chain.
    static bool hasVisibleAlertController();
    static bool hasDismissableOnLogoutAlertControllerOnScreen();
    // Dismisses every alert of the chain; the completion runs once per alert.
    static void dismissAlertOnlogoutWithCompletion(const std::function<void()>& completion);

    // A one-button alert ("Dismiss" or "OK"); may be called from any thread:
    // off the main thread it waits until the main thread has shown it.
    static std::shared_ptr<ORVIAlertController> presentDismissableAlertWithTitle(
        const std::string& title, const std::string& message, host::ViewController* controller,
        bool dismissOnLogout = false);
    static std::shared_ptr<ORVIAlertController> presentDismissableWithOKButtonAlertWithTitle(
        const std::string& title, const std::string& message, host::ViewController* controller,
        bool dismissOnLogout = false);

    // The presenter an alert without a given controller uses; null when the
    // main window has no root.
    static host::ViewController* defaultPresenter();

private:
    host::AlertActionRef platformAction(const ORVIAlertActionRef& action);

    Style style_;
    std::int64_t tag_ = 0;
    std::shared_ptr<ORVIExtendedAlertController> alert_;
};

// The wrapper last shown from `presenter` (kept as long as the presenter
// lives or until the next alert shown from it); null when none.
std::shared_ptr<ORVIAlertController> AlertAttachedTo(const host::ViewController& presenter);

// The mark of the controller that holds the floating panels over the chart.
// It presents the panels' own pages, so an alert without a given presenter
// is shown from the end of the presentation chain beyond it.
class AlertFloatingPanelContainer {
public:
    virtual ~AlertFloatingPanelContainer() = default;
};

// The orientations any of the app's alerts allows (the platform's mask
// bits): every one on a pad; elsewhere only that of the main window's
// current interface orientation (portrait without a window or scene), so an
// alert never rotates the phone under it.
std::uint32_t AlertSupportedInterfaceOrientations();

}  // namespace brisel
