#pragma once

#include <string_view>

#include "host/graphics/host_image.h"

// The chart screen's pictures by resource name. A name the app bundle holds
// comes from there; the app ships none of them yet, so each known name is
// drawn here at its resource size (buttons as grey discs with their sign,
// the boat as a dark arrow, the cross-hair as a ring with a cross).
namespace brisel {

host::ImageRef ChartImage(std::string_view name);

}  // namespace brisel
