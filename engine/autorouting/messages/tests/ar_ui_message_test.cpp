/*
 * Checks how a note turns its fragment numbers into title and body text, and what its position,
 * icon, copy and category table give back. Texts are compared as UTF-8 under a language that a
 * scope object sets in the process-wide settings and puts back afterwards. Expected category names
 * are not written out but asked from the description service or the port-services catalogue, so
 * they depend on the language set at that moment. Tests that look only at stored values, fixed
 * texts or tables set no language.
 */
#include "engine/autorouting/messages/ar_ui_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/features/orv_bp_catalog.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_lucidor.h"

namespace {

using Orvane::ARUIMessage;
using Orvane::OrvGeoPoint;
using Id = ARUIMessage::MsgStringId;

// Switches the interface language for one test and back.
class LanguageScope {
public:
    // The old language is read in the initialiser list, before the body overwrites the setting;
    // reading it later would restore the test's own language.
    explicit LanguageScope(const char* language)
        : mBefore(Orvane::OrvGlobalSettings::GetInstance().GetLanguage()) {
        Orvane::OrvGlobalSettings::GetInstance().SetLanguage(UNI::String(language));
    }
    // Runs also when an ASSERT leaves the test early, so a failure does not carry its language
    // into the next test.
    ~LanguageScope() { Orvane::OrvGlobalSettings::GetInstance().SetLanguage(mBefore); }

private:
    UNI::String mBefore;
};

// Category 0 and layer group -1 both mean "none", so a case that leaves them out tests the
// fragments alone.
ARUIMessage Message(std::vector<Id> title, std::vector<Id> body, int category = 0,
                    int layerGroup = -1) {
    return ARUIMessage(ARUIMessage::kIconWarning, ARUIMessage::kAnywherePosition, std::move(title),
                       std::move(body), category, layerGroup);
}

// The enum has a fixed underlying type, so a number without an enumerator, such as 25 or -3, is
// still a valid value to pass.
Id Raw(int value) { return static_cast<Id>(value); }

// Reads the interface language at the time of the call, so the language scope has to be in place
// first.
std::string LucidorName(int category) {
    Orvane::OrvLucidor lucidor;
    lucidor.SetLanguage(Orvane::OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    return lucidor.GetS57CodeTextShortDescription(category).toUtf8();
}

// Goes from the category to its config index, from there to the config's category id, and only
// then to the name.
std::string CatalogueName(int category) {
    using Orvane::OrvBPCatalog;
    return OrvBPCatalog::GetCategoryName(OrvBPCatalog::GetConfigCategoryID(
                                             OrvBPCatalog::GetConfigIndexByCategoryID(category)))
        .toUtf8();
}

TEST(ARUIMessageTest, TitlesAndBodiesComposeFromFragmentsInEnglish) {
    LanguageScope english("EN");
    struct Case {
        std::vector<Id> title;
        std::vector<Id> body;
        const char* titleText;
        const char* bodyText;
    };
    // The blank belongs to the position, not to the text: each id after the first is preceded by
    // one, whether or not the ids before it gave any text. So {none, Buoy} gives " Buoy", while a
    // single unknown id gives an empty string.
    const Case kCases[] = {
        {{}, {}, "", ""},
        {{ARUIMessage::kMsgCloseTo, ARUIMessage::kMsgBuoy}, {}, "Close to Buoy", ""},
        // A first id that adds nothing still leaves the blank of the second.
        {{ARUIMessage::kMsgNone, ARUIMessage::kMsgBuoy}, {}, " Buoy", ""},
        {{},
         {ARUIMessage::kMsgCategoryName, ARUIMessage::kMsgCheckChartData},
         "",
         " Check chart data"},
        // The fragment's own trailing blanks are kept.
        {{},
         {ARUIMessage::kMsgNoPathThroughArea},
         "",
         "Unable to calculate a path through this area.  "},
        {{ARUIMessage::kMsgUnableToCalculateRoute},
         {ARUIMessage::kMsgAddIntermediateWaypoints},
         "Unable to calculate route.",
         "Try adding intermediate waypoints."},
        {{ARUIMessage::kMsgBridgeOrCable},
         {ARUIMessage::kMsgCheckClearance},
         "Bridge or Cable",
         "Check clearance"},
        {{ARUIMessage::kMsgNotAllowedInUsWaters},
         {ARUIMessage::kMsgDownloadMapsAgain},
         "Autorouting not allowed in US waters",
         "Download maps again. Menu>Download Maps."},
        // Numbers outside the table, as a stored route may hold, add nothing.
        {{Raw(25), ARUIMessage::kMsgLand}, {Raw(-3)}, " Land", ""},
        {{ARUIMessage::kMsgLand, Raw(25), Raw(-3)},
         {Raw(21), ARUIMessage::kMsgPayAttention},
         "Land",
         " Pay attention"},
    };
    for (const Case& c : kCases) {
        const ARUIMessage m = Message(c.title, c.body);
        EXPECT_EQ(m.GetTitle().toUtf8(), c.titleText);
        EXPECT_EQ(m.GetBodyMessage().toUtf8(), c.bodyText);
    }
}

TEST(ARUIMessageTest, OutOfTableIdsLeaveTheFragmentTableUnchanged) {
    // Taken before the lookups, so that a lookup which inserted its missing key would show as a
    // larger table.
    const size_t before = Orvane::sFixedToGlobalStrIDMap.size();
    EXPECT_EQ(Orvane::localizedString(Raw(25)).toUtf8(), "");
    EXPECT_EQ(Orvane::localizedString(Raw(-3)).toUtf8(), "");
    EXPECT_EQ(Orvane::localizedString(ARUIMessage::kMsgCategoryName).toUtf8(), "");
    EXPECT_EQ(Orvane::sFixedToGlobalStrIDMap.size(), before);
    EXPECT_EQ(Orvane::sFixedToGlobalStrIDMap.count(ARUIMessage::kMsgNotAllowedInUsWaters), 0u);
}

TEST(ARUIMessageTest, CategoryNameComesFromChartObjectsBelowPortServicesAndCatalogueFrom) {
    LanguageScope english("EN");
    // 257 and 258 lie on either side of the boundary between the two name sources, so a limit
    // moved by one breaks one of the two comparisons.
    const std::string object = LucidorName(257);
    const std::string port = CatalogueName(258);
    EXPECT_EQ(Message({ARUIMessage::kMsgCloseTo, ARUIMessage::kMsgCategoryName}, {}, 257)
                  .GetTitle()
                  .toUtf8(),
              "Close to " + object);
    // With an empty name the next comparison would hold for "Close to " alone and prove nothing
    // about the catalogue.
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(Message({ARUIMessage::kMsgCloseTo, ARUIMessage::kMsgCategoryName}, {}, 258)
                  .GetTitle()
                  .toUtf8(),
              "Close to " + port);
    // A chart object class: the description service's short name.
    const std::string buoy = LucidorName(14);
    // Two empty strings would also compare equal, so the name has to exist before it is compared.
    ASSERT_FALSE(buoy.empty());
    EXPECT_EQ(Message({ARUIMessage::kMsgCategoryName}, {ARUIMessage::kMsgCategoryName}, 14)
                  .GetTitle()
                  .toUtf8(),
              buoy);
    // The same fragment that gave the title its name adds nothing to a body, even though category
    // 14 has a name.
    EXPECT_EQ(Message({}, {ARUIMessage::kMsgCategoryName}, 14).GetBodyMessage().toUtf8(), "");
}

TEST(ARUIMessageTest, FragmentsFollowTheCurrentLanguageButTheUsWatersNoteStaysEnglish) {
    LanguageScope german("DE");
    const ARUIMessage m = Message({ARUIMessage::kMsgCloseTo, ARUIMessage::kMsgBuoy},
                                  {ARUIMessage::kMsgNotAllowedInUsWaters});
    EXPECT_EQ(m.GetTitle().toUtf8(), "Nahe bei Tonne");
    EXPECT_EQ(m.GetBodyMessage().toUtf8(), "Autorouting not allowed in US waters");
    // Asked without a message, the fragment gives the same English text, so the exception lies in
    // the fragment lookup and not in how a body is composed.
    EXPECT_EQ(Orvane::localizedString(ARUIMessage::kMsgNotAllowedInUsWaters).toUtf8(),
              "Autorouting not allowed in US waters");
}

// One coordinate other than zero is enough to fix a note: (0, 1) and (-5, 0) both count as
// positions, and only (0, 0) does not.
TEST(ARUIMessageTest, PositionIsFixedUnlessItIsTheAnywherePoint) {
    struct Case {
        OrvGeoPoint at;
        bool fixed;
    };
    const Case kCases[] = {
        {{0.0, 0.0}, false}, {{0.0, 1.0}, true}, {{-5.0, 0.0}, true}, {{1.5e6, 4.2e6}, true}};
    for (const Case& c : kCases) {
        const ARUIMessage m(ARUIMessage::kIconNone, c.at, {}, {}, 0, -1);
        // Starts at a point no case uses, so the comparison below shows that the position is
        // written even when the answer is false.
        OrvGeoPoint out(9.0, 9.0);
        EXPECT_EQ(m.GetPosition(out), c.fixed);
        EXPECT_EQ(out, c.at);
    }
}

// Only layer group 0, the point features, gets the shift; -1, no group, is treated like the other
// groups.
TEST(ARUIMessageTest, PointFeaturesShiftTheIconUp) {
    struct Case {
        int layerGroup;
        int y;
    };
    const Case kCases[] = {{0, 10}, {1, 0}, {2, 0}, {-1, 0}};
    for (const Case& c : kCases) {
        const ARUIMessage m(ARUIMessage::kIconWarning, ARUIMessage::kAnywherePosition, {}, {}, 0,
                            c.layerGroup);
        // Neither 7 is an expected result, so both shifts must be written, including the zeros.
        int x = 7;
        int y = 7;
        EXPECT_EQ(m.GetIconInfo(x, y), ARUIMessage::kIconWarning);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, c.y) << c.layerGroup;
    }
}

TEST(ARUIMessageTest, IconTypeTexts) {
    EXPECT_EQ(ARUIMessage::IconTypeToStr(ARUIMessage::kIconNone).toUtf8(), "None");
    EXPECT_EQ(ARUIMessage::IconTypeToStr(ARUIMessage::kIconWarning).toUtf8(), "Warning");
    // The first value after the two enumerators; it must give an empty text and not fall back to
    // one of theirs.
    const auto other = static_cast<ARUIMessage::IconType>(2);
    EXPECT_EQ(ARUIMessage::IconTypeToStr(other).toUtf8(), "");
}

// Each field gets a value other than "none", so a field dropped in copying would show.
TEST(ARUIMessageTest, CopiesAreIndependentAndKeepEveryField) {
    const OrvGeoPoint at(100.0, -200.0);
    const ARUIMessage original(ARUIMessage::kIconWarning, at, {ARUIMessage::kMsgCloseTo},
                               {ARUIMessage::kMsgCheckChartData}, 258, 2);
    ARUIMessage copy(original);
    EXPECT_EQ(copy.GetTitleIds(), original.GetTitleIds());
    EXPECT_EQ(copy.GetBodyMessageIDs(), original.GetBodyMessageIDs());
    EXPECT_EQ(copy.GetCategoryID(), 258);
    EXPECT_EQ(copy.GetLayerGroup(), 2);
    EXPECT_EQ(copy.GetIconType(), ARUIMessage::kIconWarning);
    OrvGeoPoint p;
    EXPECT_TRUE(copy.GetPosition(p));
    EXPECT_EQ(p, at);
    // Assigning empty lists to the copy must leave the original's single title fragment in place,
    // which shows that the two do not share their lists.
    copy = ARUIMessage(ARUIMessage::kIconNone, at, {}, {}, 0, -1);
    EXPECT_EQ(original.GetTitleIds().size(), 1u);
}

TEST(ARUIMessageTest, CategoryTableGivesTitleAndBodyFragments) {
    const auto& table = ARUIMessage::sMacroCatogeryMap;
    // Pins the number of categories, so adding or removing one has to be matched here.
    EXPECT_EQ(table.size(), 33u);
    struct Case {
        int category;
        Id title;
        Id body;
    };
    // One category for each title fragment the cases cover; 17 and 205 also carry a body fragment,
    // the others have none.
    const Case kCases[] = {
        {5, ARUIMessage::kMsgBeacon, ARUIMessage::kMsgNone},
        {94, ARUIMessage::kMsgBuoy, ARUIMessage::kMsgNone},
        {73, ARUIMessage::kMsgLight, ARUIMessage::kMsgNone},
        {118, ARUIMessage::kMsgRadar, ARUIMessage::kMsgNone},
        {17, ARUIMessage::kMsgBridgeOrCable, ARUIMessage::kMsgCheckClearance},
        {205, ARUIMessage::kMsgOther, ARUIMessage::kMsgCheckChartData},
        {46, ARUIMessage::kMsgShallowWater, ARUIMessage::kMsgNone},
        {74, ARUIMessage::kMsgLand, ARUIMessage::kMsgNone},
        {150, ARUIMessage::kMsgTrafficSeparationZone, ARUIMessage::kMsgNone},
    };
    for (const Case& c : kCases) {
        const auto found = table.find(c.category);
        // Has to stop the test, because the next lines dereference the iterator.
        ASSERT_NE(found, table.end()) << c.category;
        EXPECT_EQ(found->second.title, c.title) << c.category;
        EXPECT_EQ(found->second.body, c.body) << c.category;
    }
    // A category without an entry stays absent: 10 from the chart object range and 258, the first
    // port-services category.
    EXPECT_EQ(table.count(10), 0u);
    EXPECT_EQ(table.count(258), 0u);
}

}  // namespace
