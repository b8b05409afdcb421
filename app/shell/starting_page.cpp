/*
 * Picks the first screen from the sign-in answer, with a fallback at each step so that a page
 * always results. The pre-login page is also told to wait for the end of set-up before it is
 * handed out.
 */
#include "app/shell/starting_page.h"

#include "app/shell/logo_view_controller.h"
#include "app/ui/orvi_accessibility.h"
#include "engine/api/map/quenmar.h"
#include "host/view/host_view.h"
#include "host/window/host_screen_registry.h"

namespace brisel {

PreLoginViewController::PreLoginViewController() = default;

void PreLoginViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    view()->setAccessibilityIdentifier(PreLoginPageAccessibility::viewID());
}

void PreLoginViewController::waitForApplicationDidEndSetup() {
    waiting_ = true;
    Quenmar::enableSendingNetworkStatus();
}

std::shared_ptr<host::ViewController> StartingPage::loadMainView() const {
    const host::ScreenRegistry& screens = host::ScreenRegistry::shared();
    // A missing predicate counts as signed out.
    if (userIsCorrectlyLogged_ && userIsCorrectlyLogged_()) {
        if (makeLogoPage_) {
            // A factory that returns null falls through to the registered page, then to the plain
            // logo page.
            if (auto page = makeLogoPage_()) return page;
        }
        if (auto page = screens.instantiate(kMainStoryboard, kLogoPageIdentifier)) return page;
        return LogoViewController::Create({});
    }
    std::shared_ptr<PreLoginViewController> page =
        std::dynamic_pointer_cast<PreLoginViewController>(
            screens.instantiate(kLoginStoryboard, kPreLoginPageIdentifier));
    // A registered page of another type fails the cast and is replaced here, since the next call
    // needs a PreLoginViewController.
    if (!page) page = std::make_shared<PreLoginViewController>();
    page->waitForApplicationDidEndSetup();
    return page;
}

}  // namespace brisel
