#pragma once

#include <memory>

#include "host/ui/host_button.h"
#include "host/ui/host_value_controls.h"

// The chart's round GPS button: one tap starts the GPS, further taps step
// through the follow modes (north up, compass, course up), and while the GPS
// has no fix an activity indicator spins inside it. Main thread.
namespace brisel {

class GpsButton : public host::Button {
public:
    explicit GpsButton(const host::Rect& frame);
    ~GpsButton() override;

    // The tap while the GPS is usable or off.
    void gpsButtonSelector();
    // The tap while fixing: the button goes off without indicator.
    void gpsButtonFixingSelector();
    // Called on every GPS state change.
    void highlightButton(bool on, bool withIndicator);
    bool gpsButtonEnabled() const { return gpsButtonEnabled_; }
    const std::shared_ptr<host::ActivityIndicatorView>& gpsActivityInside() const {
        return indicator_;
    }

private:
    enum class TapAction { Selector, Fixing };
    void SetTapAction(TapAction action);
    void StopIndicator();

    std::shared_ptr<host::ActivityIndicatorView> indicator_;
    bool gpsButtonEnabled_ = false;
};

}  // namespace brisel
