// The photo browser of a replayed track: opened from a tapped photo
// pop-over, its questions answered by the track details panel where the
// panel answers them, and "show on map" moving the replay to the photo.
#include <memory>
#include <vector>

#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/views/user_photo_overlay_item_view.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/tracks/zeph_photo_browser.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_support_utilities.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/ui/host_button.h"

namespace brisel {

// The browser's data: the chart screen's details panel while a replay has
// one; none, 0 or no for whatever the panel does not answer.
class ChartPhotoBrowserSource final : public ZephPhotoBrowserDelegate {
public:
    // The reference is plain and owns nothing, so the chart must outlive each use of this object.
    // The chart creates it on the first photo tap and keeps it in photoBrowserSource_.
    explicit ChartPhotoBrowserSource(ChartViewController& chart) : chart_(chart) {}

    // Two cases end in 0: no details panel at all, and a panel that answers with an empty
    // optional.
    std::size_t numberOfPhotosInPhotoBrowser(ZephPhotoBrowser&) override {
        const auto panel = Panel();
        return panel ? panel->numberOfPhotos().value_or(0) : 0;
    }
    host::ImageRef photoBrowserPhotoAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        const auto panel = Panel();
        return panel ? panel->photoAtIndex(i).value_or(nullptr) : nullptr;
    }
    void photoBrowserWillRemovePhotoAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        if (const auto panel = Panel())
            panel->photoBrowserDataSourceDelegateWillRemovePhotoAtIndex(i);
    }
    std::shared_ptr<host::View> photoBrowserCustomTitleViewForPhotoAtIndex(ZephPhotoBrowser&,
                                                                           std::size_t i) override {
        const auto panel = Panel();
        return panel ? panel->customTitleViewForPhotoAtIndex(i).value_or(nullptr) : nullptr;
    }
    // The panel turns the index into a photo handle. If it gives none, the replay stays where it
    // is; otherwise the chart moves the replay's time, the zoom and the balloon to that photo.
    void photoBrowserWillShowPhotoOnMapAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        const auto panel = Panel();
        if (!panel) return;
        if (const auto photo = panel->willShowPhotoOnMapAtIndex(i)) {
            chart_.updatedPlaybackUIwithUserPhoto(*photo);
        }
    }
    // value_or is applied before the &&, so a missing panel and an unanswered question both leave
    // the button disabled.
    bool photoBrowserShouldEnabledRemoveButtonAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        const auto panel = Panel();
        return panel && panel->shouldEnabledRemoveButtonAtIndex(i).value_or(false);
    }
    bool photoBrowserShouldEnabledShowOnMapButtonAtIndex(ZephPhotoBrowser&,
                                                         std::size_t i) override {
        const auto panel = Panel();
        return panel && panel->shouldEnabledShowOnMapButtonAtIndex(i).value_or(false);
    }
    bool photoBrowserShouldEnabledShareButtonAtIndex(ZephPhotoBrowser&, std::size_t i) override {
        const auto panel = Panel();
        return panel && panel->shouldEnabledShareButtonAtIndex(i).value_or(false);
    }
    host::ObjectHandle photoBrowserItemMediaForPHAssetAtIndex(ZephPhotoBrowser&,
                                                              std::size_t i) override {
        const auto panel = Panel();
        return panel ? panel->photoItemAtIndex(i).value_or(host::ObjectHandle())
                     : host::ObjectHandle();
    }

private:
    // The panel is asked for anew on each call and not stored, because the chart drops it when the
    // replay stops. The returned shared pointer keeps it alive until the calling method is done.
    std::shared_ptr<TrackDetailsViewController> Panel() const {
        return chart_.trackDetailsController();
    }
    ChartViewController& chart_;
};

// Runs from the balloon-tap notification that startPlaybackWithTrack subscribes to. The replay is
// paused first, so the pin does not run on behind the browser.
void ChartViewController::photoBalloonTapped(const host::Notification& notification) {
    if (playbackPlayButton_) playbackPlayButton_->setSelected(false);
    if (playBackManager_) playBackManager_->stopSimulation();
    // The cast gives null when the tapped item is not a user photo. The browser still opens then,
    // but no starting index is set.
    const auto source = std::dynamic_pointer_cast<UserPhotoOverlayItemView>(
        notification.userInfo.getObject<OrviOverlayItemView>("kBalloonOverlayItemViewSource"));
    if (trackDetailsController_) trackDetailsController_->resetPhotoBrowserDataSource();
    // One source serves each browser opened from this chart. It can be reused because it stores no
    // panel or photo of its own.
    if (!photoBrowserSource_)
        photoBrowserSource_ = std::make_shared<ChartPhotoBrowserSource>(*this);
    auto browser = std::make_shared<ZephPhotoBrowser>(photoBrowserSource_);
    ZephPhotoBrowser::Options& o = browser->options;
    o.displayActionButton = true;
    o.displayNavArrows = false;
    o.displaySelectionButtons = false;
    o.alwaysShowControls = false;
    o.zoomPhotosToFill = true;
    o.enableGrid = false;
    o.startOnGrid = false;
    o.enableSwipeToDismiss = true;
    o.removeEnabled = true;
    o.showOnMapEnabled = true;
    // A negative index means there is none. Without this check -1 would become a huge std::size_t
    // in the cast.
    if (source && source->photoIndex >= 0) {
        browser->setCurrentPhotoIndex(static_cast<std::size_t>(source->photoIndex));
    }
    browser->reloadData();
    auto navigation = std::make_shared<OrviUINavigationController>(browser, false);
    navigation->setToolbarHidden(true, false);
    navigation->setReturnToMap(false);
    // This goes through the chart's own present, which records the page in ownPresented_, so that
    // dismiss later closes this page and not one that another screen put up.
    present(navigation, true);
}

// Reached from the browser's "show on map". A handle that holds no user photo view, or a replay
// that has ended meanwhile, changes nothing.
void ChartViewController::updatedPlaybackUIwithUserPhoto(const host::ObjectHandle& photo) {
    const auto item =
        std::dynamic_pointer_cast<UserPhotoOverlayItemView>(photo.get<OrviOverlayItemView>());
    if (!item || !playBackManager_) return;
    // Highlighting is switched on before the time moves, so a segment change reported during the
    // move is already drawn as active.
    highlightPlaybackSegments();
    // The photo carries an absolute date, while the manager counts from the track's first point,
    // hence the conversion.
    playBackManager_->setCurrentTime(PlaybackSecondsAt(item->photoCreationDate));
    // At most the engine's zoom 2, as for a chosen point of interest.
    ZoomObjectAtPosition(item->geoPosition(), 2, false);
    if (tracksAndPlayback_) tracksAndPlayback_->showBallonForUserPhotoOverlayItemView(*item);
}

}  // namespace brisel
