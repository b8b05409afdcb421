#pragma once

#include <memory>
#include <string>

#include "host/view/host_view.h"

// How the chart screen shows the balloon of a console item: the balloon of
// one item's values, presented from the console it belongs to onto a
// receiving view, dismissed by a tap on its container or on one of its own
// items, and laid out again when the consoles change. The consoles' balloon
// view installs its presenter; until then the least one puts a plain view
// named by the item's key over the receiver. Main thread.
namespace brisel {

class ConsoleBalloonPresenter {
public:
    virtual ~ConsoleBalloonPresenter() = default;
    // Drops the balloon on screen, if any, and presents a new one for the
    // item over `frame` of the receiver; answers the balloon.
    virtual std::shared_ptr<host::View> presentBalloon(const std::string& identifier,
                                                       host::View& console, host::View& receiver,
                                                       const host::Rect& frame);
    virtual void dismissCurrentBalloon();
    virtual void invalidateLayout() {}
    // The balloon on screen, or none.
    const std::shared_ptr<host::View>& currentBalloon() const { return balloon_; }

protected:
    std::shared_ptr<host::View> balloon_;
};

ConsoleBalloonPresenter& SharedConsoleBalloonPresenter();
// Installs the presenter (none: the least one again).
void SetConsoleBalloonPresenter(std::shared_ptr<ConsoleBalloonPresenter> presenter);

}  // namespace brisel
