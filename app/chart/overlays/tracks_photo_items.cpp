// The photos taken along a track: camera items on the track overlay, their
// pictures in a pop-over when selected, removal keeping the indices
// contiguous.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/views/user_photo_overlay_item_view.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/photos/host_photo_library.h"
#include "host/ui/host_image_view.h"
#include "host/view/host_color.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// The same size goes to the library request and to the image view's frame, so the picture and its
// view keep one 4:3 shape when it is changed here.
constexpr host::Size kPhotoBalloonSize{160, 120};
// The picture sits 5 points down in the pop-over, under its pointer.
constexpr double kPhotoTopPt = 5;
constexpr double kPhotoBorderPt = 1;
constexpr double kPhotoCornerPt = 3;

// Returns a separate list of shared pointers in the overlay's own order. Callers can therefore
// take items off the overlay while they walk the result, which they could not do while walking
// overlayItems() itself.
std::vector<std::shared_ptr<UserPhotoOverlayItemView>> PhotoItems(
    TracksAndPlaybackOverlayController& overlay) {
    std::vector<std::shared_ptr<UserPhotoOverlayItemView>> photos;
    for (const auto& item : overlay.overlayItems()) {
        if (auto photo = std::dynamic_pointer_cast<UserPhotoOverlayItemView>(item)) {
            photos.push_back(std::move(photo));
        }
    }
    return photos;
}

}  // namespace

// The reference cast would throw on other items; the pointer cast gives null for them, so
// selecting one does nothing.
void TracksAndPlaybackOverlayController::iconDidSelect(OrviOverlayItemView& item) {
    if (auto* photo = dynamic_cast<UserPhotoOverlayItemView*>(&item)) {
        showBallonForUserPhotoOverlayItemView(*photo);
    }
}

void TracksAndPlaybackOverlayController::showBallonForUserPhotoOverlayItemView(
    UserPhotoOverlayItemView& item) {
    const host::PhotoLibrary& library = host::PhotoLibrary::Shared();
    const auto asset = library.fetchAssetWithLocalIdentifier(item.photoID);
    if (!asset) return;
    const host::ImageRef picture = library.requestImageForAsset(
        *asset, kPhotoBalloonSize, host::PhotoLibrary::ContentMode::AspectFill);
    if (!picture) return;
    const auto balloons =
        ChartViewControllerWrapper::balloonOverlayController().get<BalloonOverlayController>();
    if (!balloons) return;
    // An open balloon is closed only after the asset, the picture and the balloon overlay have all
    // been found. Any earlier return leaves the balloon on screen as it was.
    balloons->hideBalloon();
    auto photoView = std::make_shared<host::ImageView>(picture);
    photoView->setFrame(
        host::Rect(0, kPhotoTopPt, kPhotoBalloonSize.width, kPhotoBalloonSize.height));
    photoView->setContentMode(host::ContentMode::ScaleAspectFill);
    photoView->setClipsToBounds(true);
    photoView->layer().setBorderColor(host::Color::whiteColor());
    photoView->layer().setBorderWidth(kPhotoBorderPt);
    photoView->layer().setCornerRadius(kPhotoCornerPt);
    // Stays an empty rectangle when there is no map view, and the pop-over is still requested with
    // it.
    host::Rect visible(0, 0, 0, 0);
    if (const auto manager = Quenmar::getMapManagerIstance(); manager && manager->mapView()) {
        visible = manager->mapView()->frame();
    }
    // shared_from_this needs the item to be owned by a shared pointer already, so an item built on
    // the stack cannot be passed in.
    balloons->showPopOverBalloonFromOverlayItemView(
        std::static_pointer_cast<OrviOverlayItemView>(item.shared_from_this()), photoView, visible);
}

std::shared_ptr<UserPhotoOverlayItemView>
TracksAndPlaybackOverlayController::getUserPhotoOverlayItemViewWithID(const std::string& photoID) {
    // Returning from inside the loop copies the shared pointer, so the result outlives the
    // temporary list. With a repeated identifier the first item in overlay order wins.
    for (auto& photo : PhotoItems(*this)) {
        if (photo->photoID == photoID) return photo;
    }
    return nullptr;
}

void TracksAndPlaybackOverlayController::removeUserPhotoOverlayViewWithID(
    const std::string& photoID) {
    const auto removed = getUserPhotoOverlayItemViewWithID(photoID);
    if (!removed) return;
    // Only items with a higher index move. With indices 0, 1, 2, 3 and the photo at 1 removed, 0
    // stays, 2 becomes 1 and 3 becomes 2. An unknown identifier returns above and changes no
    // index.
    const std::int64_t index = removed->photoIndex;
    removeSubviewFromOverlayView(removed);
    for (const auto& photo : PhotoItems(*this)) {
        if (photo->photoIndex > index) --photo->photoIndex;
    }
}

void TracksAndPlaybackOverlayController::removeAllUserPhotoOverlayView() {
    // No index is adjusted here, since no photo item is left to number.
    for (const auto& photo : PhotoItems(*this)) removeSubviewFromOverlayView(photo);
}

}  // namespace brisel
