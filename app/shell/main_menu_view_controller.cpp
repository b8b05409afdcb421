/*
 * Both overrides run the base class's part before their own. The tutorial is started and advanced
 * through the one default TutorialManager, so this class keeps no tutorial state, and the
 * appearance check is simply repeated at each showing.
 */
#include "app/shell/main_menu_view_controller.h"

#include "app/shell/application_status.h"
#include "app/shell/tutorial_manager.h"

namespace brisel {

void MainMenuViewController::viewDidAppear(bool animated) {
    host::ViewController::viewDidAppear(animated);
    TutorialManager& tutorials = TutorialManager::defaultManager();
    if (!tutorials.tutorialShownForType(kTutorialTypeTilesDownload)) {
        tutorials.showTutorialWithType(kTutorialTypeTilesDownload, true, this);
    }
}

void MainMenuViewController::downloadMapButtonPressed() {
    TutorialManager::defaultManager().stepCompleted();
}

void MainMenuViewController::viewDidDisappear(bool animated) {
    host::ViewController::viewDidDisappear(animated);
    ApplicationStatus::defaultInstance().setStatus(kStatusMenu, false);
}

}  // namespace brisel
