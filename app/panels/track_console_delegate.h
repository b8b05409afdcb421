#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/panels/orvi_layout_view.h"
#include "engine/userdata/orvi_track_info_data.h"

// The value sources of the track console and of its balloon: the values of
// a track at one point (the playback manager's reports), each shown as its
// value with its unit under the key's caption. Main thread.
namespace brisel {

class TrackConsoleDelegate : public OrviLayoutValueSource {
public:
    using Values = std::map<std::string, OrviTrackInfoData>;

    TrackConsoleDelegate() = default;
    explicit TrackConsoleDelegate(Values values) : values_(std::move(values)) {}
    void setValues(Values values) { values_ = std::move(values); }
    const Values& values() const { return values_; }

    // A key without a value (or without data) has its caption and no value.
    OrviLayoutValue valueForKey(const std::string& key) const override;

private:
    Values values_;
};

// The balloon's values read the same way.
class TrackConsoleBalloonDelegate final : public TrackConsoleDelegate {
public:
    using TrackConsoleDelegate::TrackConsoleDelegate;
};

// Shows one console balloon at a time, above the console that asked for it,
// in the receiving view. A layout view balloon keeps the frame it was given
// (it covers the screen to catch the touches beside it) and has its plate
// placed: centred over the console's item of the balloon's identifier (the
// whole console when it has none), just above the console, inside the
// balloon. Any other view is itself placed so.
class ConsoleBalloonHandler {
public:
    void presentBalloon(const std::shared_ptr<host::View>& balloon, const host::View& console,
                        host::View& receiver);
    void dismissCurrentBalloon();
    const std::shared_ptr<host::View>& currentBalloon() const { return current_; }

private:
    std::shared_ptr<host::View> current_;
};

}  // namespace brisel
