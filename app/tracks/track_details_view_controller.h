#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/tracks/zeph_photo_browser.h"
#include "engine/userdata/orvi_track_info_data.h"
#include "host/controller/host_view_controller.h"
#include "host/foundation/host_user_info.h"

// The track details panel shown on the left of the chart while a track is
// replayed: the track with what it opens on (a segment, else a point of
// interest, else a photo, or none), whether it shows its console and its
// track header, and who hears its events. The least panel shows nothing of
// its own (nor answers the photo browser's questions); the track screens
// complete it. Main thread.
class OrviItem;
class OrviItemAppTrack;
class OrviTrackSegment;

namespace brisel {

// What the panel tells the chart screen; every event is optional.
class TrackDetailsEventsProtocol {
public:
    virtual ~TrackDetailsEventsProtocol() = default;
    virtual void trackDetailsDidSelectSegment(const std::shared_ptr<OrviTrackSegment>& /*s*/) {}
    virtual void trackDetailsDidPresentUserPhoto() {}
    // The panel is about to show the photo (its photo item view).
    virtual void trackDetailsWillShowUserPhoto(const host::ObjectHandle& /*photo*/) {}
    // The user chose one of the track's points of interest, made at
    // `creationDate` (seconds on the clock of the track's point times).
    virtual void trackDetailsDidSelectPOI(const std::shared_ptr<OrviItem>& /*item*/,
                                          double /*creationDate*/) {}
    // The panel wants the values at the track's end in its console.
    virtual void retrieveConsoleValues() {}
};

// A screen that shows a track's values at one point in a console of its own
// (the chart hands it the replay's values while it is the left panel).
class TrackConsoleValuesReceiver {
public:
    using Values = std::map<std::string, OrviTrackInfoData>;
    virtual ~TrackConsoleValuesReceiver() = default;
    virtual void updateConsoleValues(const Values& values) = 0;
};

class TrackDetailsViewController : public host::ViewController,
                                   public PhotoBrowserDataSourceDelegate,
                                   public TrackConsoleValuesReceiver {
public:
    // The panel opens on the segment when one is given, else on the point of
    // interest when one is given, else on the photo (which may be none).
    TrackDetailsViewController(std::shared_ptr<OrviItemAppTrack> track, bool showConsole,
                               std::shared_ptr<OrviTrackSegment> segment,
                               host::ObjectHandle pointOfInterest, host::ObjectHandle photo);

    const std::shared_ptr<OrviItemAppTrack>& track() const { return track_; }
    bool showsConsole() const { return showConsole_; }
    const std::shared_ptr<OrviTrackSegment>& openingSegment() const { return segment_; }
    const host::ObjectHandle& openingPointOfInterest() const { return pointOfInterest_; }
    const host::ObjectHandle& openingPhoto() const { return photo_; }

    bool isLive() const { return live_; }
    void setLive(bool live) { live_ = live; }
    bool trackHeaderEnabled() const { return trackHeaderEnabled_; }
    void setTrackHeaderEnabled(bool enabled) { trackHeaderEnabled_ = enabled; }

    // Whether the panel takes an events listener (the least one does).
    virtual bool acceptsTrackDetailsEvents() const { return true; }
    void setTrackDetailsEventsProtocol(const std::shared_ptr<TrackDetailsEventsProtocol>& events) {
        events_ = events;
    }
    std::shared_ptr<TrackDetailsEventsProtocol> trackDetailsEvents() const {
        return events_.lock();
    }
    // Back to the panel's first row (the least panel counts the requests).
    virtual void scrollToTop() { ++scrollsToTop_; }
    int scrollsToTop() const { return scrollsToTop_; }

    // Keeps the values its console shows (the least panel has no console of
    // its own and only keeps them).
    void updateConsoleValues(const Values& values) override { trackValues_ = values; }
    const Values& trackValues() const { return trackValues_; }

private:
    std::shared_ptr<OrviItemAppTrack> track_;
    bool showConsole_;
    std::shared_ptr<OrviTrackSegment> segment_;
    host::ObjectHandle pointOfInterest_;
    host::ObjectHandle photo_;
    bool live_ = true;
    bool trackHeaderEnabled_ = true;
    std::weak_ptr<TrackDetailsEventsProtocol> events_;
    int scrollsToTop_ = 0;
    Values trackValues_;
};

// A new panel: the least one unless the track screens (or a test) install
// their maker.
using TrackDetailsMaker = std::function<std::shared_ptr<TrackDetailsViewController>(
    std::shared_ptr<OrviItemAppTrack>, bool showConsole, std::shared_ptr<OrviTrackSegment>,
    host::ObjectHandle pointOfInterest, host::ObjectHandle photo)>;
std::shared_ptr<TrackDetailsViewController> MakeTrackDetailsViewController(
    std::shared_ptr<OrviItemAppTrack> track, bool showConsole,
    std::shared_ptr<OrviTrackSegment> segment, host::ObjectHandle pointOfInterest,
    host::ObjectHandle photo);
// Empty: the least panel again.
void SetTrackDetailsMakerForTests(TrackDetailsMaker maker);

}  // namespace brisel
