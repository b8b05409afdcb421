#include "engine/downloads/topdown_overlay.h"

TopdownOverlay::TopdownOverlay(unsigned index, unsigned downloadMask, const UNI::String& extension,
                               const UNI::String& description)
    : mIndex(index),
      mDownloadMask(downloadMask),
      mDescription(description),
      mExtension(extension) {}

std::vector<TopdownOverlay> TopdownOverlay::GetOverlays() {
    // Built on first use so that callers running during static
    // initialisation still find it complete. The "spsl" kind has no mask bit
    // of its own: its updates are checked by a separate operation.
    static const std::vector<TopdownOverlay> table = {
        TopdownOverlay(kIndex_FWS, 0x8000, "ap", "fws"),
        TopdownOverlay(kIndex_RS, 0x100, "ap2", "rls"),
        TopdownOverlay(kIndex_SSM, 0x200, "ap3", "ssm"),
        TopdownOverlay(kIndex_SAT, 0x1000, "ap5", "si"),
        TopdownOverlay(kIndex_SPSL, 0, "ap4", "spsl"),
    };
    return table;
}

bool TopdownOverlay::GetOverlayExt(unsigned index, UNI::String& extension) {
    const std::vector<TopdownOverlay> table = GetOverlays();
    if (index >= table.size()) return false;
    extension = table[index].GetExt();
    return true;
}
