#pragma once
// The registry of chart tile data-set folders. Only registration and the
// coverage folders are here so far; tile loading, coverage files and regions
// come with the tile subsystem itself.

#include <vector>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvTile {
public:
    // Registers the folder (normalised to folder form) with its origin; a
    // folder already registered keeps its registration. False, with nothing
    // registered, for an origin outside 1 to 4 or an empty folder. The two
    // texts are not used yet; no regions are loaded yet, so `regions` is
    // left as it is.
    static bool AddDataSet(UNI::String& folder, DataOrigin origin,
                           const UNI::String& unusedA = UNI::String(),
                           const UNI::String& unusedB = UNI::String(),
                           std::vector<UNI::String>* regions = nullptr);
    // False when the normalised folder was not registered.
    static bool RemoveDataSet(UNI::String& folder);
    // For a registered data set of origin 2 or 4, creates its "T32" and
    // "T08" tile folders; true when both exist afterwards.
    static bool InstallCoverageDB(const UNI::String& folder);

    // Counted power-up of the tile registries' link to the global settings:
    // while up, the settings' embedded data folder is registered here and
    // with the overlays as origin 2 (the previous one unregistered), its
    // marine folder makes the shared tile data manager when there is none,
    // and the manager's embedded data set follows the folder. The first
    // PowerUp subscribes, the matching last PowerDown unsubscribes (never
    // from inside a settings handler).
    static void PowerUp();
    static void PowerDown();

    // For tests: whether the normalised folder is registered, and its origin.
    // Defined in the tiles test-support library (tests/support), which
    // only test programs link.
    static bool IsRegisteredForTests(const UNI::String& folder, DataOrigin* origin = nullptr);
};

}  // namespace Orvane
