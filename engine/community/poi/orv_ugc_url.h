#pragma once
// The address of a community record that was applied to a feature: a
// feature URL with the record's handle ("rec_hndl") and status
// ("rec_stat"). It follows the chart URLs of a feature as the last
// blank-separated part.

#include <cstdint>

#include "engine/features/orv_feature_url.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvUGCurl : public OrvFeatureURL {
public:
    static constexpr const char* kRecordHandle = "rec_hndl";
    static constexpr const char* kRecordStatus = "rec_stat";

    explicit OrvUGCurl(const UNI::String& text) : OrvFeatureURL(text) {}
    OrvUGCurl(const UNI::String& fileName, int32_t category, int64_t handle, int32_t status);

    // The record number in the high 32 bits, the tile id in the low ones.
    int64_t GetRecordHandle() const { return GetLongAttrib(kRecordHandle); }
    // 0 without a community record.
    int32_t GetRecordStatus() const { return GetIntAttrib(kRecordStatus); }

    // Splits a feature URL at its last blank into the chart part and the
    // community part; the latter only when it carries a record status, else
    // the whole text is the chart part.
    static void SplitUrl(const UNI::String& url, UNI::String& chartPart, UNI::String& ugcPart);
};

}  // namespace Orvane
