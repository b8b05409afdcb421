#include "engine/community/poi/orv_ugc_url.h"

#include <string>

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
    chartPart = url;
    const UNI::String last(blank == std::string::npos ? text : text.substr(blank + 1));
    if (OrvUGCurl(last).GetRecordStatus() == 0) return;
    ugcPart = last;
    chartPart = blank == std::string::npos ? UNI::String() : UNI::String(text.substr(0, blank));
}

}  // namespace Orvane
