/*
 * Builds the address of a community record that was applied to a feature, and separates such an
 * address from the chart URLs before it.
 */
#include "engine/community/poi/orv_ugc_url.h"

#include <string>
#include <string_view>

namespace Orvane {

OrvUGCurl::OrvUGCurl(const UNI::String& fileName, int32_t category, int64_t handle, int32_t status)
    : OrvFeatureURL(fileName, category, 0) {
    SetAttrib(kRecordHandle, handle);
    SetAttrib(kRecordStatus, status);
}

void OrvUGCurl::SplitUrl(const UNI::String& url, UNI::String& chartPart, UNI::String& ugcPart) {
    const std::string text = url.toUtf8();
    const std::size_t blank = text.rfind(' ');
    ugcPart.clear();
    // Already the answer for the early return below, taken when rec_stat reads as zero.
    chartPart = url;
    const std::string_view last = blank == std::string::npos
                                      ? std::string_view(text)
                                      : std::string_view(text).substr(blank + 1);
    if (OrvURL::ValueIn(last, kRecordStatus).toInt(10) == 0) return;
    ugcPart = UNI::String(last.data(), last.size());
    // Without a blank the whole text is the community part, so no chart part is left.
    chartPart = blank == std::string::npos ? UNI::String() : UNI::String(text.substr(0, blank));
}

}  // namespace Orvane
