#pragma once

#include "host/controller/host_view_controller.h"

// The main menu as far as the tutorials need it: the owner of the map tiles
// download tutorial's one step. Each time it has come on screen it starts
// that tutorial while the type is not yet recorded as shown, and its
// download-map button completes the step. The menu's rows and the screens
// they open belong to the settings screens, which build on this class.
// Leaving the screen clears the application status's menu bit, which the
// chart screen sets when it opens the menu.
namespace brisel {

class MainMenuViewController : public host::ViewController {
public:
    void viewDidAppear(bool animated) override;
    // The download-map button's action.
    virtual void downloadMapButtonPressed();
    void viewDidDisappear(bool animated) override;
};

}  // namespace brisel
