/*
 * Builds the details panel and holds the maker that can replace it. The constructor reduces the
 * openings it is given to a single one. MakeTrackDetailsViewController passes its arguments on to
 * the installed maker, or builds the panel here when none is installed.
 */
#include "app/tracks/track_details_view_controller.h"

#include <utility>

namespace brisel {

// The body tests segment_ and not the parameter, which has been moved from by then and is null.
// When a segment is given, the other two openings are dropped.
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
            // The photo may itself be empty, and the panel then opens on nothing in particular.
            photo_ = std::move(photo);
        }
    }
}

namespace {

TrackDetailsMaker& Maker() {
    // Made on first use, so a maker can be installed even while other files' static objects are
    // still being set up.
    static TrackDetailsMaker maker;
    return maker;
}

}  // namespace

std::shared_ptr<TrackDetailsViewController> MakeTrackDetailsViewController(
    std::shared_ptr<OrviItemAppTrack> track, bool showConsole,
    std::shared_ptr<OrviTrackSegment> segment, host::ObjectHandle pointOfInterest,
    host::ObjectHandle photo) {
    // An empty std::function tests false, and calling it would throw.
    if (Maker()) {
        return Maker()(std::move(track), showConsole, std::move(segment),
                       std::move(pointOfInterest), std::move(photo));
    }
    return std::make_shared<TrackDetailsViewController>(
        std::move(track), showConsole, std::move(segment), std::move(pointOfInterest),
        std::move(photo));
}

void SetTrackDetailsMakerForTests(TrackDetailsMaker maker) { Maker() = std::move(maker); }

}  // namespace brisel
