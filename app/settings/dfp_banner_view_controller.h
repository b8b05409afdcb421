#pragma once

#include "host/controller/host_view_controller.h"

// The screen that hosts an ad banner in the bottom or the floating panel.
// Other screens only ask whether a panel holds one (the banner is not
// counted as a panel the user opened); the banners fill it. Main thread.
namespace brisel {

class DFPBannerViewController : public host::ViewController {};

}  // namespace brisel
