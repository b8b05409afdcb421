/*
 * Checks which map regions count as covered by an overlay, from the JSON text to the live update.
 * Two texts become tables from overlay to region codes: the first names regions without full
 * coverage, the second names the only regions with coverage. The tests go from parsing to
 * questions about one region, then to questions over the process-wide region set by subset or
 * rectangle, and last to replacing the texts, directly or through a controller that hears the bus.
 * Deliveries from the bus are waited for, so the state shared with the text source is kept under a
 * mutex.
 */
#include "engine/downloads/regions_tile_coverage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/mwc_remote_config_controller.h"
#include "engine/tiles/orv_overlay_types.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace regions_tile_coverage_test {

using OrvNetwork::RegionsTileCoverage;
using Table = RegionsTileCoverage::CoverageTable;
using Subset = Orvane::OrvRegionsDataSet::OrvRegionsSubset;

// Parsing does not fail outright: a text that gives no usable object yields an empty table, and a
// bad member or code is dropped while its neighbours stay.
TEST(CoverageTableText, ReadsAsTheRemoteConfigurationWritesIt) {
    struct Case {
        const char* name;
        std::string text;
        Table table;
    };
    // The first case writes B before A and ap4 before ap3 and still equals its table, so the order
    // in the text carries no meaning. An empty array keeps its overlay in the table, while a
    // member that is no array leaves no entry; the questions below treat these two differently. A
    // repeated name replaces the earlier list and does not merge with it, giving C alone.
    const Case cases[] = {
        {"plain", R"({"ap4":["B","A"],"ap3":[]})", {{"ap3", {}}, {"ap4", {"A", "B"}}}},
        {"a number among the codes is skipped",
         R"({"ap":["A",7,null,{"x":1},"B"]})",
         {{"ap", {"A", "B"}}}},
        {"the later of two members of a name", R"({"ap":["A"],"ap":["C"]})", {{"ap", {"C"}}}},
        {"a member that is no array is left out",
         R"({"ap":"A","ap2":{"A":1},"ap3":["A"]})",
         {{"ap3", {"A"}}}},
        {"empty text", "", {}},
        {"not JSON", "{\"ap\":[\"A\"", {}},
        {"null root", "null", {}},
        {"an array root", R"([["A"]])", {}},
        {"a string root", R"("ap")", {}},
        {"nesting far past a table's", std::string(5000, '[') + std::string(5000, ']'), {}},
        {"codes keep their bytes",
         "{\"ap\":[\"\xc3\xa9t\xc3\xa9\",\"a b\"]}",
         {{"ap", {"\xc3\xa9t\xc3\xa9", "a b"}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionsTileCoverage::ParseCoverageTable(c.text), c.table) << c.name;
    }
}

// The two tables work in opposite directions. A code in the first takes full coverage away, so a
// missing entry means full coverage. An entry in the second limits coverage to its codes, so a
// missing entry means no limit and an empty list excludes every region.
TEST(RegionCoverageQuestions, AnswerFromTheirTable) {
    struct Case {
        const char* name;
        const char* noFull;
        const char* partial;
        const char* region;
        const char* overlay;
        bool coverage;
        bool fullCoverage;
    };
    // The two answers are independent: with {"ap3":[]} as the second text, region A has no
    // coverage for ap3 yet still counts as fully covered. In the last case "a" does not match "A",
    // so the first table takes nothing from A and the second leaves it out.
    const Case cases[] = {
        {"empty tables restrict nothing", "", "", "A", "ap4", true, true},
        {"listed as not fully covered", R"({"ap4":["A"]})", "", "A", "ap4", true, false},
        {"listed under another overlay only", R"({"ap3":["A"]})", "", "A", "ap4", true, true},
        {"another region listed", R"({"ap4":["B"]})", "", "A", "ap4", true, true},
        {"an empty coverage list covers nothing", "", R"({"ap3":[]})", "A", "ap3", false, true},
        {"in the coverage list", "", R"({"ap3":["B","A"]})", "A", "ap3", true, true},
        {"not in the coverage list", "", R"({"ap3":["B"]})", "A", "ap3", false, true},
        {"no entry for the overlay", "", R"({"ap3":["B"]})", "A", "ap2", true, true},
        {"invalid texts restrict nothing", "{", "[", "A", "ap3", true, true},
        {"codes compare as bytes", R"({"ap":["a"]})", R"({"ap":["a"]})", "A", "ap", false, true},
    };
    for (const Case& c : cases) {
        // The order of the arguments matters: the list of regions lacking full coverage comes
        // first, the list of covered regions second.
        const RegionsTileCoverage coverage(c.noFull, c.partial);
        EXPECT_EQ(coverage.HasRegionCoverage(c.region, c.overlay), c.coverage) << c.name;
        EXPECT_EQ(coverage.HasRegionFullCoverage(c.region, c.overlay), c.fullCoverage) << c.name;
    }
}

// Region "A" lies at 10-12 degrees east and north, "B" at 20-22; "A" is
// also PREMIUM. The region tables are the process's: each test starts and
// ends without regions.
class RegionQueriesTest : public testing::Test {
protected:
    void SetUp() override {
        // Regions left by an earlier test in the same process would change the answers of the
        // queries over all regions.
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        Load("A", 10);
        Load("B", 20);
        ASSERT_TRUE(
            Orvane::OrvRegionsDataSet::AddRegionToSet("A", Orvane::OrvRegionsDataSet::kPremium));
    }
    void TearDown() override { Orvane::OrvRegionsDataSet::UninstallAllRegions(); }

    // Writes a region file with one square, 2 degrees wide, whose south-west corner lies at the
    // given degree both east and north, and loads it into the process's tables.
    void Load(const char* code, double from) {
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(from, from, from + 2, from + 2)};
        const auto path = dir / (std::string(code) + ".erpd");
        regionkml::WriteFile(path, regionkml::Kml(spec));
        UNI::String loaded;
        ASSERT_TRUE(Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
    }

    // Around "A" only (Mercator metres), and away from both.
    const Orvane::OrvGeoRect aroundA{1.0e6, 1.0e6, 1.4e6, 1.4e6};
    // About 36 to 45 degrees west, and south of the equator.
    const Orvane::OrvGeoRect nowhere{-5.0e6, -5.0e6, -4.0e6, -4.0e6};
    // A fixture member lives until after TearDown, so the directory object outlasts the loaded
    // regions.
    testsupport::TempDir dir;
};

// One covered region is enough, for a subset and for a rectangle alike, in spite of the "All" in
// the second method's name. With no region to ask, the answer is false.
TEST_F(RegionQueriesTest, AnyRegionWithCoverage) {
    const RegionsTileCoverage onlyB("", R"({"ap3":["B"],"ap2":[]})");
    EXPECT_TRUE(onlyB.CheckRegionsWithCoverage("ap3", Orvane::OrvRegionsDataSet::kAll));
    // Only A is premium, and the ap3 list holds just B.
    EXPECT_FALSE(onlyB.CheckRegionsWithCoverage("ap3", Orvane::OrvRegionsDataSet::kPremium));
    EXPECT_FALSE(onlyB.CheckRegionsWithCoverage("ap2", Orvane::OrvRegionsDataSet::kAll));
    // Nothing listed for the overlay: every region counts as covered.
    EXPECT_TRUE(onlyB.CheckRegionsWithCoverage("ap", Orvane::OrvRegionsDataSet::kPremium));
    // A subset without regions has none with coverage.
    EXPECT_FALSE(onlyB.CheckRegionsWithCoverage("ap", Orvane::OrvRegionsDataSet::kHidden));
    // A value outside the named subsets acts like a subset without regions.
    EXPECT_FALSE(onlyB.CheckRegionsWithCoverage("ap", static_cast<Subset>(42)));

    // In Mercator metres A starts near 1.11e6 and ends before 1.35e6, while B starts beyond 2.2e6,
    // so this rectangle reaches A alone. The whole world below adds B, which is listed.
    EXPECT_FALSE(onlyB.CheckAllRegionsWithCoverage("ap3", aroundA));
    EXPECT_TRUE(onlyB.CheckAllRegionsWithCoverage("ap3", Orvane::ALL_WORLD));
    EXPECT_TRUE(onlyB.CheckAllRegionsWithCoverage("ap", aroundA));
    EXPECT_FALSE(onlyB.CheckAllRegionsWithCoverage("ap", nowhere));
}

// Here one region without full coverage is enough for false. With no region to ask the answer is
// true, the opposite of the coverage queries above.
TEST_F(RegionQueriesTest, EveryRegionWithFullCoverage) {
    const RegionsTileCoverage notB(R"({"ap4":["B"]})", "");
    EXPECT_TRUE(notB.CheckRegionsWithFullCoverage("ap4", aroundA));
    EXPECT_FALSE(notB.CheckRegionsWithFullCoverage("ap4", Orvane::ALL_WORLD));
    EXPECT_TRUE(notB.CheckRegionsWithFullCoverage("ap3", Orvane::ALL_WORLD));
    // No region meets the rectangle: nothing lacks full coverage.
    EXPECT_TRUE(notB.CheckRegionsWithFullCoverage("ap4", nowhere));
    // A rectangle just short of the whole world is searched: "B" lies in it.
    const Orvane::OrvGeoRect almost(-20038300, -17779936, 20038300, 17779935);
    // B spans roughly 2.2e6 to 2.5e6 metres on both axes, well inside these bounds.
    EXPECT_FALSE(notB.CheckRegionsWithFullCoverage("ap4", almost));
}

// The questions stop at the first region that decides them, in list order.
TEST_F(RegionQueriesTest, TheQueriesStopAtTheFirstDecidingRegion) {
    // Replaces the two single-region questions with fixed answers that settle each query at once:
    // true ends a search for any covered region, false ends a check that all are fully covered. It
    // works because the queries ask through these virtual methods.
    struct Asking final : RegionsTileCoverage {
        Asking() : RegionsTileCoverage("", "") {}
        bool HasRegionCoverage(const UNI::String& code, const UNI::String&) const override {
            asked.push_back(code.toUtf8());
            return true;
        }
        bool HasRegionFullCoverage(const UNI::String& code, const UNI::String&) const override {
            asked.push_back(code.toUtf8());
            return false;
        }
        // Mutable because the overridden questions are const.
        mutable std::vector<std::string> asked;
    };
    Asking coverage;
    EXPECT_TRUE(coverage.CheckRegionsWithCoverage("ap", Orvane::OrvRegionsDataSet::kAll));
    EXPECT_EQ(coverage.asked, std::vector<std::string>{"A"});
    coverage.asked.clear();
    EXPECT_FALSE(coverage.CheckRegionsWithFullCoverage("ap", Orvane::ALL_WORLD));
    // A second code here would mean the query went on to B after A had already decided it.
    EXPECT_EQ(coverage.asked, std::vector<std::string>{"A"});
}

TEST(RegionsTileCoverageTexts, NewTextsReplaceBothTables) {
    RegionsTileCoverage coverage(R"({"ap4":["A"]})", R"({"ap3":["B"]})");
    EXPECT_FALSE(coverage.HasRegionFullCoverage("A", "ap4"));
    EXPECT_FALSE(coverage.HasRegionCoverage("A", "ap3"));
    // The empty first text clears the earlier entry for A, and the new ap3 list drops B. Nothing
    // is merged from the old pair.
    coverage.SetCoverageTexts("", R"({"ap3":["A"]})");
    EXPECT_TRUE(coverage.HasRegionFullCoverage("A", "ap4"));
    EXPECT_TRUE(coverage.HasRegionCoverage("A", "ap3"));
    EXPECT_FALSE(coverage.HasRegionCoverage("B", "ap3"));
}

// Questions on other threads while the texts are replaced: each answer
// comes from the pair before or the pair after, never from tables being
// freed (the sanitizers watch the replaced tables).
TEST(RegionsTileCoverageTexts, QuestionsGoOnWhileTheTextsAreReplaced) {
    RegionsTileCoverage coverage(R"({"ap":["A"]})", R"({"ap":["A"]})");
    std::atomic<bool> stop{false};
    std::atomic<long> answers{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        // The answers are not checked here, since either value is right depending on which pair is
        // in force. The count only shows that the questions ran.
        readers.emplace_back([&] {
            while (!stop.load()) {
                (void)coverage.HasRegionCoverage("A", "ap");
                (void)coverage.HasRegionFullCoverage("B", "ap");
                ++answers;
            }
        });
    }
    // Even rounds list B and odd rounds list A, so the last round, 1999, leaves A in both tables.
    for (int i = 0; i < 2000; ++i) {
        const char* text = i % 2 == 0 ? R"({"ap":["B"]})" : R"({"ap":["A"]})";
        coverage.SetCoverageTexts(text, text);
    }
    // The replacements may finish before a reader has asked anything, so wait for one answer
    // before stopping them.
    ASSERT_TRUE(testsupport::Eventually([&] { return answers.load() > 0; }));
    stop = true;
    for (std::thread& reader : readers) reader.join();
    // The last pair lists "A" in both tables.
    EXPECT_TRUE(coverage.HasRegionCoverage("A", "ap"));
    EXPECT_FALSE(coverage.HasRegionFullCoverage("A", "ap"));
    EXPECT_TRUE(coverage.HasRegionFullCoverage("B", "ap"));
}

// The controller follows the remote configuration's change event on the
// shared bus, reading the texts from its source.
class CoverageControllerTest : public testing::Test {
protected:
    // Sends the change event on the shared bus and checks only that it was accepted. Callers wait
    // for its effect.
    static void AnnounceChange() {
        orv_bus::Detail::OrvPublisher publisher(*OrviBus::GetSharedBus(),
                                                orv_bus::Detail::kSharedQueue);
        ASSERT_TRUE(publisher.send(mwc::RemoteConfigNotifications::RemoteConfigChanged{}));
    }
    void SetTexts(std::optional<std::pair<std::string, std::string>> next) {
        const std::lock_guard lock(mutex);
        texts = std::move(next);
    }
    // The returned source captures the fixture, so a controller using it must be gone before the
    // fixture is. Controllers local to a test body are.
    mwc::RegionsTileCoverageController::TextSource Source() {
        return [this] {
            const std::lock_guard lock(mutex);
            // Reads with nothing to give count too, which lets a test see that an event was
            // handled although no table changed.
            ++reads;
            return texts;
        };
    }
    int Reads() {
        const std::lock_guard lock(mutex);
        return reads;
    }

    std::mutex mutex;
    std::optional<std::pair<std::string, std::string>> texts;
    int reads = 0;
};

TEST_F(CoverageControllerTest, ANewConfigurationReplacesTheTables) {
    auto coverage = std::make_shared<RegionsTileCoverage>("", "");
    mwc::RegionsTileCoverageController controller(coverage, OrviBus::GetSharedBus(), Source());
    EXPECT_EQ(controller.Coverage(), coverage);
    EXPECT_EQ(Reads(), 1);  // once at the start: nothing to give yet
    ASSERT_TRUE(coverage->HasRegionFullCoverage("A", "ap4"));
    SetTexts(std::pair<std::string, std::string>{R"({"ap4":["A"]})", R"({"ap3":["B"]})"});
    AnnounceChange();
    ASSERT_TRUE(
        testsupport::Eventually([&] { return !coverage->HasRegionFullCoverage("A", "ap4"); }));
    // Checked without another wait: both tables must change together, so once the first shows the
    // new text the second must as well.
    EXPECT_FALSE(coverage->HasRegionCoverage("A", "ap3"));

    // A source with nothing to give (the configuration gone) keeps them.
    SetTexts(std::nullopt);
    // Taken before the event is sent, so that a later read can be told from the earlier ones.
    const int before = Reads();
    AnnounceChange();
    ASSERT_TRUE(testsupport::Eventually([&] { return Reads() > before; }));
    EXPECT_FALSE(coverage->HasRegionFullCoverage("A", "ap4"));
}

// Values that came between the coverage's making and the controller's
// start are taken at once, without waiting for the next change.
TEST_F(CoverageControllerTest, TheStartTakesTheValuesOfTheMoment) {
    auto coverage = std::make_shared<RegionsTileCoverage>("", "");
    SetTexts(std::pair<std::string, std::string>{R"({"ap4":["A"]})", ""});
    const mwc::RegionsTileCoverageController controller(coverage, OrviBus::GetSharedBus(),
                                                        Source());
    // No event was sent and nothing is waited for, so the constructor itself must have applied the
    // texts.
    EXPECT_FALSE(coverage->HasRegionFullCoverage("A", "ap4"));
}

TEST_F(CoverageControllerTest, AGoneControllerChangesNothingMore) {
    auto coverage = std::make_shared<RegionsTileCoverage>("", "");
    auto controller = std::make_unique<mwc::RegionsTileCoverageController>(
        coverage, OrviBus::GetSharedBus(), Source());
    controller.reset();
    SetTexts(std::pair<std::string, std::string>{R"({"ap4":["A"]})", ""});
    // A plain controller, without a source, only holds the coverage.
    const mwc::RegionsTileCoverageController plain(coverage, OrviBus::GetSharedBus());
    // The event's delivery is shown by a later controller that hears it.
    const mwc::RegionsTileCoverageController marker(std::make_shared<RegionsTileCoverage>("", ""),
                                                    OrviBus::GetSharedBus(), Source());
    // One read by the controller that is gone and one by the marker; the plain controller has no
    // source to read.
    ASSERT_EQ(Reads(), 2);  // the two starts
    AnnounceChange();
    ASSERT_TRUE(testsupport::Eventually([&] { return Reads() == 3; }));
    // The marker has a coverage of its own, so only the gone controller could have brought the new
    // text, which lists A, into this one.
    EXPECT_TRUE(coverage->HasRegionFullCoverage("A", "ap4"));
}

}  // namespace regions_tile_coverage_test
