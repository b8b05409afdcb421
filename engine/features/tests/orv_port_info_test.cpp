// Port details read back from a ".bp2" file the port writer made: name,
// position and icon, service groups and their services, other data of the
// hook-ups, dockage attributes in the user's depth unit, community values
// over chart values, and the main and secondary ports of a complex.

#include "engine/features/orv_port_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_feature_detailed_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"
#include "tools/chartwriter/port_writer.h"

namespace port_info {

using chartwriter::BPRecordOffset;
using chartwriter::PutU16;
using chartwriter::PutU32;
using chartwriter::PutU8;
using Orvane::DepthUnit;
using Orvane::OrvChart;
using Orvane::OrvFeatureDetailedInfo;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGlobalSettings;
using Orvane::OrvPortInfo;

// Texts 1..: groups, services, then the record names.
enum Text : uint16_t {
    // Text numbers count from 1 and follow the order of the texts list in PortTable: kDiesel is 4,
    // and DIESEL is the fourth entry. A text added in one place must be added at the same position
    // in the other, or the names after it shift.
    kFuel = 1,
    kRepair,
    kHookups,
    kDiesel,
    kGasoline,
    kMechanic,
    kTel,
    kAddress,
    kVhf,
    kMonitor,
    kMaxLength,
    kBerths,
    kPower,
    kAmps,
    kDockage,
    kHookupData,
};
// These repeat the ids 4 and 5 given in the items list below. The service map and the ports refer
// to the items through them.
constexpr uint16_t kDockageItem = 4;
constexpr uint16_t kHookupItem = 5;

// Writes one length byte and then the characters, with no terminator: "555-0100" becomes 8 and
// eight bytes. The length is cast to a byte, so a text must not exceed 255 bytes.
void PutText(std::vector<uint8_t>& v, const std::string& s) {
    PutU8(v, static_cast<uint8_t>(s.size()));
    for (char c : s) PutU8(v, static_cast<uint8_t>(c));
}

// Harbour 1: Fuel (Diesel, Gasoline), Repair (Mechanic), Hookups; dockage
// with a telephone, an address, VHF 16 monitoring 9, 40 ft and two berth
// values; power of 30 and 50 A. Harbour 2 is a secondary port of 1 with
// only a monitor channel; Harbour 3 has no services at all.
chartwriter::BPTableSpec PortTable(uint16_t vhf = 16) {
    chartwriter::BPTableSpec spec;
    spec.languages[0].texts = {"FUEL",     "REPAIR",       "HOOKUPS",    "DIESEL",
                               "GASOLINE", "MECHANIC",     "Tel.",       "Address",
                               "vhf",      "MonitorVhf",   "Max Length", "Transient Berths",
                               "Power",    "Maximum Amps", "DOCKAGE",    "HOOKUP DATA"};
    spec.groups = {{1, kFuel, 0}, {2, kRepair, 0}, {3, kHookups, 0}};
    // An item holds its id, its text and its group, so Mechanic is item 3 in group 2, Repair. The
    // dockage item has group 0 and belongs to none of the three groups.
    spec.items = {{1, kDiesel, 1},
                  {2, kGasoline, 1},
                  {3, kMechanic, 2},
                  {4, kDockage, 0},
                  {5, kHookupData, 3}};
    // Ties an attribute section to an item by its type number, so 300 and 301 must match the types
    // set on the two sections below.
    spec.serviceMap = {{300, kDockageItem}, {301, kHookupItem}};

    chartwriter::BPAttributeSection dockage;
    dockage.type = 300;
    // The records below must write their fields in exactly this order. As they are filled here,
    // {1, 0} is a text with a length byte, {2, 1} a single 16-bit number, and {2, 130} a count
    // byte followed by that many 32-bit numbers.
    dockage.descriptors = {{1, 0, kTel, {}},     {1, 0, kAddress, {}},   {2, 1, kVhf, {}},
                           {2, 1, kMonitor, {}}, {2, 1, kMaxLength, {}}, {2, 130, kBerths, {}}};
    std::vector<uint8_t> first;
    PutText(first, "555-0100");
    PutText(first, "1 Quay Road");
    PutU16(first, vhf);
    PutU16(first, 9);
    PutU16(first, 40);
    // The count for the two berth numbers that follow. They are read back together as "12, 4".
    PutU8(first, 2);
    PutU32(first, 12);
    PutU32(first, 4);
    std::vector<uint8_t> second;
    PutText(second, "555-0200");
    PutText(second, "2 Quay Road");
    // 0xFFFF means that the field has no value. Harbour Two therefore has no working channel, only
    // the monitored 9 in the next field.
    PutU16(second, 0xFFFF);
    PutU16(second, 9);
    PutU16(second, 0xFFFF);
    // A count of zero ends the field, with no numbers after it.
    PutU8(second, 0);
    dockage.records = {first, second};
    chartwriter::BPAttributeSection hookups;
    hookups.type = 301;
    hookups.descriptors = {{2, 130, kAmps, {}}};
    std::vector<uint8_t> amps;
    PutU8(amps, 2);
    PutU32(amps, 30);
    PutU32(amps, 50);
    hookups.records = {amps};
    spec.attributeSections = {dockage, hookups};

    chartwriter::BPPort one;
    one.name = "Harbour One";
    one.x = 1000;
    one.y = 2000;
    // The icon is shifted against the port itself: 1000 + 5 and 2000 - 5 give the icon position
    // 1005, 1995 that the tests expect.
    one.iconDx = 5;
    one.iconDy = -5;
    // Each entry pairs an item with the place of its attribute record, or 0 where the item has
    // none. The first argument of BPRecordOffset counts records from 0, so Harbour Two, with 1,
    // reads the second dockage record.
    one.services = {{1, 0},
                    {2, 0},
                    {3, 0},
                    {kDockageItem, BPRecordOffset(0, 8)},
                    {kHookupItem, BPRecordOffset(0, 8)}};
    chartwriter::BPPort two;
    two.name = "Harbour Two";
    two.x = 1500;
    two.y = 2500;
    // Ports are numbered from 1 by their place in the ports list, so this names Harbour One.
    two.mainPort = 1;
    two.services = {{kDockageItem, BPRecordOffset(1, 8)}};
    chartwriter::BPPort three;
    three.name = "Harbour Three";
    three.x = 3000;
    three.y = 3000;
    three.mainPort = 1;
    chartwriter::BPPort lake;
    lake.name = "Still Lake";
    lake.x = 4000;
    lake.y = 4000;
    lake.flags = 0x120 | 0x10;  // a lake
    // The lake shares Harbour One's dockage record, which does hold VHF channels. When a lake
    // reports none, the reason is its kind and not its data.
    lake.services = {{kDockageItem, BPRecordOffset(0, 8)}};
    // The order fixes the codes that the tests pass to Url and Open: 1, 2 and 3 for the harbours,
    // 4 for the lake.
    spec.ports = {one, two, three, lake};
    return spec;
}

class PortInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override {
        // The registry is a singleton that outlives each test, so folders left over from elsewhere
        // are dropped before this one is added.
        OrvChart::GetInstance().ClearForTests();
        Write(PortTable(), "ports.bp2");
        ASSERT_TRUE(OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
        // Kept because one test changes the unit, which is global. TearDown puts it back.
        unit_ = OrvGlobalSettings::GetInstance().GetDepthUnit();
    }
    void TearDown() override {
        OrvGlobalSettings::GetInstance().SetDepthUnit(unit_);
        OrvChart::GetInstance().ClearForTests();
    }
    void Write(const chartwriter::BPTableSpec& spec, const std::string& name) {
        // A failed ASSERT leaves only this helper. The calling function carries on with its next
        // line.
        ASSERT_TRUE(chartwriter::WriteChartFile((tmp_.path() / name).string(),
                                                chartwriter::WriteBP2File(spec)));
    }
    // Only builds the address and does not look for the file, so tests can also name files that do
    // not exist.
    UNI::String Url(int code, int category = OrvFeatureInfo::PORT_ID,
                    const std::string& file = "ports.bp2") const {
        return Orvane::OrvFeatureURL(UNI::String((tmp_.path() / file).string()), category, code)
            .Serialize();
    }
    std::unique_ptr<OrvPortInfo> Open(int code, int category = OrvFeatureInfo::PORT_ID) {
        auto port = std::make_unique<OrvPortInfo>();
        // EXPECT is used because ASSERT cannot leave a function that returns a value. After a
        // failed open the caller still gets an object, just not an initialised one.
        EXPECT_TRUE(port->Initialize(Url(code, category))) << code;
        return port;
    }
    static std::vector<std::string> Texts(const std::vector<UNI::String>& in) {
        std::vector<std::string> out;
        for (const UNI::String& s : in) out.push_back(s.toUtf8());
        return out;
    }

    testsupport::TempDir tmp_;
    // GoogleTest runs TearDown even when SetUp stops early, so the unit needs a value before it
    // has been read.
    DepthUnit unit_ = DepthUnit::Meters;
};

TEST_F(PortInfoTest, OpensOnlyPortFilesTheRegistryKnows) {
    // Port addresses come from community records and links too: a file
    // outside every registered folder is not opened, nor one reached by
    // climbing out of a registered one.
    OrvChart& registry = OrvChart::GetInstance();
    // SetUp has registered the folder, so it has to be taken out before the same address can be
    // refused.
    ASSERT_TRUE(registry.RemoveChartFolder(UNI::String(tmp_.path().string())));
    OrvPortInfo outside;
    EXPECT_FALSE(outside.Initialize(Url(1)));
    testsupport::TempDir other;
    ASSERT_TRUE(registry.AddChartFolder(UNI::String(other.path().string())));
    // The text begins with a registered folder, then steps up and into the unregistered one beside
    // it. Comparing only the start of the path would let it through. It relies on both temporary
    // folders having the same parent.
    const std::string climbing =
        other.path().string() + "/../" + tmp_.path().filename().string() + "/ports.bp2";
    OrvPortInfo escaped;
    EXPECT_FALSE(escaped.Initialize(
        Orvane::OrvFeatureURL(UNI::String(climbing), OrvFeatureInfo::PORT_ID, 1).Serialize()));
    std::unique_ptr<OrvFeatureDetailedInfo> details(
        OrvFeatureDetailedInfo::CreateDetailedInfo(Url(1)));
    EXPECT_EQ(details, nullptr);
    // The refused attempts must leave no recorded call in the registry either.
    EXPECT_TRUE(registry.GetCallsForTests().empty());

    // With the folder back, the very same address opens, so the refusal came from the registration
    // and not from the file.
    ASSERT_TRUE(registry.AddChartFolder(UNI::String(tmp_.path().string())));
    OrvPortInfo inside;
    EXPECT_TRUE(inside.Initialize(Url(1)));
    EXPECT_EQ(inside.GetName(), "Harbour One");
}

TEST_F(PortInfoTest, NamePositionAndIcon) {
    auto port = Open(1);
    EXPECT_EQ(port->GetName(), "Harbour One");
    EXPECT_EQ(port->GetCategoryID(), OrvFeatureInfo::PORT_ID);
    EXPECT_EQ(port->GetCategory(), Orvane::OrvBPCatalog::GetCategoryName(258).toUtf8());
    EXPECT_DOUBLE_EQ(port->GetGeoPositionX(), 1000);
    EXPECT_DOUBLE_EQ(port->GetGeoPositionY(), 2000);
    EXPECT_DOUBLE_EQ(port->GetGeoIconPosX(), 1005);
    EXPECT_DOUBLE_EQ(port->GetGeoIconPosY(), 1995);
    ASSERT_NE(port->GetIconInfo(), nullptr);
    ASSERT_EQ(port->GetIconInfo()->points.size(), 1u);
    EXPECT_EQ(port->GetIconInfo()->points[0].icon.set, 65);
    // Going to the position is allowed for a port, while the lake further down refuses it.
    EXPECT_TRUE(port->IsGotoAllowed());
    EXPECT_GE(port->GetChartSlot(), 0);
}

TEST_F(PortInfoTest, PortOfAChartTileReadsTheTilesSection) {
    chartwriter::ChartSpec chart;
    // The chart and its single map cover the same square, and all the ports of the table lie
    // within it.
    chart.info.extents = {-100000, -100000, 100000, 100000};
    chart.info.editionDate = "20230704";
    chartwriter::MapSpec map;
    map.number = 1;
    map.x1 = map.y1 = -100000;
    map.x2 = map.y2 = 100000;
    map.s1 = map.s2 = 4096;
    map.upper = 3;
    map.level = 5;
    chart.maps.push_back(map);
    uint32_t address = 0;
    ASSERT_TRUE(chartwriter::WriteChartFile(
        (tmp_.path() / "harbour.qz3").string(),
        chartwriter::WriteChartWithBPTable(PortTable(), chart, &address)));
    // SetUp registered this folder before harbour.qz3 existed, so it is added again now that the
    // file is there.
    ASSERT_TRUE(OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
    OrvPortInfo port;
    // The table is the same one as in the .bp2 file, so code 2 must give the same port and
    // telephone from inside a chart.
    ASSERT_TRUE(port.Initialize(Url(2, OrvFeatureInfo::MARINA_ID, "harbour.qz3")));
    EXPECT_EQ(port.GetName(), "Harbour Two");
    UNI::String text;
    ASSERT_TRUE(port.GetDockageAttribute(OrvPortInfo::kTelephone, text, false));
    EXPECT_EQ(text.toUtf8(), "555-0200");
}

TEST_F(PortInfoTest, InitializeRefusesOtherFilesAndUnknownPorts) {
    OrvPortInfo port;
    // Neither this file nor the next exists in the folder, and code 99 lies beyond the four ports.
    // After these failures the object has no main port to report.
    EXPECT_FALSE(port.Initialize(Url(1, OrvFeatureInfo::PORT_ID, "ports.pp")));
    EXPECT_FALSE(port.Initialize(Url(1, OrvFeatureInfo::PORT_ID, "missing.bp2")));
    EXPECT_FALSE(port.Initialize(Url(99)));
    UNI::String name;
    int32_t code = -1;
    EXPECT_FALSE(port.GetMainPortName(name, code));
}

TEST_F(PortInfoTest, SecondInitializeOfTheSameFileKeepsTheSlot) {
    auto port = Open(1);
    const int slot = port->GetChartSlot();
    // Opening the same file again must neither move to another slot nor lose the services already
    // readable.
    ASSERT_TRUE(port->Initialize(Url(1)));
    EXPECT_EQ(port->GetChartSlot(), slot);
    std::vector<UNI::String> groups;
    EXPECT_TRUE(port->GetMainServicesList(groups));
    EXPECT_FALSE(groups.empty());
}

TEST_F(PortInfoTest, GroupsAndServices) {
    auto port = Open(1);
    std::vector<UNI::String> groups;
    ASSERT_TRUE(port->GetMainServicesList(groups));
    const std::vector<std::string> names = Texts(groups);
    // The table stores FUEL in capitals and the list gives Fuel. Only membership is tested, so
    // neither the order nor further groups matter.
    for (const char* group : {"Fuel", "Repair", "Hookups"})
        EXPECT_NE(std::find(names.begin(), names.end(), group), names.end()) << group;
    std::vector<UNI::String> services;
    ASSERT_TRUE(port->GetSubServicesList(UNI::String("Fuel"), services, false));
    EXPECT_EQ(Texts(services), (std::vector<std::string>{"Diesel", "Gasoline"}));
    ASSERT_TRUE(port->GetSubServicesList(UNI::String("REPAIR"), services, false));
    EXPECT_EQ(Texts(services), (std::vector<std::string>{"Mechanic"}));

    std::vector<OrvPortInfo::ServiceData> linked;
    ASSERT_TRUE(port->GetLinkedInfo(linked, false));
    // The linked data has one entry for each main group.
    EXPECT_EQ(linked.size(), groups.size());
}

TEST_F(PortInfoTest, HookupsGiveOneTextPerValue) {
    auto port = Open(1);
    std::vector<UNI::String> values;
    port->GetOtherDataSubService(UNI::String("Hookups"), values);
    // The two values come from the single hook-up record, whose count byte is 2, and each becomes
    // a text of its own.
    EXPECT_EQ(Texts(values), (std::vector<std::string>{"30", "50"}));
    // Emptied by hand, so the check below speaks only about what the fuel group adds.
    values.clear();
    port->GetOtherDataSubService(UNI::String("Fuel"), values);
    EXPECT_TRUE(values.empty());
    std::vector<UNI::String> services;
    ASSERT_TRUE(port->GetSubServicesList(UNI::String("Hookups"), services, false));
    // Must stop the test here: with fewer than two entries, size() - 2 would wrap round to a huge
    // index.
    ASSERT_GE(services.size(), 2u);
    EXPECT_EQ(services[services.size() - 2].toUtf8(), "30");
    EXPECT_EQ(services.back().toUtf8(), "50");
}

TEST_F(PortInfoTest, LengthsFollowTheDepthUnit) {
    struct Case {
        DepthUnit unit;
        const char* text;
    };
    // The record stores 40 feet. 40 x 0.3048 is 12.192, shown as 12.19 m, and 40 / 6 is 6.667,
    // shown as 6.67 fms.
    const Case kCases[] = {{DepthUnit::Meters, "12.19 m"},
                           {DepthUnit::Fathoms, "6.67 fms"},
                           {DepthUnit::Feet, "40 ft"}};
    // One port serves all three units, so the text has to follow the setting at each call and not
    // the one in force when the port was opened.
    auto port = Open(1);
    for (const Case& c : kCases) {
        OrvGlobalSettings::GetInstance().SetDepthUnit(c.unit);
        UNI::String text;
        ASSERT_TRUE(port->GetDockageAttribute(OrvPortInfo::kMaxLength, text, false));
        EXPECT_EQ(text.toUtf8(), c.text);
    }
}

TEST_F(PortInfoTest, DockageAttributes) {
    auto port = Open(1);
    UNI::String text;
    EXPECT_TRUE(port->GetDockageAttribute(OrvPortInfo::kTelephone, text, false));
    EXPECT_EQ(text.toUtf8(), "555-0100");
    // The address is in the data but never offered.
    EXPECT_FALSE(port->GetDockageAttribute(OrvPortInfo::kAddress, text, false));
    EXPECT_TRUE(text.empty());
    // Several values of one record are separated.
    EXPECT_TRUE(port->GetDockageAttribute(OrvPortInfo::kTransientBerths, text, false));
    EXPECT_EQ(text.toUtf8(), "12, 4");
    // The table has no field for a web site, so the attribute is reported as absent.
    EXPECT_FALSE(port->GetDockageAttribute(OrvPortInfo::kWebSite, text, false));

    std::vector<std::pair<UNI::String, UNI::String>> pairs;
    ASSERT_TRUE(port->GetPortInfo(pairs, false));
    // Counts the channel entries, since the working channel 16 and the monitored 9 must share one
    // pair, "16-9", and not appear twice.
    int vhf = 0;
    for (const auto& [key, value] : pairs) {
        EXPECT_NE(key.toUtf8(), "Address");
        EXPECT_NE(key.toUtf8(), "MonitorVhf");
        if (key.toUtf8() == "vhf") {
            ++vhf;
            EXPECT_EQ(value.toUtf8(), "16-9");
        }
    }
    EXPECT_EQ(vhf, 1);
}

TEST_F(PortInfoTest, VhfOnlyForPortsAndMarinas) {
    auto lake = Open(4, OrvFeatureInfo::LAKE_ID);
    UNI::String text;
    EXPECT_FALSE(lake->GetDockageAttribute(OrvPortInfo::kVhf, text, false));
    EXPECT_FALSE(lake->GetDockageAttribute(OrvPortInfo::kMonitorVhf, text, false));
    EXPECT_FALSE(lake->IsGotoAllowed());
    // The same port record as Harbour One, opened as a marina. Asked for alone, the channel is
    // plain "16", without the monitored one that GetPortInfo joins to it.
    auto marina = Open(1, OrvFeatureInfo::MARINA_ID);
    EXPECT_TRUE(marina->GetDockageAttribute(OrvPortInfo::kVhf, text, false));
    EXPECT_EQ(text.toUtf8(), "16");
}

TEST_F(PortInfoTest, MonitorChannelAloneBecomesTheVhfPair) {
    auto port = Open(2);
    std::vector<std::pair<UNI::String, UNI::String>> pairs;
    ASSERT_TRUE(port->GetPortInfo(pairs, false));
    bool found = false;
    for (const auto& [key, value] : pairs) {
        // The monitored channel is listed under the vhf key, with no dash when there is no working
        // channel before it.
        if (key.toUtf8() != "vhf") continue;
        found = true;
        EXPECT_EQ(value.toUtf8(), "9");
    }
    EXPECT_TRUE(found);
}

TEST_F(PortInfoTest, PortWithoutServices) {
    auto port = Open(3);
    std::vector<UNI::String> groups;
    // Harbour Three names port 1 as its main port, yet it does not take over that port's services.
    port->GetMainServicesList(groups);
    EXPECT_TRUE(groups.empty());
    std::vector<UNI::String> services;
    EXPECT_FALSE(port->GetSubServicesList(UNI::String("Fuel"), services, false));
    std::vector<std::pair<UNI::String, UNI::String>> pairs;
    EXPECT_FALSE(port->GetPortInfo(pairs, false));
}

// A port with a community record's attributes, as the community editing
// applies them.
class CommunityPort : public OrvPortInfo {
public:
    void SetCommunityText(const char* key, const char* text) {
        uint16_t code = 0;
        // The catalogue turns the attribute's key into the code under which the value is stored.
        // An unknown key ends the call before anything is written.
        ASSERT_TRUE(Orvane::OrvBPCatalog::GetInstance().GetAttributeCode(UNI::String(key), code));
        // The first call creates the record and later ones add to it. Without this, front() on an
        // empty list would be undefined.
        if (UgcData().empty()) UgcData().emplace_back();
        UgcData().front().SetAttribute(code, UNI::String(text));
    }
};

TEST_F(PortInfoTest, CommunityValuesComeFirstAndABlankHidesTheChartValue) {
    CommunityPort port;
    ASSERT_TRUE(port.Initialize(Url(1)));
    // A single space is a value, not a missing one: it overrides the chart's telephone, and the
    // result then counts as empty.
    port.SetCommunityText("TELNUM", " ");
    port.SetCommunityText("WEBSIT", "harbour.example");
    UNI::String text;
    EXPECT_FALSE(port.GetDockageAttribute(OrvPortInfo::kTelephone, text, true));
    EXPECT_TRUE(text.empty());
    // Without the community the chart's value is read.
    EXPECT_TRUE(port.GetDockageAttribute(OrvPortInfo::kTelephone, text, false));
    EXPECT_EQ(text.toUtf8(), "555-0100");
    // The chart has no web site, so this text can only come from the community record.
    EXPECT_TRUE(port.GetDockageAttribute(OrvPortInfo::kWebSite, text, true));
    EXPECT_EQ(text.toUtf8(), "harbour.example");
    // An attribute the community left alone falls through to the chart.
    EXPECT_TRUE(port.GetDockageAttribute(OrvPortInfo::kMaxLength, text, true));
    std::vector<std::pair<UNI::String, UNI::String>> pairs;
    ASSERT_TRUE(port.GetPortInfo(pairs, true));
    // The blanked telephone must also vanish from the list of pairs, not show up there with an
    // empty value.
    for (const auto& [key, value] : pairs) EXPECT_NE(key.toUtf8(), "Tel.");
}

TEST_F(PortInfoTest, MainAndSecondaryPorts) {
    auto main = Open(1);
    UNI::String name;
    int32_t code = 0;
    ASSERT_TRUE(main->GetMainPortName(name, code));
    // A main port answers with itself.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(name.toUtf8(), "Harbour One");
    std::vector<UNI::String> subs;
    ASSERT_TRUE(main->GetSubPortsName(subs));
    // The list is sorted by name: in the table Harbour Two comes before Harbour Three.
    EXPECT_EQ(Texts(subs), (std::vector<std::string>{"Harbour Three", "Harbour Two"}));

    // Asked from the secondary side, the same call leads back to port 1.
    auto secondary = Open(2);
    ASSERT_TRUE(secondary->GetMainPortName(name, code));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(name.toUtf8(), "Harbour One");
}

TEST_F(PortInfoTest, FactoryAnswersPortKinds) {
    std::unique_ptr<OrvFeatureDetailedInfo> details(
        OrvFeatureDetailedInfo::CreateDetailedInfo(Url(1)));
    ASSERT_NE(details, nullptr);
    // The factory's result is typed as the general class, so the cast checks that a port address
    // really yields a port object.
    EXPECT_NE(dynamic_cast<OrvPortInfo*>(details.get()), nullptr);
    EXPECT_EQ(details->GetName(), "Harbour One");
    // An unknown port gives null, so callers never receive an object that failed to initialise.
    EXPECT_EQ(OrvFeatureDetailedInfo::CreateDetailedInfo(Url(99)), nullptr);
}

}  // namespace port_info
