#pragma once

#include <memory>

#include "app/ui/orvi_alert_controller.h"
#include "host/controller/host_view_controller.h"

// The one floating panel over the chart: a screen is loaded into it and the
// caller presents the panel over the chart. Until the map panels bring their
// own sheet, the panel holds the screen as its only child, as a sheet along
// the bottom half of the screen in portrait (along the left edge in
// landscape), and closes itself (telling "containerFloatingWillDismiss"
// first) when the chart is touched outside it or its close button is
// pressed. The panel's own view is see-through: a touch beside the sheet
// reaches the chart under it, which then asks the panel to close. Main
// thread.
namespace brisel {

// What a panel holds, which decides its look.
inline constexpr int kFloatingPanelMapOptions = 2;
inline constexpr int kFloatingPanelQuickInfo = 5;
inline constexpr int kFloatingPanelObjectInfo = 6;
inline constexpr int kFloatingPanelMarker = 7;
inline constexpr int kFloatingPanelDetails = 8;

class ContainerFloatingViewController : public host::ViewController,
                                        public AlertFloatingPanelContainer {
public:
    ContainerFloatingViewController();
    ~ContainerFloatingViewController() override;

    static std::shared_ptr<ContainerFloatingViewController> shared();

    // Whether the panel is presented now.
    virtual bool isContainerOnScreen() const;
    // The screen replaces what the panel held.
    virtual void loadInViewController(const std::shared_ptr<host::ViewController>& screen, int type,
                                      bool shouldReturnOnMap);

    const std::shared_ptr<host::ViewController>& screen() const { return screen_; }
    // The panel's height half open in portrait and its width in landscape,
    // in points: the least panel opens over half the screen's height and is
    // a phone's width wide in landscape.
    virtual double getPortraitHalfHeight() const;
    virtual double getLanscapeWidht() const { return kLandscapeWidthPt; }
    static constexpr double kLandscapeWidthPt = 375;
    int panelType() const { return type_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool shouldReturnOnMap() const { return shouldReturnOnMap_; }

private:
    void Close();
    // Where the held screen goes in the panel's bounds.
    host::Rect SheetFrame() const;

    std::shared_ptr<host::ViewController> screen_;
    int type_ = 0;
    bool shouldReturnOnMap_ = false;
};

// A null panel puts the least one back.
void SetContainerFloatingViewControllerForTests(
    std::shared_ptr<ContainerFloatingViewController> panel);

}  // namespace brisel
