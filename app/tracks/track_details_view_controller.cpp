#include "app/tracks/track_details_view_controller.h"

#include <utility>

namespace brisel {

TrackDetailsViewController::TrackDetailsViewController(std::shared_ptr<OrviItemAppTrack> track,
                                                       bool showConsole,
                                                       std::shared_ptr<OrviTrackSegment> segment,
                                                       host::ObjectHandle pointOfInterest,
                                                       host::ObjectHandle photo)
    : track_(std::move(track)), showConsole_(showConsole), segment_(std::move(segment)) {
    // One opening only, in this order of preference.
    if (!segment_) {
        if (!pointOfInterest.empty()) {
            pointOfInterest_ = std::move(pointOfInterest);
        } else {
            photo_ = std::move(photo);
        }
    }
}

}  // namespace brisel
