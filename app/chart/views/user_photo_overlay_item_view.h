#pragma once

#include <cstdint>
#include <string>

#include "engine/api/map/orvi_overlay_item_view.h"

// A photo taken along a track, as a small camera on the track's line; the
// tracks overlay shows the photo in a pop-over when it is selected.
namespace brisel {

class UserPhotoOverlayItemView : public OrviOverlayItemView {
public:
    UserPhotoOverlayItemView(::OrviMercatorPoint geoPoint, std::string photoID, std::int64_t index,
                             double creationDate);

    std::string photoID;
    // Seconds since 1970.
    double photoCreationDate = 0;
    std::int64_t photoIndex = 0;
};

}  // namespace brisel
