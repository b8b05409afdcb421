#pragma once
// The details of one port-like feature (port, marina, hut, resort, park,
// lake) read from the port-services table that travels with the charts: its
// name and position, its service groups and their services, the other-data
// values of "Hookups" and "Lift", the dockage attributes with lengths and
// depths in the user's depth unit, and the main and secondary ports of a
// port complex. Used by one thread at a time; the table reads take the read
// cache's lock themselves.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/features/orv_feature_detailed_info.h"
#include "engine/platform/uni/uni_string.h"

struct tag_BPTable;

namespace Orvane {

class OrvBpServices;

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

    int32_t GetChartSlot() const { return mSlot; }

private:
    bool Open(const UNI::String& file, int fileType);
    bool HasCommunityData() const { return !GetUgcData().empty(); }
    // The community's text of an attribute: 1 a value, 0 none, -1 deleted.
    int CommunityValue(int attribute, UNI::String& text) const;

    int32_t mSlot = -1;
    tag_BPTable* mTable = nullptr;
    // The table when the drawing context keeps none for the slot.
    std::unique_ptr<tag_BPTable> mOwnTable;
    std::unique_ptr<OrvBpServices> mServices;
    int32_t mCode = 0;
};

}  // namespace Orvane
