/*
 * Sets up a map item with a camera picture at the photo's position and keeps the photo's identity,
 * order and creation date beside it.
 */
#include "app/chart/views/user_photo_overlay_item_view.h"

#include <utility>

#include "app/chart/overlays/overlay_images.h"

namespace brisel {

namespace {
// The picture's size sets the item's size; a missing picture gives an empty frame.
host::Rect ImageFrame(const host::ImageRef& image) {
    return image ? host::Rect({0, 0}, image->size()) : host::Rect();
}
}  // namespace

UserPhotoOverlayItemView::UserPhotoOverlayItemView(::OrviMercatorPoint geoPoint,
                                                   std::string photoID, std::int64_t index,
                                                   double creationDate)
    : OrviOverlayItemView(ImageFrame(OverlayImage("camera_black.png")), geoPoint,
                          OverlayImage("camera_black.png")),
      photoID(std::move(photoID)),
      photoCreationDate(creationDate),
      photoIndex(index) {
    // The camera is a marker, so it neither scales nor rotates, but it can be selected.
    setShouldScaleOnMpuChange(false);
    shouldRotate = false;
    shouldSelect = true;
}

}  // namespace brisel
