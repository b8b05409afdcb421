/*
 * Wraps a platform alert or action sheet so the app can build it, pick its presenter, anchor it on
 * a pad, and later find or close it. Callers create a wrapper, add actions, then show it; each
 * added action is turned into a platform action whose press comes back to the app's own handler.
 * Once the presentation has finished, the wrapper is stored in a process-wide map under its
 * presenter, which keeps it alive and lets it be looked up. The queries and the sign-out closing
 * use no such record: they walk the chain of presented controllers from the main window's root.
 */
#include "app/ui/orvi_alert_controller.h"

#include <cstdio>
#include <map>
#include <utility>

#include "app/ui/orvi_main_window.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_bar_items.h"
#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_popover_presentation_controller.h"
#include "host/controller/host_view_controller.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_view.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_scene.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// The wrapper of the last alert each presenter showed. An entry whose
// presenter is gone is dropped at the next attachment.
struct Attachment {
    // Weak, so the map does not prolong the presenter's life and can tell when it has gone.
    std::weak_ptr<host::ViewController> presenter;
    // Strong: after the presentation this can be the last owner of the wrapper, which actions
    // reach through a weak pointer.
    std::shared_ptr<ORVIAlertController> wrapper;
};

// One map for the whole process, created at the first call. It has no lock, so everything that
// attaches or looks up belongs on one thread.
std::map<const host::ViewController*, Attachment>& Attachments() {
    static std::map<const host::ViewController*, Attachment> attachments;
    return attachments;
}

// Entries of dead presenters are swept first, which also releases their wrappers. The assignment
// then replaces what the same presenter had, so showing alert B after alert A from one presenter
// leaves B alone on record.
void Attach(host::ViewController& presenter, std::shared_ptr<ORVIAlertController> wrapper) {
    auto& attachments = Attachments();
    for (auto it = attachments.begin(); it != attachments.end();) {
        // erase returns the following entry, so the loop must not advance again after it; stepping
        // from an erased iterator would be undefined.
        it = it->second.presenter.expired() ? attachments.erase(it) : std::next(it);
    }
    attachments[&presenter] = Attachment{presenter.weak_from_this(), std::move(wrapper)};
}

// The pointer is not owned. It stays good while something else, normally the window, holds the
// root, so use it at once and do not store it.
host::ViewController* MainRoot() {
    const std::shared_ptr<host::Window> window = MainWindow();
    return window ? window->rootViewController().get() : nullptr;
}

void PostDismissed() {
    host::NotificationCenter::defaultCenter().post(kAlertViewDidDismissNotification);
}

// The block captures locals by reference, which works because postSync returns after the block has
// run; an asynchronous post would leave them dangling. The wrapper is returned whether or not
// showWithSender found a presenter, so a non-null result does not prove that the alert is up.
std::shared_ptr<ORVIAlertController> PresentOneButton(const std::string& title,
                                                      const std::string& message,
                                                      host::ViewController* controller,
                                                      bool markForLogout, const char* buttonKey) {
    std::shared_ptr<ORVIAlertController> wrapper;
    host::main_queue::postSync([&] {
        wrapper = ORVIAlertController::alertWithTitle(title, message, markForLogout);
        // The empty handler means that pressing this button posts no dismissal notification, and
        // since the alert has an action, its disappearing posts none either.
        wrapper->addAction(ORVIAlertAction::actionWithTitle(
            host::Bundle::Main().LocalizedString(buttonKey), ORVIAlertAction::Style::Cancel, {}));
        wrapper->showWithSender(std::monostate{}, controller, true);
    });
    return wrapper;
}

// Closes the alerts from the top down, each once the one above it has gone
// (a dismissal is refused while another runs), calling the completion once
// per alert closed.
void DismissInTurn(std::vector<std::shared_ptr<host::ViewController>> alerts,
                   std::function<void()> completion) {
    if (alerts.empty()) return;
    // The list runs from the root outwards, so the back is the topmost alert. With A presenting B
    // the list is [A, B]: B is dismissed first, and A from B's completion.
    const std::shared_ptr<host::ViewController> top = alerts.back();
    alerts.pop_back();
    // An alert that has left the screen in the meantime is skipped without a call to the
    // completion, and the rest still get their turn.
    if (top->presentingViewController() == nullptr) {
        DismissInTurn(std::move(alerts), std::move(completion));  // already gone
        return;
    }
    // The lambda owns the remaining list, since this call has returned by the time it runs; it is
    // mutable so that the list can be moved on to the next turn.
    top->dismiss(true, [alerts = std::move(alerts), completion]() mutable {
        if (completion) completion();
        DismissInTurn(std::move(alerts), std::move(completion));
    });
}

}  // namespace

std::shared_ptr<ORVIAlertAction> ORVIAlertAction::actionWithTitle(std::string title, Style style,
                                                                  Handler handler) {
    return std::make_shared<ORVIAlertAction>(std::move(title), style, std::move(handler));
}

std::shared_ptr<ORVIAlertAction> ORVIAlertAction::actionWithTitle(std::string title,
                                                                  Handler handler) {
    return actionWithTitle(std::move(title), Style::Default, std::move(handler));
}

void ORVIAlertAction::performAction() {
    if (!handler_) return;
    // Released before the call returns, so a second press does nothing even
    // when the handler presses again.
    const Handler handler = std::move(handler_);
    // A moved-from std::function may still hold something, so it is emptied explicitly; hasHandler
    // then reports false as well.
    handler_ = nullptr;
    handler(*this);
    // Posted after the handler returns, so observers see whatever the handler changed.
    PostDismissed();
}

void ORVIExtendedAlertController::viewDidDisappear(bool animated) {
    host::AlertController::viewDidDisappear(animated);
    // Alerts with actions are left out here, because performAction posts for them and observers
    // would otherwise hear of one alert twice.
    if (actions().empty()) PostDismissed();
}

std::uint32_t ORVIExtendedAlertController::supportedInterfaceOrientations() const {
    return AlertSupportedInterfaceOrientations();
}

ORVIAlertController::ORVIAlertController(std::string title, std::string message, Style style,
                                         bool logoutDismissable)
    : style_(style),
      alert_(std::make_shared<ORVIExtendedAlertController>(std::move(title), std::move(message),
                                                           style)) {
    alert_->setDismissableOnLogout(logoutDismissable);
}

std::shared_ptr<ORVIAlertController> ORVIAlertController::alertControllerWithTitle(
    std::string title, std::string message, Style style) {
    return std::make_shared<ORVIAlertController>(std::move(title), std::move(message), style);
}

std::shared_ptr<ORVIAlertController> ORVIAlertController::alertWithTitle(std::string title,
                                                                         std::string message,
                                                                         bool dismissableOnLogout) {
    return std::make_shared<ORVIAlertController>(std::move(title), std::move(message), Style::Alert,
                                                 dismissableOnLogout);
}

std::shared_ptr<ORVIAlertController> ORVIAlertController::actionSheetWithTitle(std::string title) {
    return std::make_shared<ORVIAlertController>(std::move(title), std::string(),
                                                 Style::ActionSheet);
}

host::AlertActionRef ORVIAlertController::platformAction(const ORVIAlertActionRef& action) {
    // shared_from_this needs a wrapper already owned by a shared_ptr, as the factories make it; on
    // a stack object it throws. The action keeps a weak pointer back, so the chain from alert to
    // platform action to app action does not own the wrapper.
    action->setAlertController(shared_from_this());
    // The platform action's handler owns the app's action.
    return std::make_shared<host::AlertAction>(
        action->title(), action->style(),
        [action](host::AlertAction&) { action->performAction(); });
}

void ORVIAlertController::addAction(const ORVIAlertActionRef& action) {
    if (action == nullptr) {
        std::fprintf(stderr, "ORVIAlertController: Must be of type ORVIAlertAction\n");
        return;
    }
    alert_->addAction(platformAction(action));
}

void ORVIAlertController::addAsPreferredAction(const ORVIAlertActionRef& action) {
    if (action == nullptr) return;
    const host::AlertActionRef platform = platformAction(action);
    // Made preferred after being added, and only if the alert accepted it, because the preferred
    // action has to be one of the alert's own.
    if (alert_->addAction(platform)) alert_->setPreferredAction(platform);
}

void ORVIAlertController::addCancelActionWithHandler(ORVIAlertAction::Handler handler) {
    addAction(ORVIAlertAction::actionWithTitle(host::Bundle::Main().LocalizedString("Cancel"),
                                               ORVIAlertAction::Style::Cancel, std::move(handler)));
}

void ORVIAlertController::addTextFieldWithConfigurationHandler(
    const std::function<void(host::TextField&)>& configure) {
    alert_->addTextField(configure);
}

const std::vector<std::shared_ptr<host::TextField>>& ORVIAlertController::textFields() const {
    return alert_->textFields();
}

void ORVIAlertController::setPermittedArrowDirection(std::uint32_t directions) {
    // Without a popover the call has no effect. A later show without a usable anchor sets the
    // directions to 0 and overrides the value given here.
    if (auto* popover = alert_->popoverPresentationController()) {
        popover->setPermittedArrowDirections(directions);
    }
}

// Looks first at what the root presents: nothing gives the root, a navigation controller gives its
// visible page, and the floating panel container gives the end of the chain. With root, container
// and page P presented in turn, P is returned. Any other controller is returned as it is.
host::ViewController* ORVIAlertController::defaultPresenter() {
    host::ViewController* root = MainRoot();
    if (root == nullptr) return nullptr;
    host::ViewController* presented = root->presentedViewController();
    if (presented == nullptr) return root;
    if (auto* navigation = dynamic_cast<host::NavigationController*>(presented)) {
        return navigation->visibleViewController();
    }
    // A cast across to an unrelated mark class: it succeeds when the presented object also derives
    // from the mark.
    if (dynamic_cast<const AlertFloatingPanelContainer*>(presented) != nullptr) {
        host::ViewController* last = root;
        while (last->presentedViewController() != nullptr) last = last->presentedViewController();
        return last;
    }
    return presented;
}

bool ORVIAlertController::showWithSender(const AlertSender& sender,
                                         host::ViewController* controller, bool animated,
                                         std::function<void()> completion) {
    host::ViewController* presenter = controller;
    // An action sheet gets no default presenter, so without a controller it ends at the next line
    // with false.
    if (presenter == nullptr && style_ == Style::Alert) presenter = defaultPresenter();
    if (presenter == nullptr) return false;

    if (host::PopoverPresentationController* popover = alert_->popoverPresentationController()) {
        // A null bar button or view fails its test and falls through to the last branch, so it is
        // treated like no sender at all.
        if (const auto* item = std::get_if<std::shared_ptr<host::BarButtonItem>>(&sender);
            item != nullptr && *item != nullptr) {
            popover->setBarButtonItem(*item);
        } else if (const auto* view = std::get_if<std::shared_ptr<host::View>>(&sender);
                   view != nullptr && *view != nullptr) {
            popover->setSourceView(*view);
            popover->setSourceRect((*view)->bounds());
        } else if (const auto* rect = std::get_if<host::Rect>(&sender)) {
            // A bare rectangle is read in the coordinates of the presenter's view.
            popover->setSourceView(presenter->view());
            popover->setSourceRect(*rect);
        } else {
            // No arrow, with the presenter's whole bounds as the source, since there is nothing to
            // point at.
            popover->setPermittedArrowDirections(0);
            popover->setSourceView(presenter->view());
            popover->setSourceRect(presenter->view()->bounds());
        }
    }

    const std::weak_ptr<host::ViewController> weakPresenter = presenter->weak_from_this();
    const auto self = shared_from_this();
    // Capturing self keeps the wrapper alive until the presentation ends, even if the caller drops
    // it straight away. The presenter is held weakly, and if it has gone by then nothing is
    // attached. The caller's completion runs last, so AlertAttachedTo already finds the wrapper
    // from inside it.
    return presenter->present(alert_, animated, [self, weakPresenter, completion] {
        if (const auto presenting = weakPresenter.lock()) Attach(*presenting, self);
        if (auto* popover = self->alert_->popoverPresentationController()) {
            // Emptied after presenting, so views put on the list during the presentation go too
            // and stop receiving touches beside the popover.
            popover->passthroughViews().clear();
        }
        if (completion) completion();
    });
}

void ORVIAlertController::dismissAnimated(bool animated, std::function<void()> completion) {
    alert_->dismiss(animated, std::move(completion));
}

bool ORVIAlertController::isVisible() const {
    // Asks for the view only if it is loaded, so the query does not itself create the view.
    const auto view = alert_->viewIfLoaded();
    return view != nullptr && view->window() != nullptr;
}

void ORVIAlertController::dismissOnLogout(bool dismissable) {
    alert_->setDismissableOnLogout(dismissable);
}

void ORVIAlertController::moveSheetToWeakStorage() { alert_->keptWrapper = shared_from_this(); }

// Gives, for example, "<ORVIAlertController: 0x1234 , title:Sync, actions:(OK, Cancel)>"; without
// actions the brackets are empty.
std::string ORVIAlertController::description() const {
    std::string actions = "(";
    for (std::size_t i = 0; i < alert_->actions().size(); ++i) {
        if (i > 0) actions += ", ";
        actions += alert_->actions()[i]->title();
    }
    actions += ")";
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<ORVIAlertController: " + std::string(address) + " , title:" + alert_->title() +
           ", actions:" + actions + ">";
}

bool ORVIAlertController::hasVisibleAlertController() {
    host::ViewController* root = MainRoot();
    if (root == nullptr) return false;
    for (auto* c = root->presentedViewController(); c != nullptr;
         c = c->presentedViewController()) {
        // Matches any platform alert, including ones not made through this wrapper, unlike the
        // sign-out query below, which needs the app's own alert class and its mark.
        if (dynamic_cast<host::AlertController*>(c) != nullptr) return true;
    }
    return false;
}

bool ORVIAlertController::hasDismissableOnLogoutAlertControllerOnScreen() {
    host::ViewController* root = MainRoot();
    if (root == nullptr) return false;
    for (auto* c = root->presentedViewController(); c != nullptr;
         c = c->presentedViewController()) {
        const auto* alert = dynamic_cast<ORVIExtendedAlertController*>(c);
        if (alert != nullptr && alert->dismissableOnLogout()) return true;
    }
    return false;
}

// The sign-out mark is not consulted: marked and unmarked alerts are all closed. With no root or
// no alert the completion does not run, and with two alerts it can run twice, so it must bear
// repeating.
void ORVIAlertController::dismissAlertOnlogoutWithCompletion(
    const std::function<void()>& completion) {
    host::ViewController* root = MainRoot();
    if (root == nullptr) return;
    // The chain is read first: dismissing an alert also takes away what it presents.
    std::vector<std::shared_ptr<host::ViewController>> alerts;
    for (auto* c = root->presentedViewController(); c != nullptr;
         c = c->presentedViewController()) {
        if (dynamic_cast<host::AlertController*>(c) != nullptr)
            alerts.push_back(c->shared_from_this());
    }
    DismissInTurn(std::move(alerts), completion);
}

std::shared_ptr<ORVIAlertController> ORVIAlertController::presentDismissableAlertWithTitle(
    const std::string& title, const std::string& message, host::ViewController* controller,
    bool dismissOnLogout) {
    return PresentOneButton(title, message, controller, dismissOnLogout, "Dismiss");
}

std::shared_ptr<ORVIAlertController>
ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(const std::string& title,
                                                                  const std::string& message,
                                                                  host::ViewController* controller,
                                                                  bool dismissOnLogout) {
    return PresentOneButton(title, message, controller, dismissOnLogout, "OK");
}

std::shared_ptr<ORVIAlertController> AlertAttachedTo(const host::ViewController& presenter) {
    const auto& attachments = Attachments();
    const auto it = attachments.find(&presenter);
    // The expiry test matters because the key is a bare address: a new controller may be allocated
    // where a dead one stood, and must not inherit its alert.
    if (it == attachments.end() || it->second.presenter.expired()) return nullptr;
    return it->second.wrapper;
}

std::uint32_t AlertSupportedInterfaceOrientations() {
    if (host::Device::Current().IsPad()) return host::kInterfaceOrientationMaskAll;
    const std::shared_ptr<host::Window> window = MainWindow();
    const host::WindowScene* scene = window ? window->windowScene() : nullptr;
    switch (scene ? scene->interfaceOrientation() : host::InterfaceOrientation::Portrait) {
        case host::InterfaceOrientation::LandscapeLeft:
        case host::InterfaceOrientation::LandscapeRight:
            // Both landscape directions are allowed, so a phone held LandscapeLeft can still flip
            // to LandscapeRight under an alert, but not turn to portrait.
            return host::kInterfaceOrientationMaskLandscape;
        case host::InterfaceOrientation::PortraitUpsideDown:
            return host::OrientationMask(host::InterfaceOrientation::PortraitUpsideDown);
        default:
            return host::OrientationMask(host::InterfaceOrientation::Portrait);
    }
}

}  // namespace brisel
