#pragma once

#include <memory>

#include "host/controller/host_navigation_controller.h"

// The app's navigation controller. For now it adds only whether it turns
// with the device by itself (on a pad; a phone's screens keep their
// orientation); its bar's look and its screens' own rules come with it later.
namespace brisel {

class OrviUINavigationController : public host::NavigationController {
public:
    using host::NavigationController::NavigationController;
    bool shouldAutorotate() const override { return shouldAutorotate_; }
    void setShouldAutorotate(bool autorotate) { shouldAutorotate_ = autorotate; }

private:
    bool shouldAutorotate_ = false;
};

}  // namespace brisel
