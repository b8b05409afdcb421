#pragma once

#include <memory>
#include <optional>

#include "app/shell/orvane_mobile_app_delegate.h"

// The engine's map view on a screen of its own, for showing and driving the
// chart before the chart screen exists, or beside it: the view fills the
// screen and follows its size. It is a registered screen ("Brisel" /
// "MapView") that Brisel's --screen option names. Main thread.
namespace host {
class ViewController;
}

namespace brisel {

inline constexpr const char* kMapViewScreenStoryboard = "Brisel";
inline constexpr const char* kMapViewScreenIdentifier = "MapView";

// Registers the screen in the host's screen registry; the map view is taken
// from the running engine when the screen is made (an empty screen before
// the engine has started).
void RegisterMapViewScreen();

// Whether the engine's map view is in a window.
bool MapViewIsOnScreen();
// Whether the shown map has drawing in flight: a tile of its square not
// done yet, or its labels being laid out. False without a shown map.
bool MapSideBusy();
// The map's zoom and centre with the engine's parameters to keep, while the
// map view is on screen; none otherwise.
std::optional<MapStateSnapshot> ReadMapSideState();

}  // namespace brisel
