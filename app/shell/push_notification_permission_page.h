#pragma once

#include <functional>
#include <memory>

#include "app/shell/small_shared_views.h"
#include "host/controller/host_view_controller.h"
#include "host/view/host_color.h"
#include "host/view/host_view.h"

// The onboarding page that asks the user to allow notifications before the
// chart opens. Each display counts itself and resets the session counter;
// the user's choice is not stored. "Allow Notifications" asks the system
// (a denial goes on like a grant, registering for remote notifications
// all the same); "Not Now" goes on without asking. Going on leads to What's
// New when it is due, else the root container replaces the window's root;
// a system error goes to the root container directly.
namespace host {
class ImageView;
class Label;
class SettingsStore;
class Window;
}  // namespace host
namespace lumetta {
class Primary;
class Text;
}  // namespace lumetta

namespace brisel {

struct OnboardingExits {
    host::SettingsStore* defaults = nullptr;  // not owned
    std::function<bool()> whatsNewShouldShow;
    std::function<std::shared_ptr<host::ViewController>()> makeWhatsNewPage;
    std::function<std::shared_ptr<host::ViewController>()> makeMainContainer;
    std::function<std::shared_ptr<host::Window>()> window;
};

inline constexpr double kBackgroundFadeS = 1.5;

class PushNotificationPermissionPage : public host::ViewController {
public:
    explicit PushNotificationPermissionPage(OnboardingExits exits);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    bool isModalInPresentation() const { return true; }

    void agreeAction();
    void notNowAction();

    lumetta::Primary& agreeButton() const { return *agree_; }
    lumetta::Text& notNowButton() const { return *notNow_; }
    host::ImageView& bathimetricBackgroundImage() const { return *background_; }
    GradientView& gradientView() const { return *gradient_; }
    host::Label& textMessage() const { return *text_; }

private:
    void continuation();
    void showMainContainer();
    void showWhatsNew();

    OnboardingExits exits_;
    std::shared_ptr<host::ImageView> notificationImage_;
    std::shared_ptr<host::Label> text_;
    std::shared_ptr<lumetta::Primary> agree_;
    std::shared_ptr<lumetta::Text> notNow_;
    std::shared_ptr<host::ImageView> background_;
    std::shared_ptr<GradientView> gradient_;
};

}  // namespace brisel
