// What belongs to a port beside its table, read from ".bp2" files the port
// writer made: pilot-book pages (with names from the chart kept inside the
// pilot-book folder), service and pilot-book addresses, the chart objects
// that provide a service, and the community's edits of the port's fields
// and services; with the service-code map and the range texts of numeric
// fields.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/community/poi/orv_ugc_field.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_bp_search.h"
#include "engine/features/orv_category_s57_util.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_port_info.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"
#include "tools/chartwriter/port_writer.h"

namespace port_links {

using chartwriter::BPRecordOffset;
using Orvane::OrvBpPilotURL;
using Orvane::OrvBpServiceURL;
using Orvane::OrvChart;
using Orvane::OrvFeatureInfo;
using Orvane::OrvFeatureURL;
using Orvane::OrvList;
using Orvane::OrvPortInfo;
using Orvane::OrvUGCData;

OrvList<UNI::String> Values(std::initializer_list<const char*> texts) {
    OrvList<UNI::String> out;
    for (const char* text : texts) out.push_back(UNI::String(text));
    return out;
}

TEST(CategoryS57Util, ServiceNamesGiveTheCategoriesOfTheObjectsThatProvideThem) {
    const Orvane::CategoryS57Util& map = Orvane::gCategoryS57Util;
    struct Case {
        const char* name;
        std::vector<uint32_t> codes;
    };
    const Case cases[] = {
        {"Fuel", {21}},
        {"fuel", {21}},
        {"FUEL", {21}},
        {"Gasoline", {21}},
        // The first list of a name entered twice stands.
        {"Diesel", {21}},
        {"Boatyard", {1, 2}},
        {"Electrics", {40}},
        {"First Aid", {57, 45, 46, 47}},
        // Hospitals are first aid, not restaurants.
        {"Restaurants-Bars", {23, 24}},
        {"Water Trasportation", {8, 9, 13, 10}},
        {"Water Transportation", {8, 9, 13, 10}},
        {"Yacht Clubs", {44}},
        // A group that is no key, and services no object category provides.
        {"Repair", {}},
        {"Water", {}},
        {"Showers", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.GetCodesByString(UNI::String(c.name)), c.codes) << c.name;
}

TEST(UgcNumericTextField, RangeTextsLeaveOutZeroDecimals) {
    const Orvane::OrvUGCNumericTextField field(11, UNI::String("Max Length"), 12.0f, 12.5f);
    UNI::String minimum;
    UNI::String maximum;
    ASSERT_TRUE(field.GetRange(minimum, maximum));
    EXPECT_EQ(minimum.toUtf8(), "12");
    EXPECT_EQ(maximum.toUtf8(), "12.50");
    Orvane::OrvUGCNumericTextField open(11, UNI::String("Max Length"), 0, 0);
    open.hasRange = false;
    EXPECT_FALSE(open.GetRange(minimum, maximum));
}

// Texts of the table.
enum Text : uint16_t { kFuel = 1, kRepair, kDiesel, kGasoline, kMechanic, kTel, kDockage };
constexpr uint16_t kDieselItem = 1;
constexpr uint16_t kGasolineItem = 2;
constexpr uint16_t kMechanicItem = 3;
constexpr uint16_t kDockageItem = 4;
constexpr uint16_t kPilotItem = 5;
// Service codes of the catalogue.
constexpr uint16_t kDieselCode = 28;
constexpr uint16_t kGasolineCode = 29;

void PutText(std::vector<uint8_t>& v, const std::string& s) {
    chartwriter::PutU8(v, static_cast<uint8_t>(s.size()));
    for (char c : s) chartwriter::PutU8(v, static_cast<uint8_t>(c));
}

// Harbour One: Fuel (Diesel, Gasoline) and Repair (Mechanic), a telephone,
// and six pilot-book page names, some of which must not leave the pilot-book
// folder. Port 2 is named after its category; port 3 is a hut with the same
// services.
chartwriter::BPTableSpec PortTable(const std::string& categoryName) {
    chartwriter::BPTableSpec spec;
    // Service tokens as the catalogue spells them, which gives their codes.
    spec.languages[0].texts = {"FUEL",     "REPAIR", "Diesel", "Gasoline",
                               "MECHANIC", "Tel.",   "DOCKAGE"};
    spec.groups = {{1, kFuel, 0}, {2, kRepair, 0}};
    spec.items = {
        {1, kDiesel, 1}, {2, kGasoline, 1}, {3, kMechanic, 2}, {4, kDockage, 0}, {5, kDockage, 0}};
    spec.serviceMap = {{300, kDockageItem}, {16, kPilotItem}};
    spec.externalFiles = {"harbour.pbp",    "approach.pbp",       "missing.pbp",
                          "../outside.pbp", "sub/../harbour.pbp", "/etc/hostname"};
    chartwriter::BPAttributeSection dockage;
    dockage.type = 300;
    dockage.descriptors = {{1, 0, kTel, {}}};
    std::vector<uint8_t> record;
    PutText(record, "555-0100");
    dockage.records = {record};
    spec.attributeSections = {dockage};

    chartwriter::BPPort one;
    one.name = "Harbour One";
    one.x = 1000;
    one.y = 2000;
    one.services = {{kDieselItem, 0},
                    {kGasolineItem, 0},
                    {kMechanicItem, 0},
                    {kDockageItem, BPRecordOffset(0, 8)}};
    for (uint32_t i = 0; i < spec.externalFiles.size(); ++i)
        one.services.push_back({kPilotItem, BPRecordOffset(i, 4)});
    chartwriter::BPPort plain;
    plain.name = categoryName;
    plain.x = 3000;
    plain.y = 2000;
    chartwriter::BPPort hut = one;
    hut.name = "Mountain Hut";
    hut.x = 5000;
    hut.flags = 0x420 | 0x10;
    hut.services.resize(3);
    spec.ports = {one, plain, hut};
    return spec;
}

class PortLinksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        category_ = Orvane::OrvBPCatalog::GetCategoryName(OrvFeatureInfo::PORT_ID).toUtf8();
        ASSERT_TRUE(chartwriter::WriteChartFile(Path("ports.bp2"),
                                                chartwriter::WriteBP2File(PortTable(category_))));
        ASSERT_TRUE(OrvChart::GetInstance().AddChartFolder(UNI::String(tmp_.path().string())));
    }
    void TearDown() override { OrvChart::GetInstance().ClearForTests(); }
    std::string Path(const std::string& name) const { return (tmp_.path() / name).string(); }
    static void Touch(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "page";
    }
    std::unique_ptr<OrvPortInfo> Open(int code, int category = OrvFeatureInfo::PORT_ID) {
        auto port = std::make_unique<OrvPortInfo>();
        EXPECT_TRUE(port->Initialize(
            OrvFeatureURL(UNI::String(Path("ports.bp2")), category, code).Serialize()));
        return port;
    }

    testsupport::TempDir tmp_;
    std::string category_;
};

TEST_F(PortLinksTest, PilotBookPagesStayInsideThePilotBookFolder) {
    Touch(Path("PB/harbour.pbp"));
    Touch(Path("PB/approach.htm"));
    Touch(Path("outside.pbp"));
    auto port = Open(1);
    std::vector<UNI::String> pages;
    ASSERT_TRUE(port->GetLinkedPilotbookPages(pages));
    std::vector<std::string> paths;
    for (const UNI::String& page : pages) paths.push_back(page.toUtf8());
    // A missing ".pbp" page is found as ".htm"; a missing page of neither
    // kind, a name that climbs out and an absolute name give nothing.
    EXPECT_EQ(paths, (std::vector<std::string>{Path("PB/harbour.pbp"), Path("PB/approach.htm")}));

    auto other = Open(2);
    EXPECT_FALSE(other->GetLinkedPilotbookPages(pages));
    EXPECT_TRUE(pages.empty());
}

TEST_F(PortLinksTest, ServiceAndPilotBookAddresses) {
    auto port = Open(1);
    const OrvBpServiceURL service{port->BuildServiceURL(UNI::String("Fuel"))};
    EXPECT_EQ(service.GetCategoryID(), OrvFeatureInfo::PORT_SERVICE_ID);
    EXPECT_EQ(service.GetCodeID(), 1);
    EXPECT_EQ(service.GetFileName().toUtf8(), Path("ports.bp2"));
    EXPECT_EQ(service.GetIntAttrib(UNI::String(OrvBpServiceURL::SERVICE_TYPE)), 0);
    EXPECT_EQ(service.GetIntAttrib(UNI::String(OrvBpServiceURL::SERVICE_CODE)), 1);

    const OrvBpPilotURL pilot{port->BuildPilotURL(UNI::String("harbour.pbp"))};
    EXPECT_EQ(pilot.GetCategoryID(), OrvFeatureInfo::PORT_PILOT_ID);
    EXPECT_EQ(pilot.GetFileName().toUtf8(), "harbour.pbp");
    EXPECT_EQ(pilot.GetStringAttrib(UNI::String(OrvBpPilotURL::PORT_NAME)).toUtf8(), "Harbour One");

    port->Clear();
    EXPECT_TRUE(port->BuildServiceURL(UNI::String("Fuel")).empty());
}

TEST_F(PortLinksTest, LinkedObjectsNeedThePortsObjectFile) {
    auto port = Open(1);
    OrvList<OrvFeatureInfo*> features;
    // The chart has no ".psg" file beside it.
    EXPECT_FALSE(port->GetLinkedPSGObject());
    EXPECT_FALSE(port->GetLinkedPSGByCategory(UNI::String("Fuel"), features));
    EXPECT_TRUE(features.empty());
    // A service no object category provides is refused before the chart is
    // asked.
    EXPECT_FALSE(port->GetLinkedPSGByCategory(UNI::String("Water"), features));
    std::vector<UNI::String> photos;
    EXPECT_FALSE(port->GetLinkedPanoramicPhotos(photos));
}

TEST_F(PortLinksTest, CommunityAttributesFallBackToTheChart) {
    auto port = Open(1);
    EXPECT_EQ(port->GetUgcAttribute(OrvPortInfo::kTelephone).toUtf8(), "555-0100");
    EXPECT_EQ(port->GetUgcAttribute(109).toUtf8(), "Harbour One");
    ASSERT_TRUE(port->SetUgcAttribute(OrvPortInfo::kTelephone, UNI::String("555-0199")));
    EXPECT_EQ(port->GetUgcAttribute(OrvPortInfo::kTelephone).toUtf8(), "555-0199");
    // A blank is a value the community deleted.
    ASSERT_TRUE(port->SetUgcAttribute(OrvPortInfo::kTelephone, UNI::String(" ")));
    EXPECT_EQ(port->GetUgcAttribute(OrvPortInfo::kTelephone).toUtf8(), "");
    EXPECT_EQ(port->GetEditedCodes(), (std::set<uint16_t>{OrvPortInfo::kTelephone}));
    // A chart port keeps its chart name while the community renames it.
    ASSERT_TRUE(port->SetUgcAttribute(109, UNI::String("New Name")));
    EXPECT_EQ(port->GetUgcAttribute(109).toUtf8(), "New Name");
    EXPECT_EQ(port->GetName(), "Harbour One");

    // A port named after its category has no name of its own.
    auto plain = Open(2);
    EXPECT_EQ(plain->GetName(), category_);
    EXPECT_EQ(plain->GetUgcAttribute(109).toUtf8(), "");
}

TEST_F(PortLinksTest, FieldsKeepTheirLengthAndRange) {
    auto port = Open(1);
    const Orvane::OrvUGCNumericTextField length(OrvPortInfo::kMaxLength, UNI::String("Max Length"),
                                                10, 20, 5);
    EXPECT_TRUE(port->SetUgcField(length, Values({"7.5"})));
    OrvList<UNI::String> values;
    ASSERT_TRUE(port->GetUgcField(length, values));
    EXPECT_EQ(values.front().toUtf8(), "10");
    EXPECT_TRUE(port->SetUgcField(length, Values({"25"})));
    ASSERT_TRUE(port->GetUgcField(length, values));
    EXPECT_EQ(values.front().toUtf8(), "20");
    EXPECT_TRUE(port->SetUgcField(length, Values({"12.5"})));
    ASSERT_TRUE(port->GetUgcField(length, values));
    EXPECT_EQ(values.front().toUtf8(), "12.5");
    // Too long: nothing stored.
    EXPECT_FALSE(port->SetUgcField(length, Values({"123456"})));
    ASSERT_TRUE(port->GetUgcField(length, values));
    EXPECT_EQ(values.front().toUtf8(), "12.5");
    EXPECT_FALSE(port->SetUgcField(length, Values({})));

    // A field the chart has a value for reads it until edited; one it has
    // none for reads nothing; a selection is not read.
    const Orvane::OrvUGCTextField phone(OrvPortInfo::kTelephone, UNI::String("Tel."));
    ASSERT_TRUE(port->GetUgcField(phone, values));
    EXPECT_EQ(values.front().toUtf8(), "555-0100");
    const Orvane::OrvUGCTextField berths(OrvPortInfo::kTransientBerths, UNI::String("Berths"));
    EXPECT_FALSE(port->GetUgcField(berths, values));
    const Orvane::OrvUGCSelectionField selection(OrvPortInfo::kVhf, UNI::String("VHF"));
    EXPECT_FALSE(port->GetUgcField(selection, values));
    EXPECT_TRUE(values.empty());

    // Encoded values are stored as given.
    const Orvane::OrvUGCEncodedField prices(219, UNI::String("Prices"));
    EXPECT_TRUE(port->SetUgcField(prices, Values({"1;2.5;EUR"})));
    std::vector<OrvUGCData> sets;
    port->GetUgcData(sets);
    ASSERT_EQ(sets.size(), 1u);
    uint16_t number = 0;
    UNI::String text;
    EXPECT_EQ(sets.front().GetAttribute(219, number, text), OrvUGCData::kText);
    EXPECT_EQ(text.toUtf8(), "1;2.5;EUR");
}

TEST_F(PortLinksTest, ServiceEditsAreSeededWithTheChartsServices) {
    auto port = Open(1);
    std::vector<uint16_t> stored;
    const auto storedList = [&] {
        std::vector<OrvUGCData> sets;
        port->GetUgcData(sets);
        stored.clear();
        return sets.front().GetAttribute(255, stored);
    };
    EXPECT_TRUE(port->GetUgcService(kDieselCode));
    // Removing a chart service seeds the list with the chart's and leaves a
    // list that differs.
    EXPECT_EQ(port->SetUgcService(kDieselCode, false), OrvPortInfo::kServicesDiffer);
    ASSERT_TRUE(storedList());
    EXPECT_EQ(stored, (std::vector<uint16_t>{kGasolineCode}));
    EXPECT_FALSE(port->GetUgcService(kDieselCode));
    EXPECT_TRUE(port->GetUgcService(kGasolineCode));
    // Adding it back makes the list the chart's again: none of its own.
    EXPECT_EQ(port->SetUgcService(kDieselCode, true), OrvPortInfo::kServiceUnchanged);
    ASSERT_TRUE(storedList());
    EXPECT_TRUE(stored.empty());
    // With no list of its own the port answers as its chart does.
    EXPECT_TRUE(port->GetUgcService(kDieselCode));
    // A service the chart lacks makes the lists differ.
    EXPECT_EQ(port->SetUgcService(44, true), OrvPortInfo::kServicesDiffer);
    EXPECT_TRUE(port->GetUgcService(44));
    EXPECT_EQ(port->GetEditedCodes(), (std::set<uint16_t>{255}));
}

TEST_F(PortLinksTest, TheChartsServicesAreAskedInTheKindsGroups) {
    // A port's services come from Fuel and Repair, a hut's from its own
    // groups, which this chart lacks.
    EXPECT_TRUE(Open(1, OrvFeatureInfo::MARINA_ID)->GetUgcService(kDieselCode));
    EXPECT_FALSE(Open(3, OrvFeatureInfo::HUT_ID)->GetUgcService(kDieselCode));
    EXPECT_FALSE(Open(2)->GetUgcService(kDieselCode));
}

TEST_F(PortLinksTest, CloneCopiesChartOrCommunityValues) {
    auto port = Open(1);
    port->SetUgcAttribute(OrvPortInfo::kTelephone, UNI::String("555-0199"));
    port->SetUgcService(kDieselCode, false);
    const auto clone = [&](bool community) {
        OrvUGCData set;
        port->Clone(set, community);
        return set;
    };
    uint16_t number = 0;
    UNI::String text;
    std::vector<uint16_t> services;
    const OrvUGCData chart = clone(false);
    chart.GetAttribute(OrvPortInfo::kTelephone, number, text);
    EXPECT_EQ(text.toUtf8(), "555-0100");
    chart.GetAttribute(109, number, text);
    EXPECT_EQ(text.toUtf8(), "Harbour One");
    ASSERT_TRUE(chart.GetAttribute(255, services));
    EXPECT_EQ(services, (std::vector<uint16_t>{kDieselCode, kGasolineCode}));
    const OrvUGCData community = clone(true);
    community.GetAttribute(OrvPortInfo::kTelephone, number, text);
    EXPECT_EQ(text.toUtf8(), "555-0199");
    ASSERT_TRUE(community.GetAttribute(255, services));
    EXPECT_EQ(services, (std::vector<uint16_t>{kGasolineCode}));
}

TEST_F(PortLinksTest, ANewCommunityPortHasNoChartAndFollowsItsNameField) {
    OrvPortInfo port;
    ASSERT_TRUE(port.Initialize(5000, 6000, OrvFeatureInfo::MARINA_ID));
    const std::string category =
        Orvane::OrvBPCatalog::GetCategoryName(OrvFeatureInfo::MARINA_ID).toUtf8();
    EXPECT_EQ(port.GetCategory(), category);
    EXPECT_EQ(port.GetName(), category);
    EXPECT_EQ(port.GetUgcStatus(), Orvane::kUgcCreate);
    EXPECT_FALSE(port.GetMore());
    EXPECT_DOUBLE_EQ(port.GetGeoPositionX(), 5000);
    EXPECT_EQ(OrvFeatureURL(UNI::String(port.GetUrl())).GetCategoryID(), OrvFeatureInfo::MARINA_ID);
    EXPECT_EQ(port.GetUgcAttribute(109).toUtf8(), "");
    std::vector<UNI::String> pages;
    EXPECT_FALSE(port.GetLinkedPilotbookPages(pages));
    EXPECT_FALSE(port.GetLinkedPSGObject());
    EXPECT_FALSE(port.GetUgcService(kDieselCode));
    EXPECT_EQ(port.SetUgcService(kDieselCode, false), OrvPortInfo::kServiceUnchanged);
    ASSERT_TRUE(port.SetUgcAttribute(109, UNI::String("Quiet Cove")));
    EXPECT_EQ(port.GetName(), "Quiet Cove");
}

}  // namespace port_links
