#pragma once

#include "host/controller/host_view_controller.h"

// The tide and current details screen of a station. Its graphs and tables
// belong to the tide screens; until they are built it is an empty screen of
// its kind, which the chart screen tells apart (it waits while one is on top
// before presenting another screen). Main thread.
namespace brisel {

class TideDetails : public host::ViewController {};

}  // namespace brisel
