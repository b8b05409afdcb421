/*
 * Formats the bounds of a numeric editor field as short text.
 */
#include "engine/community/poi/orv_ugc_field.h"

#include <cstdio>
#include <string>

namespace Orvane {

namespace {

std::string RangeText(float value) {
    char text[64];
    // Even the largest float has 39 digits before the point, so 64 characters are enough. Rounding
    // comes before the cut: 11.999 becomes "12.00" and then "12".
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string out(text);
    const std::size_t cut = out.find(".00");
    if (cut != std::string::npos) out.resize(cut);
    return out;
}

}  // namespace

bool OrvUGCNumericTextField::GetRange(UNI::String& minimumText, UNI::String& maximumText) const {
    if (!hasRange) return false;
    minimumText = UNI::String(RangeText(minimum));
    maximumText = UNI::String(RangeText(maximum));
    return true;
}

}  // namespace Orvane
