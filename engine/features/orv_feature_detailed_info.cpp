/*
 * Creates the details of a feature from its address and hands them out beside the feature's list
 * record. The category in the address picks the class, whose InitializeAll must succeed before the
 * object is released to the caller. The base InitializeAll splits the address, loads the chart
 * part and then checks the community record against the result. Rating, review and text queries go
 * back to the community manager through the record address kept by that check. FeatureDataProvider
 * owns record and details, which may be one and the same object.
 */
#include "engine/features/orv_feature_detailed_info.h"

#include "engine/chartregistry/orv_context.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_url.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_port_info.h"
#include "engine/features/orv_xf2_object.h"

namespace Orvane {

OrvFeatureDetailedInfo::OrvFeatureDetailedInfo() : mContext(std::make_unique<OrvContext>()) {}

OrvFeatureDetailedInfo::~OrvFeatureDetailedInfo() = default;

OrvFeatureDetailedInfo* OrvFeatureDetailedInfo::CreateDetailedInfo(const UNI::String& url) {
    const int32_t category = OrvFeatureURL(url).GetCategoryID();
    switch (category) {
        case PORT_ID:
        case HUT_ID:
        case RESORT_ID:
        case PARK_ID:
        case LAKE_ID:
        case PORT_SERVICE_ID:
        case PORT_PILOT_ID:
        case MARINA_ID: {
            auto port = std::make_unique<OrvPortInfo>();
            // On failure the unique_ptr destroys the half-filled object; on success release hands
            // ownership to the caller.
            if (!port->InitializeAll(url)) return nullptr;
            return port.release();
        }
        // Panoramic photos, stations and community points of interest have
        // details of their own kinds, which answer here as they are built;
        // until then these features have none.
        case PP_ID:
        case TIDE_ID:
        case CURRENT_ID:
        case HLC_MARKER_ID:
            return nullptr;
        default:
            break;
    }
    auto object = std::make_unique<OrvXF2Object>();
    if (!object->InitializeAll(url)) return nullptr;
    return object.release();
}

OrvFeatureDetailedInfo* OrvFeatureDetailedInfo::CreateDetailedInfoUGC(int x, int y, int row,
                                                                      int column) {
    const int category = OrvUGCcatalog::GetCategoryID(row, column);
    // Port details come with their kind; community-only chart objects with
    // the community editing.
    (void)x;
    (void)y;
    (void)category;
    return nullptr;
}

bool OrvFeatureDetailedInfo::InitializeAll(const UNI::String& url) {
    UNI::String chartPart;
    UNI::String ugcPart;
    OrvUGCurl::SplitUrl(url, chartPart, ugcPart);
    // An address of neither a chart object nor a community record names no
    // feature: it has no details.
    if (chartPart.empty() && ugcPart.empty()) {
        SetUrl(url.toUtf8());
        return false;
    }
    bool ok = false;
    // The chart part goes first because InitializeUgc compares the record's category and status
    // with what this object then holds. If the chart part fails, the community step is skipped and
    // the result stays false.
    if (chartPart.empty() || Initialize(chartPart)) ok = InitializeUgc(ugcPart);
    // InitializeUgc sets the community part alone as the address, so the full one is put back
    // here, after a failure too.
    SetUrl(url.toUtf8());
    return ok;
}

bool OrvFeatureDetailedInfo::InitializeUgc(const UNI::String& ugcUrl) {
    // A feature without community record needs no community manager: the
    // manager is absent while community content is not loaded, and chart
    // objects still have their details then.
    const OrvUGCurl address(ugcUrl);
    const int32_t status = address.GetRecordStatus();
    if (status == 0) return true;
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    if (manager == nullptr) return false;
    mUgcData.clear();
    OrvUGCCallback::InitializeData data;
    data.info = this;
    data.data = &mUgcData;
    manager->ProcessRecord(address.GetRecordHandle(), &OrvUGCCallback::InitializeFeature, &data);
    // The record must have been found, and its category and status must both match this object.
    // Otherwise mUgcUrl is not set, and the queries below rely on it to know that there is a
    // record to ask for.
    if (!data.found || address.GetCategoryID() != GetCategoryID() ||
        status != static_cast<int32_t>(GetUgcStatus()))
        return false;
    mUgcUrl = ugcUrl;
    SetUrl(ugcUrl.toUtf8());
    return true;
}

bool OrvFeatureDetailedInfo::IsObjectAllowedForReview() {
    if (GetCategoryID() == HLC_MARKER_ID) return true;
    return OrvUGCcatalog::IsObjectAllowedForReview(*this);
}

bool OrvFeatureDetailedInfo::GetRateAndReviews(float& rating, int& ratings, int& reviews) {
    // Having no community record is a valid answer, reported as -1 in all three values with true.
    // False means that the manager or the record could not be reached, and leaves the arguments
    // untouched.
    if (GetUgcStatus() == kUgcInvalid || mUgcUrl.empty()) {
        rating = -1.0f;
        ratings = -1;
        reviews = -1;
        return true;
    }
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    if (manager == nullptr) return false;
    OrvUGCCallback::InfoData info;
    manager->ProcessRecord(OrvUGCurl(mUgcUrl).GetRecordHandle(), &OrvUGCCallback::GetInfo, &info);
    if (!info.filled) return false;
    rating = info.rating;
    ratings = info.ratingsCount;
    reviews = info.reviewsCount;
    return true;
}

bool OrvFeatureDetailedInfo::GetUGCInfos(Velmarsh::UTL::DateTime& dateTime, UNI::String& text) {
    if (GetUgcStatus() == kUgcInvalid || mUgcUrl.empty()) return false;
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    if (manager == nullptr) return false;
    OrvUGCCallback::InfoData info;
    manager->ProcessRecord(OrvUGCurl(mUgcUrl).GetRecordHandle(), &OrvUGCCallback::GetInfo, &info);
    if (!info.filled) return false;
    text = info.text;
    dateTime = info.dateTime;
    // Text and date are already written at this point, so a false result can still come with the
    // record's text when it has no date.
    return info.hasDate;
}

bool OrvFeatureDetailedInfo::GetKeyStr(UNI::String& key) {
    key.clear();
    return false;
}

// ---- provider

FeatureDataProvider::FeatureDataProvider(OrvFeatureInfo* record) : mRecord(record) {}

FeatureDataProvider::FeatureDataProvider(const UNI::String& url)
    : mDetails(OrvFeatureDetailedInfo::CreateDetailedInfo(url)) {
    // One object serves as both record and details, which the destructor and ClearDetailedInfo
    // have to allow for. Both are null when no details could be created.
    mRecord = mDetails;
}

// Copies only the plain record, even where the source's record is its details object; the copy
// builds its own details when GetDetailedInfo is first called.
FeatureDataProvider::FeatureDataProvider(const FeatureDataProvider& other)
    : mRecord(other.mRecord != nullptr ? new OrvFeatureInfo(*other.mRecord) : nullptr) {}

FeatureDataProvider::~FeatureDataProvider() {
    // Skipped when both pointers name the same object, which would otherwise be deleted twice.
    if (mRecord != mDetails) delete mRecord;
    delete mDetails;
}

OrvFeatureDetailedInfo* FeatureDataProvider::GetDetailedInfo() {
    // Details are built on first use from the record's address and stay owned by the provider. A
    // failed attempt is not remembered, so the next call tries again.
    if (mDetails == nullptr && mRecord != nullptr)
        mDetails = OrvFeatureDetailedInfo::CreateDetailedInfo(UNI::String(mRecord->GetUrl()));
    return mDetails;
}

void FeatureDataProvider::ClearDetailedInfo() {
    if (mDetails == nullptr) return;
    // When the record is the details object, a plain copy is made before the delete; without it
    // mRecord would dangle and GetDetailedInfo would have no address to rebuild from.
    if (mRecord == mDetails) mRecord = new OrvFeatureInfo(*mDetails);
    delete mDetails;
    mDetails = nullptr;
}

}  // namespace Orvane
