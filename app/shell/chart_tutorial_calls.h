#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/view/host_geometry.h"

// The chart screen's calls to the tutorials, in the least form the chart
// screen needs of them: each takes what only the chart screen knows (its
// view, controls, console and network state) as arguments. The chart screen
// decides when to call them (the track console hint 0.3 s after a new track
// starts, cancelled with the track; the zoom-in lesson after drawing; the
// map-details lesson with its banner).
namespace host {
class SettingsStore;
class View;
class ViewController;
}  // namespace host

namespace brisel {

class PopOverBalloonContainerView;
class TutorialOverlayDelegate;

inline constexpr const char* kChartScreenTutorialClass = "ChartViewController";
inline constexpr const char* kTrackConsoleHint = "TrackConsoleHint";
inline constexpr const char* kMapsDetailsTutorialCounterKey = "kMapsDetailsTutorialCounter";

// Where the chart screen's console is: the tutorial cell of the visible
// console (phone) or the console container (pad), in the chart view.
struct ChartConsolePlace {
    bool consoleVisible = false;
    std::optional<host::Rect> tutorialCell;
    std::optional<host::Rect> consoleContainer;
    bool landscape = false;
};

// The track console hint only, only while the console shows: the counted
// balloon placed at the cell (a sixth of its width in, a sixth of its height
// up) or 50 points in from the container's right edge a quarter down, put on
// top of the chart view; hidden again at once on a phone in landscape. The
// container, or null when none is shown.
std::shared_ptr<PopOverBalloonContainerView> ChartShowTutorialBalloonWithEvent(
    const std::string& hint, host::View& chartView, const ChartConsolePlace& place);

// On the main queue: the overlay's type completed.
void ChartTutorialOverlayDidSkip(int type);
void ChartCheckAndDismissTutorialWithType(int type);
void ChartTutorialCompletedWithType(int type, std::function<void()> completion);

// The zoom-in lesson on the plus button when it is not completed, none is up,
// the network is reachable and no map tiles are installed. While the
// overlays' master switch is off every type counts as completed, so neither
// lesson shows.
void ChartShowTutorialZoomIn(host::ViewController& chart,
                             const std::shared_ptr<TutorialOverlayDelegate>& delegate,
                             const std::shared_ptr<host::View>& plusButton, bool reachable,
                             bool mapTilesPresent);
// The tap-the-banner lesson bound to the banner, 20 points down (plus the
// banner's height on a pad), when not completed; each preparation counted
// in the user defaults.
void ChartShowTutorialMapDetailsBindView(host::ViewController& chart,
                                         const std::shared_ptr<TutorialOverlayDelegate>& delegate,
                                         const std::shared_ptr<host::View>& banner,
                                         host::SettingsStore& defaults);

}  // namespace brisel
