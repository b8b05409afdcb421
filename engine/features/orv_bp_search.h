#pragma once
// The port-services part of the chart search: ports, marinas, tide and
// current stations, lakes and ports offering a service, found by name,
// category and area in the port-services tables of the context's charts,
// with the community's records that add, rename or remove such sites. It
// also lists the categories and services the charts hold, with their icons.
//
// Runs on its owner's thread; only the owner's abort flag is written from
// elsewhere, and it is read between sites and between community records.
// The operations are virtual so that a search can run over scripted
// searchers.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_search.h"
#include "engine/foundation/geo/orv_geo_key.h"

struct tag_BPTable;

namespace Orvane {

class OrvBPContext;
class OrvBPTableReader;
class OrvUGCRecord;

// The address of one service of a port: a feature URL of category 265 with
// the service's token type and code.
class OrvBpServiceURL : public OrvFeatureURL {
public:
    static const char* const SERVICE_TYPE;  // "servtype"
    static const char* const SERVICE_CODE;  // "servcode"

    using OrvFeatureURL::OrvFeatureURL;
    ~OrvBpServiceURL() override;
};

// The address of a port's pilot book: a feature URL of category 266 with the
// port's name.
class OrvBpPilotURL : public OrvFeatureURL {
public:
    static const char* const PORT_NAME;  // "portname"

    using OrvFeatureURL::OrvFeatureURL;
    ~OrvBpPilotURL() override;
};

class OrvBPSearch {
public:
    struct OrvBPValue {
        bool visible = true;
        std::int32_t categoryId = 0;
        std::int32_t portCode = -1;
        std::int32_t serviceCode = -1;
        std::int32_t chartIndex = -1;
        std::int32_t fileType = -1;  // 6 a ".bp2" file, 5 a tile; -1 a community record
        std::int64_t handle = -1;    // of the community record; -1 none

        bool IsCommunity() const { return fileType == -1; }
    };

    explicit OrvBPSearch(OrvSearch& owner);
    virtual ~OrvBPSearch();
    OrvBPSearch(const OrvBPSearch&) = delete;
    OrvBPSearch& operator=(const OrvBPSearch&) = delete;

    // Appends category names (filter bit 0) and service names (bit 1).
    virtual void GetCategoryList(OrvList<UNI::String>& names, std::int32_t groupFilter);
    // Appends the service names the charts hold, each once.
    void GetBPServicesList(OrvList<UNI::String>& names);
    // Appends one icon per name.
    virtual void GetCategoryIcons(const OrvList<UNI::String>& names,
                                  OrvList<OrvSearch::OrvCategoryInfo>& icons,
                                  bool alternativeIcons);
    // Appends the sites found as new records (owned by the list's owner).
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, OrvFeatureInfoList& list);
    // Keeps the sites found for GetResults; count holds the number the
    // caller has on entry and the number kept on return.
    virtual int Search(const UNI::String& text, const UNI::String& category,
                       const OrvGeoPoint& centre, std::int32_t radius, std::uint32_t& count);
    // Appends the kept sites as new records and forgets them; held is the
    // number of records the caller already has. Always 1.
    virtual int GetResults(OrvFeatureInfoList& list, std::uint32_t held);
    // The kept sites as new records appended to the list, in key order,
    // while held plus the number appended is below the result limit; the
    // number appended.
    int FillOrvFeatureList(OrvFeatureInfoList& list, std::uint32_t held);

    // Whether the port offers the service of that display name; its token
    // code goes to serviceCode.
    bool IsSiteContainService(tag_BPTable* table, std::int32_t portCode,
                              const UNI::String& serviceName, std::int32_t& serviceCode);
    // Reads the site of the value and keeps it when its name passes the
    // search text and no community record removes it; true when it was new.
    bool LoadSiteDetails(const OrvBPContext& context, tag_BPTable* table, const UNI::String& text,
                         OrvBPValue& value);

    // The square searched around a centre, y kept inside the world; a square
    // across the 180° meridian is searched as its two parts, one on each
    // side.
    static std::vector<ViewCorners_tag> SearchRects(const OrvGeoPoint& centre, std::int32_t radius);

private:
    struct UgcPass;
    static bool UgcAdded_Proc(const OrvUGCRecord& record, int handle, void* data);
    int SearchArea(const UNI::String& text, const UNI::String& category, std::int32_t categoryId,
                   const ViewCorners_tag& rect, std::uint32_t& found);

    OrvSearch& mOwner;
    OrvList<std::int64_t> mHandles;
    std::map<OrvGeoKey, OrvBPValue> mResults;
    UNI::String mName;
    std::unique_ptr<OrvBPTableReader> mTables;
};

}  // namespace Orvane
