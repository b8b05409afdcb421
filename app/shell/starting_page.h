#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/controller/host_view_controller.h"

// Which screen comes first at every launch: the logo page, which runs the
// start-up chain of a signed-in user, or the pre-login page, which lets a
// signed-out user sign in or register while the start-up set-up runs
// behind it. The starting page holds no state and shows nothing itself.
namespace brisel {

// The one name the first pages share: posted on the default centre, with
// no sender and no user info, when the start-up set-up has ended.
class StartingPageConstants {
public:
    static constexpr const char* kNotifyApplicationDidEndSetup = "notifyApplicationDidEndSetup";
    static std::string notificationForApplicationDidEndSetup() {
        return kNotifyApplicationDidEndSetup;
    }
};

inline constexpr const char* kMainStoryboard = "Main_iPhone";
inline constexpr const char* kLogoPageIdentifier = "LogoVC";
inline constexpr const char* kLoginStoryboard = "LoginStoryboard";
inline constexpr const char* kPreLoginPageIdentifier = "PreLoginControllerID";

// The signed-out user's first page until the sign-on pages register their
// own under "LoginStoryboard" / "PreLoginControllerID": it knows only
// whether it waits for the end of the set-up.
class PreLoginViewController : public host::ViewController {
public:
    PreLoginViewController();
    void viewDidLoad() override;

    // Marks the page as waiting for the end of set-up and lets the engine
    // send network-status changes; its controls follow the waiting state.
    virtual void waitForApplicationDidEndSetup();
    bool isWaitingForApplicationDidEndSetup() const { return waiting_; }

private:
    bool waiting_ = false;
};

using LogoPageFactory = std::function<std::shared_ptr<host::ViewController>()>;

class StartingPage {
public:
    // makeLogoPage: the logo page with the launch flow it runs; none: the
    // page registered as "Main_iPhone" / "LogoVC", else a logo page without
    // neighbours, which shows and waits.
    explicit StartingPage(std::function<bool()> userIsCorrectlyLogged,
                          LogoPageFactory makeLogoPage = {})
        : userIsCorrectlyLogged_(std::move(userIsCorrectlyLogged)),
          makeLogoPage_(std::move(makeLogoPage)) {}

    // The content of the first screen; main thread.
    std::shared_ptr<host::ViewController> loadMainView() const;

private:
    std::function<bool()> userIsCorrectlyLogged_;
    LogoPageFactory makeLogoPage_;
};

}  // namespace brisel
