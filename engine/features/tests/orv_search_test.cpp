// The chart search over scripted searchers (the order they run in, the stop
// rule, merging and collecting, the category listing) and over charts the
// chart-file writer made (the area the charts cover), with its name test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_bp_search.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_hlc_search.h"
#include "engine/features/orv_search.h"
#include "engine/features/orv_xf2_search.h"
#include "engine/features/tests/support/feature_chart_fixture.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace chart_search {

using Orvane::HLCMode;
using Orvane::OrvBPSearch;
using Orvane::OrvContext;
using Orvane::OrvFeatureInfo;
using Orvane::OrvFeatureInfoList;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvHLCSearch;
using Orvane::OrvList;
using Orvane::OrvSearch;
using Orvane::OrvXF2Search;

// Runs OrvSearch with scripted searchers in place of the built-in ones: a Script says what each
// finds and answers, and one Journal shared by the three notes who ran and with what. The list
// form of Search appends records straight to the caller's list, while the count form lets the
// searchers keep theirs until GetResults collects them. Record makes each entry with new, and the
// lists hold bare pointers, so the test has to delete them. Later tests use the built-in
// searchers, and the coverage tests load written chart files into the process-wide chart registry.
OrvFeatureInfo* Record(const std::string& name, float distance) {
    auto* record = new OrvFeatureInfo();
    record->SetName(name);
    record->SetDistance(distance);
    return record;
}

struct Found {
    std::string name;
    // Doubles as the match position in the tests that merge by position, since the merge reads its
    // key from the record's distance.
    float distance;
};

// What one scripted searcher does on a search: its status, the records it
// finds (in its own key order) and what it lists.
struct Script {
    // Lets an empty pair of braces stand for a searcher that finds nothing and goes on; the other
    // constructor always wants a status.
    Script() = default;
    // Not explicit, so a braced row such as {1, {{"a", 0}}} converts to a Script. The arguments go
    // by position, so a new one belongs at the end with a default.
    Script(int status, std::vector<Found> found = {}, std::vector<std::string> categories = {},
           int icons = 0, bool abortWhileRunning = false)
        : status(status),
          found(std::move(found)),
          categories(std::move(categories)),
          icons(icons),
          abortWhileRunning(abortWhileRunning) {}

    int status = OrvSearch::kGoOn;
    std::vector<Found> found;
    std::vector<std::string> categories;
    int icons = 0;  // icons for the first that many categories
    // Makes the searcher call AbortSearch(true) on its owner while the search is still inside it.
    bool abortWhileRunning = false;
};

// Who ran, in order, and what they were given.
struct Journal {
    std::vector<std::string> ran;
    std::vector<std::string> texts;
    // The number of records each searcher was told the list already holds. Collect fills this, not
    // Note, so it stays empty until GetResults.
    std::vector<std::uint32_t> held;
    std::vector<OrvGeoPoint> centres;
};

// The searches' shared behaviour: append the scripted records, or keep them
// for GetResults.
class Scripted {
public:
    // Keeps references to the journal and the owning search, so both must outlive the searcher.
    // The owner is only stored here and not called.
    Scripted(std::string name, Script script, Journal& journal, OrvSearch& owner)
        : mName(std::move(name)), mScript(std::move(script)), mJournal(journal), mOwner(owner) {}

    // The list form: notes the call, then appends a new record for each scripted find. The
    // searcher's name goes in front, so "a" becomes "bp a" and an expected list shows who found
    // what. Finds are appended even when the status stops the search.
    int Found(const UNI::String& text, const OrvGeoPoint& centre, OrvFeatureInfoList& list) {
        Note(text, centre);
        for (const auto& f : mScript.found)
            list.push_back(Record(mName + " " + f.name, f.distance));
        return mScript.status;
    }
    // The count form: sets the count to this searcher's own number, replacing whatever it kept
    // from an earlier search. Adding up over the searchers is left to OrvSearch.
    int Kept(const UNI::String& text, const OrvGeoPoint& centre, std::uint32_t& count) {
        Note(text, centre);
        mKept = mScript.found;
        count = static_cast<std::uint32_t>(mKept.size());
        return mScript.status;
    }
    void Collect(OrvFeatureInfoList& list, std::uint32_t held) {
        mJournal.held.push_back(held);
        for (const auto& f : mKept) list.push_back(Record(mName + " " + f.name, f.distance));
        // What was kept is handed out once; another GetResults without a new count search would
        // add nothing.
        mKept.clear();
    }
    void Names(OrvList<UNI::String>& names) const {
        for (const auto& c : mScript.categories) names.push_back(UNI::String(c));
    }
    void Icons(OrvList<OrvSearch::OrvCategoryInfo>& icons, std::int32_t id) const {
        // The last value is the category id the tests read back. It tells source and place:
        // searcher 1 gives 100 and 101, searcher 2 gives 200, 201 and 202.
        for (int i = 0; i < mScript.icons; ++i) icons.push_back({id, i, 0, 0, id * 100 + i});
    }

private:
    void Note(const UNI::String& text, const OrvGeoPoint& centre) {
        mJournal.ran.push_back(mName);
        mJournal.texts.push_back(text.toUtf8());
        mJournal.centres.push_back(centre);
        // Comes after the journal entries, so a searcher that aborts is still noted as having run.
        if (mScript.abortWhileRunning) mOwner.AbortSearch(true);
    }

    std::string mName;
    Script mScript;
    Journal& mJournal;
    OrvSearch& mOwner;
    // The word struct is needed: inside this class the method Found hides the type of the same
    // name.
    std::vector<struct Found> mKept;
};

// Takes the searcher interface from one base and the scripted behaviour from the other; the
// overrides only forward. The category it is asked for is left out of the journal.
class ScriptedBP : public OrvBPSearch, public Scripted {
public:
    ScriptedBP(OrvSearch& owner, Script script, Journal& journal)
        : OrvBPSearch(owner), Scripted("bp", std::move(script), journal, owner) {}
    void GetCategoryList(OrvList<UNI::String>& names, std::int32_t) override { Names(names); }
    void GetCategoryIcons(const OrvList<UNI::String>&, OrvList<OrvSearch::OrvCategoryInfo>& icons,
                          bool) override {
        Icons(icons, 1);
    }
    int Search(const UNI::String& text, const UNI::String&, const OrvGeoPoint& centre, std::int32_t,
               OrvFeatureInfoList& list) override {
        return Found(text, centre, list);
    }
    int Search(const UNI::String& text, const UNI::String&, const OrvGeoPoint& centre, std::int32_t,
               std::uint32_t& count) override {
        return Kept(text, centre, count);
    }
    int GetResults(OrvFeatureInfoList& list, std::uint32_t held) override {
        Collect(list, held);
        return 1;
    }
};

// The same forwarding for the chart-object searcher. Its icon call has another parameter list than
// the port-services one, so the two cannot share one override.
class ScriptedXF2 : public OrvXF2Search, public Scripted {
public:
    ScriptedXF2(OrvSearch& owner, Script script, Journal& journal)
        : OrvXF2Search(owner, 0), Scripted("xf2", std::move(script), journal, owner) {}
    void GetCategoryList(OrvList<UNI::String>& names, std::int32_t) override { Names(names); }
    void GetCategoryIcons(OrvList<OrvSearch::OrvCategoryInfo>& icons, bool, std::int32_t) override {
        Icons(icons, 2);
    }
    int Search(const UNI::String& text, const UNI::String&, const OrvGeoPoint& centre, std::int32_t,
               OrvFeatureInfoList& list) override {
        return Found(text, centre, list);
    }
    int Search(const UNI::String& text, const UNI::String&, const OrvGeoPoint& centre, std::int32_t,
               std::uint32_t& count) override {
        return Kept(text, centre, count);
    }
    int GetResults(OrvFeatureInfoList& list, std::uint32_t held) override {
        Collect(list, held);
        return 1;
    }
};

// Overrides no category calls, so scripted categories and icons have no effect here, and its
// GetResults answers a bool where the other two answer an int.
class ScriptedHLC : public OrvHLCSearch, public Scripted {
public:
    ScriptedHLC(OrvSearch& owner, Script script, Journal& journal)
        : OrvHLCSearch(owner), Scripted("hlc", std::move(script), journal, owner) {}
    int Search(const UNI::String& text, const UNI::String&, const OrvGeoPoint& centre, std::int32_t,
               OrvFeatureInfoList& list) override {
        return Found(text, centre, list);
    }
    int Search(const UNI::String& text, const UNI::String&, const OrvGeoPoint& centre, std::int32_t,
               std::uint32_t& count) override {
        return Kept(text, centre, count);
    }
    bool GetResults(OrvFeatureInfoList& list, std::uint32_t held) override {
        Collect(list, held);
        return true;
    }
};

class ChartSearchTest : public ::testing::Test {
protected:
    // The mode is a process-wide setting, and the community searcher runs only while it is on.
    // TearDown switches it off so that it does not leak into other tests.
    void SetUp() override { Orvane::OrvGlobalSettings::GetInstance().SetHlcMode(HLCMode::On); }
    void TearDown() override {
        // The search goes before the records that the list still points to are deleted.
        search.reset();
        for (OrvFeatureInfo* record : list) delete record;
        Orvane::OrvGlobalSettings::GetInstance().SetHlcMode(HLCMode::Off);
    }

    // Builds the search with a factory that supplies the three scripted searchers. Each gets a
    // copy of its script but the same journal. A second call replaces the search along with
    // everything its searchers had kept; the journal and the list stay as they are.
    void Make(Script bp, Script xf2, Script hlc, std::uint32_t limit = 100) {
        search = std::make_unique<OrvSearch>(context, limit, false, 0, [&](OrvSearch& owner) {
            OrvSearch::Searchers searchers;
            searchers.portServices = std::make_unique<ScriptedBP>(owner, bp, journal);
            searchers.chartObjects = std::make_unique<ScriptedXF2>(owner, xf2, journal);
            searchers.community = std::make_unique<ScriptedHLC>(owner, hlc, journal);
            return searchers;
        });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const OrvFeatureInfo* record : list) names.push_back(record->GetName());
        return names;
    }

    OrvContext context;
    // Declared before the search so that it is destroyed after it: the scripted searchers hold a
    // reference to this object.
    Journal journal;
    std::unique_ptr<OrvSearch> search;
    OrvFeatureInfoList list;
};

TEST(ChartSearchNameTest, MatchModes) {
    OrvContext context;
    OrvSearch search(context, 10, false, 0);
    // Mode 1 accepts the text at the start of a word, mode 2 only inside a word, and mode 0
    // anywhere.
    struct Case {
        std::int32_t mode;
        const char* name;
        bool accepted;
        std::int32_t position;
    };
    // The text looked for is MAR. In "Porto Marina" it starts at 6, after five letters and a
    // blank; in "Lamar" at 2. A name may hold it twice: "Mar Amare" in mode 2 passes over the hit
    // at 0, a word start, and reports 5. Positions of refused names are listed but not checked.
    const Case kCases[] = {
        {1, "Marina Grande", true, 0},
        {1, "Porto Marina", true, 6},
        {1, "Lamar", false, 0},
        {2, "Marina Grande", false, 0},
        {2, "Porto Marina", false, 0},
        {2, "Lamar", true, 2},
        {0, "Marina Grande", true, 0},
        {0, "Porto Marina", true, 6},
        {0, "Lamar", true, 2},
        // The whole low half is the mode; the distance bit does not change it.
        {0x40000001, "Porto Marina", true, 6},
        {0x40000001, "Lamar", false, 0},
        // Inside a word after an occurrence at a word start.
        {2, "Mar Amare", true, 5},
        {1, "Lamar Mar", true, 6},
    };
    for (const Case& c : kCases) {
        search.SetTypeOfSearch(c.mode);
        UNI::String name(c.name);
        std::int32_t position = -1;
        // The text is passed in upper case already, the form in which Search hands it to the
        // searchers.
        EXPECT_EQ(search.IsSiteNameValid(name, UNI::String("MAR"), position), c.accepted)
            << c.mode << " " << c.name;
        if (c.accepted) EXPECT_EQ(position, c.position) << c.mode << " " << c.name;
        // The caller's name is upper-cased in place.
        EXPECT_EQ(name.toUtf8(), UNI::String(c.name).toUpper().toUtf8());
    }
}

TEST(ChartSearchNameTest, EmptyTextAcceptsEveryNameUnchangedAtPositionZero) {
    OrvContext context;
    OrvSearch search(context, 10, false, 0);
    for (const std::int32_t mode : {0, 1, 2}) {
        search.SetTypeOfSearch(mode);
        UNI::String name("Lamar");
        // Starts at 7 to show that the position is really written. The name keeps its letter case
        // here, whereas with a text to look for it comes back in upper case.
        std::int32_t position = 7;
        EXPECT_TRUE(search.IsSiteNameValid(name, UNI::String(), position));
        EXPECT_EQ(position, 0);
        EXPECT_EQ(name.toUtf8(), "Lamar");
    }
}

TEST_F(ChartSearchTest, SearchersRunInOrderWithTheUpperCasedTextAndTheCentre) {
    Make({}, {}, {});
    // 1200 and -300 are the centre, which must reach each searcher unchanged.
    EXPECT_EQ(search->Search(UNI::String("porto"), UNI::String(), 1200, -300, 50, list),
              OrvSearch::kGoOn);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"bp", "xf2", "hlc"}));
    EXPECT_EQ(journal.texts, (std::vector<std::string>{"PORTO", "PORTO", "PORTO"}));
    for (const OrvGeoPoint& centre : journal.centres) {
        EXPECT_EQ(centre.x, 1200);
        EXPECT_EQ(centre.y, -300);
    }
    // The list form also stores the centre it was given in the search object; the count form below
    // does not.
    EXPECT_EQ(search->GetCentralPoint().x, 1200);
}

TEST_F(ChartSearchTest, StopRule) {
    // One row gives the three scripted statuses, the community mode, the searchers expected to run
    // and the overall answer. A status other than 1 ends the search and becomes its answer.
    struct Case {
        int bp;
        int xf2;
        int hlc;
        HLCMode community;
        std::vector<std::string> ran;
        int status;
    };
    const Case kCases[] = {
        {2, 1, 1, HLCMode::On, {"bp"}, 2},
        {3, 1, 1, HLCMode::On, {"bp"}, 3},
        {4, 1, 1, HLCMode::On, {"bp"}, 4},
        {1, 2, 1, HLCMode::On, {"bp", "xf2"}, 2},
        {1, 1, 3, HLCMode::On, {"bp", "xf2", "hlc"}, 3},
        // Without the community mode its searcher never runs and the status
        // stays "go on".
        {1, 1, 3, HLCMode::Off, {"bp", "xf2"}, 1},
    };
    for (const Case& c : kCases) {
        // Searches with and without a category put their results together differently, by
        // appending or by merging, so the stop rule is checked on both.
        for (const bool withCategory : {false, true}) {
            Orvane::OrvGlobalSettings::GetInstance().SetHlcMode(c.community);
            // The fixture's list is reused for each round, so its records must be deleted before
            // the pointers are dropped.
            for (OrvFeatureInfo* record : list) delete record;
            list.clear();
            journal = {};
            Make({c.bp, {{"a", 1}}}, {c.xf2, {{"b", 1}}}, {c.hlc, {{"c", 1}}});
            const UNI::String category(withCategory ? "Fuel Station" : "");
            EXPECT_EQ(search->Search(UNI::String("x"), category, 0, 0, 10, list), c.status);
            EXPECT_EQ(journal.ran, c.ran) << c.bp << c.xf2 << c.hlc << withCategory;
            // Each searcher finds one record, so the size equals the number that ran. The one that
            // stopped the search counts too: its finds are kept.
            EXPECT_EQ(list.size(), c.ran.size());
            // Starts at 99 to show that the search sets the count afresh and does not add to it.
            std::uint32_t count = 99;
            // Assigned in place, not replaced by a new object: the searchers made above still
            // write into this same journal.
            journal = {};
            EXPECT_EQ(search->Search(UNI::String("x"), category, 0, 0, 10, count), c.status);
            EXPECT_EQ(journal.ran, c.ran);
            EXPECT_EQ(count, c.ran.size());
        }
    }
}

TEST_F(ChartSearchTest, ListFormMergesByMatchPositionThenName) {
    // Position comes first, then name. At 0 stand "bp Marina", "hlc Mare" and "xf2 Alfa", which
    // sort by their searcher's prefix; "bp Zeta" at 3 and "xf2 Porto" at 6 follow.
    Make({1, {{"Marina", 0}, {"Zeta", 3}}}, {1, {{"Alfa", 0}, {"Porto", 6}}}, {1, {{"Mare", 0}}});
    list.push_back(Record("bp Marina", 0));  // held before: first among equals
    EXPECT_EQ(search->Search(UNI::String("mar"), UNI::String(), 0, 0, 10, list), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"bp Marina", "bp Marina", "hlc Mare", "xf2 Alfa",
                                                 "bp Zeta", "xf2 Porto"}));
}

TEST_F(ChartSearchTest, WithACategoryEachSearcherAppendsInTurn) {
    // With a category nothing is merged: Zeta at 3 stays in front of Alfa at 0 because port
    // services ran first.
    Make({1, {{"Zeta", 3}}}, {1, {{"Alfa", 0}}}, {1, {{"Mare", 1}}});
    EXPECT_EQ(search->Search(UNI::String(), UNI::String("Marinas"), 0, 0, 10, list), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"bp Zeta", "xf2 Alfa", "hlc Mare"}));
}

TEST_F(ChartSearchTest, Bit31EmptiesTheCallersListFirst) {
    Make({1, {{"a", 0}}}, {}, {});
    OrvFeatureInfo* held = Record("held", 0);
    list.push_back(held);
    // Bit 31 together with mode 1: the flag sits above the low half, which holds the match mode.
    search->SetTypeOfSearch(0x80000001u);
    search->Search(UNI::String(), UNI::String(), 0, 0, 10, list);
    EXPECT_EQ(Names(), (std::vector<std::string>{"bp a"}));
    delete held;  // the list's owner still owns what was emptied out
}

// Each searcher's list is in its key order, not by distance; the merged list
// is sorted by distance as a whole.
TEST_F(ChartSearchTest, DistanceOrderSortsTheListForm) {
    // The distances come out as 0.5, 1, 5, 5, 9. Of the two at 5 "hlc b" stands before "xf2 mid"
    // although the chart-object searcher ran earlier, so running order does not decide a tie.
    Make({1, {{"far", 9}, {"near", 1}}}, {1, {{"mid", 5}, {"nearest", 0.5f}}}, {1, {{"b", 5}}});
    search->SetTypeOfSearch(0x40000001);
    search->Search(UNI::String(), UNI::String(), 0, 0, 10, list);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"xf2 nearest", "bp near", "hlc b", "xf2 mid", "bp far"}));
}

TEST_F(ChartSearchTest, CountFormKeepsTheCentreAndClearsTheAbort) {
    Make({1, {{"a", 0}, {"b", 1}}, {}, 0, true}, {1, {{"c", 0}}}, {1, {{"d", 0}}});
    // The count form takes its centre from here; the 1 and 2 passed to Search below are not used
    // as one. A caller of this form has to set the point beforehand.
    search->SetCentralPoint(40, 50);
    std::uint32_t count = 0;
    EXPECT_EQ(search->Search(UNI::String("a"), UNI::String(), 1, 2, 10, count), 1);
    // Two from port services and one from each of the others. The abort raised by the first
    // searcher does not keep OrvSearch from asking the next two.
    EXPECT_EQ(count, 4u);
    // The count form lowers the abort flag before it returns, unlike the list form in the next
    // test.
    EXPECT_FALSE(search->IsAborted());
    for (const OrvGeoPoint& centre : journal.centres) EXPECT_EQ(centre.x, 40);
    EXPECT_EQ(search->GetCentralPoint().y, 50);
}

TEST_F(ChartSearchTest, AnAbortDuringTheListFormStaysUntilTheNextSearch) {
    Make({1, {}, {}, 0, true}, {}, {});
    search->Search(UNI::String(), UNI::String(), 0, 0, 10, list);
    EXPECT_TRUE(search->IsAborted());
    Make({}, {}, {});
    // An abort raised before a search has no effect on it, because the list form clears the flag
    // at its start. To stop a search the flag must be raised while it runs.
    search->AbortSearch(true);
    search->Search(UNI::String(), UNI::String(), 0, 0, 10, list);
    EXPECT_FALSE(search->IsAborted());
}

TEST_F(ChartSearchTest, GetResultsMergesByKeyGivingEachTheCountBeforeIt) {
    // Merging compares only the heads of the lists. Marina at 0 therefore stays behind Zeta at 3,
    // which comes before it in its searcher's list, and both end up last.
    Make({1, {{"Zeta", 3}, {"Marina", 0}}}, {1, {{"Alfa", 0}}}, {1, {{"Mare", 1}}});
    std::uint32_t count = 0;
    // Has to come before GetResults: only the count form makes the searchers keep their records.
    search->Search(UNI::String(), UNI::String(), 0, 0, 10, count);
    list.push_back(Record("held", 0));
    journal.held.clear();
    EXPECT_EQ(search->GetResults(list), 0);
    // One record was held already; port services adds two, which makes 3, and the chart objects
    // add one, which makes 4. Each searcher is told the total before its own.
    EXPECT_EQ(journal.held, (std::vector<std::uint32_t>{1, 3, 4}));
    // The port-services list is merged as it came, in its own order.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"held", "xf2 Alfa", "hlc Mare", "bp Zeta", "bp Marina"}));
}

TEST_F(ChartSearchTest, GetResultsByDistanceSortsTheWholeList) {
    Make({1, {{"far", 9}, {"near", 1}}}, {1, {{"mid", 5}}}, {1, {{"b", 5}}});
    search->SetTypeOfSearch(0x40000000);
    std::uint32_t count = 0;
    search->Search(UNI::String(), UNI::String(), 0, 0, 10, count);
    // The record held before takes part in the sorting: at 7 it lands between the two at 5 and the
    // one at 9. In the merge by key a held record only kept its place.
    list.push_back(Record("held", 7));
    journal.held.clear();
    EXPECT_EQ(search->GetResults(list), 0);
    EXPECT_EQ(journal.held, (std::vector<std::uint32_t>{1, 3, 4}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"bp near", "hlc b", "xf2 mid", "held", "bp far"}));
}

TEST_F(ChartSearchTest, GetResultsAnswersTwoOnceTheLimitIsHeld) {
    // Four records are collected each time. Limits 4 and 3 are reached and give 2; limit 5 is not
    // and gives 0.
    for (const auto& [limit, expected] : {std::pair{4u, 2}, std::pair{3u, 2}, std::pair{5u, 0}}) {
        Make({1, {{"a", 0}, {"b", 0}}}, {1, {{"c", 0}}}, {1, {{"d", 0}}}, limit);
        std::uint32_t count = 0;
        search->Search(UNI::String(), UNI::String(), 0, 0, 10, count);
        EXPECT_EQ(search->GetResults(list), expected) << limit;
        // Emptied by hand each round, since records left over would count towards the next limit.
        for (OrvFeatureInfo* record : list) delete record;
        list.clear();
    }
}

TEST_F(ChartSearchTest, CategoryListPortServicesFirstThenNewObjectCategories) {
    // Port services has an icon for both of its categories. The chart objects have icons for their
    // first three, so "Buoys" has none, and "Fuel Station" occurs in both lists.
    Script bp{1, {}, {"Marinas & Moorings", "Fuel Station"}, 2};
    Script xf2{1, {}, {"Wrecks", "Fuel Station", "Lights", "Buoys"}, 3};
    Make(bp, xf2, {});
    OrvList<UNI::String> names;
    names.push_back(UNI::String("left over"));
    // Replaces the content of the caller's list, so "left over" must vanish. Filter 5 asks both
    // searchers; a name that port services already gave is not listed twice.
    search->GetCategoryList(names, 5);
    std::vector<std::string> got;
    for (const UNI::String& name : names) got.push_back(name.toUtf8());
    EXPECT_EQ(got, (std::vector<std::string>{"Marinas & Moorings", "Fuel Station", "Wrecks",
                                             "Lights", "Buoys"}));
    OrvList<OrvSearch::OrvCategoryInfo> icons;
    // Takes no names, because it works from the last listing. GetCategoryList must therefore be
    // called first.
    search->GetCategoryIcons(icons);
    std::vector<std::int32_t> ids;
    for (const auto& icon : icons) ids.push_back(icon.categoryId);
    // The duplicate's icon is skipped; "Buoys" has none.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{100, 101, 200, 202}));

    // Only the groups of the filter are asked; a new listing starts afresh.
    search->GetCategoryList(names, 8);
    // Filter 8 asks the chart objects alone. "Fuel Station" is no duplicate now, so all four names
    // count, and its icon returns, which makes three.
    EXPECT_EQ(names.size(), 4u);
    icons.clear();
    search->GetCategoryIcons(icons);
    EXPECT_EQ(icons.size(), 3u);
    search->GetCategoryList(names, 2);
    // Filter 2 asks port services alone and gives its two categories.
    EXPECT_EQ(names.size(), 2u);
}

TEST(ChartSearchCategoryTest, CategoryStringsFromTheCatalogue) {
    // An id the catalogue does not know gives an empty string, not an error. The call is static
    // and needs no search object.
    EXPECT_EQ(OrvSearch::GetCategoryString(-1).toUtf8(), "");
    EXPECT_EQ(OrvSearch::GetCategoryString(267).toUtf8(), "Port");
    EXPECT_EQ(OrvSearch::GetCategoryString(258).toUtf8(), "Marinas & Moorings");
}

TEST(ChartSearchCategoryTest, CategoryIconInTheFormatAndRatioAsked) {
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;
    OrvContext context;
    OrvSearch search(context, 10, false, 0);
    // The last field is the category id; 258 is "Marinas & Moorings".
    const OrvSearch::OrvCategoryInfo info{52, 1, 0, 0, 258};
    Orvane::OrvImage one;
    ASSERT_EQ(search.GetIconImage(info, one, PixelFormat::Argb8888, 1), 1);
    EXPECT_EQ(one.format, PixelFormat::Argb8888);
    ASSERT_GT(one.width, 0);
    Orvane::OrvImage two;
    ASSERT_EQ(search.GetIconImage(info, two, PixelFormat::Rgb565, 2), 1);
    EXPECT_EQ(two.format, PixelFormat::Rgb565);
    // Ratio 2 doubles the picture; two pixels of tolerance leave room for rounding when it is
    // scaled.
    EXPECT_NEAR(two.width, one.width * 2, 2);
}

TEST(ChartSearchContextTest, FishingDataFlagOfTheContext) {
    OrvContext context;
    OrvSearch search(context, 10, false, 0);
    EXPECT_FALSE(search.GetFishingDataFlag());
    // Answers whether the value changed, not whether it is set, which is why the same call
    // repeated gives false.
    EXPECT_TRUE(search.SetFishingDataFlag(true));
    EXPECT_FALSE(search.SetFishingDataFlag(true));
    // The flag lives in the context, not in the search, so the context itself must show it as
    // well.
    EXPECT_EQ(context.GetFishingDataFlag(), 1);
    EXPECT_TRUE(search.SetFishingDataFlag(false));
    EXPECT_FALSE(search.GetFishingDataFlag());
}

// The least searchers find nothing and let the search go on.
TEST(ChartSearchContextTest, BuiltInSearchersFindNothingYet) {
    OrvContext context;
    // No factory is passed, so the search makes its own searchers.
    OrvSearch search(context, 10, true, 1);
    OrvFeatureInfoList list;
    EXPECT_EQ(search.Search(UNI::String("port"), UNI::String(), 0, 0, 100, list), 1);
    EXPECT_TRUE(list.empty());
    std::uint32_t count = 7;
    EXPECT_EQ(search.Search(UNI::String("port"), UNI::String(), 0, 0, 100, count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(search.GetResults(list), 0);
    OrvList<UNI::String> names;
    search.GetCategoryList(names, 15);
    EXPECT_TRUE(names.empty());
}

// The chart cache is started once for the whole suite. The chart registry is a process-wide
// singleton, so it is emptied before and after each test; otherwise the charts of one test would
// widen the coverage seen by the next.
class ChartCoverageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void SetUp() override { Orvane::OrvChart::GetInstance().ClearForTests(); }
    void TearDown() override { Orvane::OrvChart::GetInstance().ClearForTests(); }

    // Writes a chart of one map over the box and loads it into the context.
    void Load(const std::string& name, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2) {
        chartwriter::ChartSpec spec = featurefixture::FeatureChart();
        spec.maps[0].x1 = x1;
        spec.maps[0].y1 = y1;
        spec.maps[0].x2 = x2;
        spec.maps[0].y2 = y2;
        // The search asks for charts that reach the zoom of whole charts.
        spec.maps[0].upper = 12;
        // The box is written twice, in the map and in the chart's own extents, and the two must
        // agree.
        spec.info.extents = {x1, y1, x2, y2};
        const std::string path = (tmp.path() / name).string();
        // A failed ASSERT leaves only Load, not the test that called it; the test runs on with the
        // failure recorded.
        ASSERT_TRUE(chartwriter::WriteChartFile(path, chartwriter::WriteChart(spec, nullptr)));
        ASSERT_GE(Orvane::OrvChart::GetInstance().AddChart(context, UNI::String(path), 1,
                                                           Orvane::DataOrigin::Installed, false),
                  0)
            << name;
    }
    // Compares exactly, without tolerance: the coordinates are whole numbers, which a double holds
    // without loss at this size.
    static void ExpectRect(const OrvGeoRect& rect, double x1, double y1, double x2, double y2) {
        EXPECT_EQ(rect.lowerLeft.x, x1);
        EXPECT_EQ(rect.lowerLeft.y, y1);
        EXPECT_EQ(rect.upperRight.x, x2);
        EXPECT_EQ(rect.upperRight.y, y2);
    }

    testsupport::TempDir tmp;
    OrvContext context;
};

TEST_F(ChartCoverageTest, WithoutChartsTheWorld) {
    OrvSearch search(context, 10, false, 0);
    OrvGeoRect rect;
    // 0 says that no chart gave the area, yet the rectangle is still filled, with the whole world.
    EXPECT_EQ(search.GetCoverage(rect), 0);
    ExpectRect(rect, -20038300, -17779936, 20038300, 17779936);
}

TEST_F(ChartCoverageTest, TheChartsTogether) {
    Load("a.qz2", 100000, 200000, 900000, 800000);
    Load("b.qz2", -500000, 300000, 0, 1500000);
    OrvSearch search(context, 10, false, 0);
    OrvGeoRect rect;
    EXPECT_EQ(search.GetCoverage(rect), 1);
    // The outermost edges win: left -500000 and top 1500000 come from the second chart, bottom
    // 200000 and right 900000 from the first.
    ExpectRect(rect, -500000, 200000, 900000, 1500000);
}

TEST_F(ChartCoverageTest, ChartsWiderThanTheWorldGiveTheWorld) {
    Load("a.qz2", -20000000, 0, 20000000, 100000);
    // Across the meridian: from 19.9 million east to 19.9 million west.
    Load("b.qz2", 19900000, 0, -19900000, 100000);
    OrvSearch search(context, 10, false, 0);
    OrvGeoRect rect;
    // The world is 40076600 wide. The second chart's right edge, unwrapped, lies at -19900000 +
    // 40076600 = 20176600, so both charts together span 40176600, more than the world. The answer
    // stays 1 because charts were found.
    EXPECT_EQ(search.GetCoverage(rect), 1);
    ExpectRect(rect, -20038300, -17779936, 20038300, 17779936);
}

TEST_F(ChartCoverageTest, OnlyAChartAcrossTheMeridian) {
    Load("b.qz2", 19900000, 0, -19900000, 100000);
    OrvSearch search(context, 10, false, 0);
    OrvGeoRect rect;
    EXPECT_EQ(search.GetCoverage(rect), 1);
    // The right edge is 20176600, past the edge of the world at 20038300. It is not wrapped back,
    // so left stays smaller than right; users of the rectangle have to accept such values.
    ExpectRect(rect, 19900000, 0, 40076600 - 19900000, 100000);
}

}  // namespace chart_search
