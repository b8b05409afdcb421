#pragma once

#include "host/view/host_view.h"

// A data console over the chart (speed, heading, distance values). The chart
// tells it apart from the navigation console by its class: its container
// keeps a strip of its foot under the floating buttons.
namespace brisel {

class ConsoleView : public host::View {
public:
    using host::View::View;
};

}  // namespace brisel
