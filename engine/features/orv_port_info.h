#pragma once
// The details of one port-like feature (port, marina, hut, resort, park,
// lake) read from the port-services table that travels with the charts: its
// name and position, its service groups and their services, the other-data
// values of "Hookups" and "Lift", the dockage attributes with lengths and
// depths in the user's depth unit, and the main and secondary ports of a
// port complex. It also finds what belongs to the port (the points of
// interest of its object file, its panoramic photos, its pilot-book pages)
// and keeps the community's edits of its fields and services. Used by one
// thread at a time; the table reads take the read cache's lock themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/features/orv_feature_detailed_info.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

struct MapContext2_tag;
struct featurecontext2_tag;
struct tag_BPTable;

namespace Orvane {

class OrvBpServices;
class OrvUGCData;
class OrvUGCField;

class OrvPortInfo : public OrvFeatureDetailedInfo {
public:
    struct ServiceData {
        UNI::String group;
        std::vector<UNI::String> services;
    };

    // Indices into kDockageAttr: the names under which the table stores a
    // port's dockage as other-data records, also the keys of GetPortInfo.
    enum DockageAttribute : int {
        kTelephone = 0,
        kAddress = 1,  // never offered
        kStreetName = 2,
        kCityName = 3,
        kState = 4,
        kZipCode = 5,
        kVhf = 6,
        kMonitorVhf = 7,
        kTransientBerths = 8,
        kTransientMoorings = 9,
        kOpening = 10,
        kMaxLength = 11,
        kApproachDepth = 12,
        kDocksiteDepth = 13,
        kInformation = 14,
        kName2 = 15,
        kName3 = 16,
        kName4 = 17,
        kTrailNumber = 18,
        kElevation = 19,
        kWebSite = 20,
    };
    static constexpr int kDockageCount = 21;
    static const char kDockageAttr[kDockageCount][40];
    static const char kOtherData[6][40];

    // One chart object of the port's object file.
    struct SXF2BaseInfo {
        int32_t mapId = 0;
        int32_t layerOffset = 0;
        int32_t featureOffset = 0;
        int32_t multiFeatureOffset = 0;
    };

    // The folder beside the charts that holds the pilot-book pages.
    static const char* const ORV_PB_DIR;  // "PB"
    // Results of SetUgcService.
    static constexpr int kServiceUnchanged = 0;
    static constexpr int kServiceAdded = 1;
    static constexpr int kServiceRemoved = 2;
    static constexpr int kServicesDiffer = 4;

    OrvPortInfo();
    ~OrvPortInfo() override;

    // Releases the chart and the services; the object reads nothing until
    // it is initialised again.
    void Clear();

    bool IsGotoAllowed() override;
    // A URL of a vector chart tile or a ".bp2" file with the port's code.
    bool Initialize(const UNI::String& url) override;

    bool LoadAllMainServices();
    bool LoadAllSubServices();
    // The group names in the port-services language of the user.
    bool GetMainServicesList(std::vector<UNI::String>& groups);
    bool GetSubServicesList(const UNI::String& group, std::vector<UNI::String>& services,
                            bool useCommunity);
    // Appends one text per value of the other-data records of "Hookups" and
    // "Lift"; other groups append nothing.
    void GetOtherDataSubService(const UNI::String& group, std::vector<UNI::String>& values) const;
    bool GetLinkedInfo(std::vector<ServiceData>& groups, bool useCommunity);
    // Several values of one record are joined with ", ".
    bool GetDockageAttribute(DockageAttribute attribute, UNI::String& text, bool useCommunity);
    bool GetPortInfo(std::vector<std::pair<UNI::String, UNI::String>>& pairs, bool useCommunity);
    bool GetMainPortName(UNI::String& name, int32_t& code);
    bool GetSubPortsName(std::vector<UNI::String>& names);

    // A new port of the community at (x, y) of a category; it has no chart.
    virtual bool Initialize(int32_t x, int32_t y, int32_t category);

    // Reads the points of interest of the port's object file into the list
    // of linked objects.
    bool GetLinkedPSGObject();
    const std::vector<SXF2BaseInfo>& GetLinkedObjects() const { return mLinked; }
    // The addresses of the panoramic photos near the port.
    bool GetLinkedPanoramicPhotos(std::vector<UNI::String>& urls);
    // New records (owned by the caller) of the linked objects that provide
    // a service or group.
    bool GetLinkedPSGByCategory(const UNI::String& service, OrvList<OrvFeatureInfo*>& features);
    // The same for every service of the group a service address names.
    bool GetLinkedPSGbyServiceURL(const UNI::String& url, OrvList<OrvFeatureInfo*>& features);
    UNI::String BuildServiceURL(const UNI::String& group);
    UNI::String BuildPilotURL(const UNI::String& fileName);
    // The pilot-book pages of the port that exist beside its chart.
    bool GetLinkedPilotbookPages(std::vector<UNI::String>& pages);

    // Community fields. The first attribute set is made when first needed.
    using OrvFeatureDetailedInfo::GetUgcData;
    void GetUgcData(std::vector<OrvUGCData>& sets);
    bool SetUgcAttribute(uint16_t code, const UNI::String& text);
    UNI::String GetUgcAttribute(uint16_t code);
    bool GetUgcField(const OrvUGCField& field, OrvList<UNI::String>& values);
    bool SetUgcField(const OrvUGCField& field, const OrvList<UNI::String>& values);
    // Adds or removes a service of the community's list (seeded with the
    // chart's services): one of the results above.
    int SetUgcService(uint16_t code, bool add);
    bool GetUgcService(uint16_t code);
    // The port's values into another attribute set.
    void Clone(OrvUGCData& set, bool useCommunity);
    // The attribute codes the community edits touched.
    const std::set<uint16_t>& GetEditedCodes() const { return mEdited; }

    int32_t GetChartSlot() const { return mSlot; }

private:
    bool Open(const UNI::String& file, int fileType);
    bool HasCommunityData() const { return !GetUgcData().empty(); }
    // The community's text of an attribute: 1 a value, 0 none, -1 deleted.
    int CommunityValue(int attribute, UNI::String& text) const;
    OrvUGCData& FirstSet();
    // The chart's dockage value of a community code (0 to 20), or its name
    // for 109; false when the chart has none.
    bool ChartValue(uint16_t code, UNI::String& text);
    std::vector<uint16_t> ChartServiceCodes();
    // The port's chart file and handle of a file type of its slot (-1 none).
    int SlotHandle(int fileType) const;
    bool SearchLinked(
        int fileType, int classCode, double halfNm,
        const std::function<void(const MapContext2_tag&, const featurecontext2_tag&)>& each);

    int32_t mSlot = -1;
    tag_BPTable* mTable = nullptr;
    // The table when the drawing context keeps none for the slot.
    std::unique_ptr<tag_BPTable> mOwnTable;
    std::vector<SXF2BaseInfo> mLinked;
    std::unique_ptr<OrvBpServices> mServices;
    std::set<uint16_t> mEdited;
    int32_t mCode = 0;
};

}  // namespace Orvane
