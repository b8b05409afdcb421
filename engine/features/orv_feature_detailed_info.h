#pragma once
// The common base of every kind of a feature's full details (chart object,
// port, station, panoramic photo, community point of interest): a feature
// record itself, with a drawing context of its own in which the kind opens
// its chart data, and the community record applied to it. CreateDetailedInfo
// picks the kind from a feature URL. No lock of its own: chart items create,
// use and drop details under the shared item lock.

#include <memory>
#include <vector>

#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvContext;

class OrvFeatureDetailedInfo : public OrvFeatureInfo {
public:
    OrvFeatureDetailedInfo();
    ~OrvFeatureDetailedInfo() override;
    OrvFeatureDetailedInfo(const OrvFeatureDetailedInfo&) = delete;
    OrvFeatureDetailedInfo& operator=(const OrvFeatureDetailedInfo&) = delete;

    // The details of the feature the URL names, owned by the caller; null
    // when the URL names nothing readable. Kinds not built yet answer null.
    static OrvFeatureDetailedInfo* CreateDetailedInfo(const UNI::String& url);
    // A new community object of the community catalogue's category at (row,
    // column), placed at Mercator (x, y); null for a cell without category.
    static OrvFeatureDetailedInfo* CreateDetailedInfoUGC(int x, int y, int row, int column);

    // Whether the user may be guided to the feature.
    virtual bool IsGotoAllowed() { return false; }
    virtual bool IsObjectAllowedForReview();
    // -1, -1, -1 and true for a feature without community record.
    virtual bool GetRateAndReviews(float& rating, int& ratings, int& reviews);
    // Loads the kind from its URL (the chart part of a feature URL).
    virtual bool Initialize(const UNI::String& url) = 0;

    // The chart part and then the community part; the record's URL becomes
    // the whole text either way.
    bool InitializeAll(const UNI::String& url);
    // Applies the community record a community URL names; true at once for
    // a URL of no record; false without a community manager, or when the
    // record no longer matches the URL's category and status.
    bool InitializeUgc(const UNI::String& ugcUrl);
    // The community record's date-time and text; false without a record.
    // The answer tells whether the record carries a date-time.
    bool GetUGCInfos(Velmarsh::UTL::DateTime& dateTime, UNI::String& text);
    // The key text of the feature's community record; false while the
    // feature may not be reviewed (the record keys come with the community
    // editing).
    bool GetKeyStr(UNI::String& key);

    OrvContext& GetContext() { return *mContext; }
    const UNI::String& GetUgcUrl() const { return mUgcUrl; }
    const std::vector<OrvUGCData>& GetUgcData() const { return mUgcData; }

protected:
    void SetUgcUrl(const UNI::String& url) { mUgcUrl = url; }
    std::vector<OrvUGCData>& UgcData() { return mUgcData; }

private:
    std::unique_ptr<OrvContext> mContext;
    UNI::String mUgcUrl;
    std::vector<OrvUGCData> mUgcData;
};

// The record of one chart item with its details, loaded on first use. The
// details may be the record itself (a provider made from a URL); it is then
// owned once.
class FeatureDataProvider {
public:
    explicit FeatureDataProvider(OrvFeatureInfo* record);
    explicit FeatureDataProvider(const UNI::String& url);
    // A plain copy of the other's record part; never its details.
    FeatureDataProvider(const FeatureDataProvider& other);
    FeatureDataProvider& operator=(const FeatureDataProvider&) = delete;
    ~FeatureDataProvider();

    OrvFeatureInfo* GetFeatureInfo() const { return mRecord; }
    // Null without a record or when the details cannot be made (the next
    // call tries again).
    OrvFeatureDetailedInfo* GetDetailedInfo();
    // Drops the details, so no chart stays open; a record that was the
    // details becomes a plain copy of it.
    void ClearDetailedInfo();

private:
    OrvFeatureInfo* mRecord = nullptr;
    OrvFeatureDetailedInfo* mDetails = nullptr;
};

}  // namespace Orvane
