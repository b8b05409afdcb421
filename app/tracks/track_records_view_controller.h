#pragma once

#include <memory>
#include <utility>

#include "host/controller/host_view_controller.h"

// The statistics page of a track. The least page only knows its track; the
// track screens complete it. Main thread.
class OrviItemAppTrack;

namespace brisel {

class TrackRecordsViewController : public host::ViewController {
public:
    explicit TrackRecordsViewController(std::shared_ptr<OrviItemAppTrack> track)
        : track_(std::move(track)) {}
    const std::shared_ptr<OrviItemAppTrack>& track() const { return track_; }

private:
    std::shared_ptr<OrviItemAppTrack> track_;
};

}  // namespace brisel
