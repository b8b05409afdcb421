#pragma once

#include <string_view>

#include "host/graphics/host_image.h"

// The chart screen's pictures by resource name: the app's artwork
// (app/ui/app_images.h). A program without its picture bundle (the tests)
// gets each known name drawn here at its resource size instead (buttons as
// grey discs with their sign, the boat as a dark arrow, the cross-hair as a
// ring with a cross).
namespace brisel {

host::ImageRef ChartImage(std::string_view name);

}  // namespace brisel
