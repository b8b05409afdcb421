#pragma once
// The registry of overlay data-set folders. Only registration is here so
// far; the overlay tiles and their catalogue come with the tile subsystem.

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvTileOverlay {
public:
    // Creates the folder's "Overlay/" subfolder and registers the normalised
    // folder; false when it is already registered or empty.
    static bool AddDataSet(UNI::String& folder);
    // False when the normalised folder was not registered.
    static bool RemoveDataSet(UNI::String& folder);

    // For tests: whether the normalised folder is registered.
    // Defined in the tiles test-support library (tests/support), which
    // only test programs link.
    static bool IsRegisteredForTests(const UNI::String& folder);
};

}  // namespace Orvane
