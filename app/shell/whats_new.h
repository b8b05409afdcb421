#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/application_setup.h"
#include "host/controller/host_view_controller.h"

// The what's-new page and its once-per-version rule. The announcement
// belongs to one feature version: the page is due only while the app's own
// version is exactly that version and the user has not yet confirmed it.
// "OK" records the confirmation and leads to the chart; "Privacy Policy"
// opens the maker's page (or says that there is no connection). As it may be
// the first page on screen, the page attaches itself to the start-up set-up
// and runs the app-update check when the set-up ends.
class Reachability;

namespace host {
class ImageView;
class SettingsStore;
class Window;
}  // namespace host
namespace lumetta {
class TwoOptionsFullScreenWithPlainButton;
}

namespace brisel {

class GradientView;

// The feature version whose announcement the page shows.
inline constexpr const char* kWhatsNewFeatureVersion = "22.0";
// The feature version whose page the user has confirmed.
inline constexpr const char* kWhatsNewVersionCheckedKey = "whatsNewVersionCheckedString";
// An older release's entry, removed wherever it is found.
inline constexpr const char* kWhatsNewOldVersionCheckedKey = "whatsNewVersionChecked";
inline constexpr const char* kPrivacyPolicyPath = "/legal/privacy-policy";
inline constexpr double kWhatsNewBackgroundFadeS = 1.5;

class WhatsNew {
public:
    WhatsNew() = delete;
    // Whether the page is due for an app of appVersion. Removes the older
    // release's entry (and saves) as a side effect.
    static bool shouldShow(host::SettingsStore& defaults, const std::string& appVersion);
    // Records the feature version as confirmed and saves the defaults.
    static void currentVersionSaw(host::SettingsStore& defaults);
};

struct WhatsNewServices {
    host::SettingsStore* defaults = nullptr;  // not owned
    // Attaches the page to the start-up set-up and starts it.
    std::function<void(std::weak_ptr<ApplicationSetupDelegate>)> startSetup;
    // 1 an update is required, 0 one is offered, anything else none.
    std::function<std::int64_t()> checkupdate;
    std::function<void()> openAppStorePage;
    std::function<std::shared_ptr<host::ViewController>()> makeMainContainer;
    std::function<std::shared_ptr<host::Window>()> window;
    // The engine's connection monitor; the facade's when none is given.
    std::function<std::shared_ptr<Reachability>()> reachability;
    // The maker's web site, a setting of the build.
    std::string makerWebSite = "https://www.orvane.com";
};

class WhatsNewViewController : public host::ViewController, public ApplicationSetupDelegate {
public:
    // Made through Create, which attaches the page to the set-up once it is
    // shared.
    static std::shared_ptr<WhatsNewViewController> Create(WhatsNewServices services);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotate() const override;
    std::uint32_t supportedInterfaceOrientations() const override;

    void applicationDidEndSetup() override;
    void checkApplicaitonIsReady();
    void confirm();
    void openPrivacyPolicy();

    bool waitDidEndSetup() const { return waitDidEndSetup_; }
    lumetta::TwoOptionsFullScreenWithPlainButton* twoOptionView() const {
        return twoOptionView_.get();
    }
    GradientView* gradientView() const { return gradientView_.get(); }
    host::ImageView* backgroundImage() const { return backgroundImage_.get(); }

private:
    explicit WhatsNewViewController(WhatsNewServices services);

    WhatsNewServices services_;
    std::shared_ptr<lumetta::TwoOptionsFullScreenWithPlainButton> twoOptionView_;
    std::shared_ptr<GradientView> gradientView_;
    std::shared_ptr<host::ImageView> backgroundImage_;
    bool waitDidEndSetup_ = false;
};

}  // namespace brisel
