/*
 * Runs the loader against a temporary folder and compares what reaches a recording facade with the
 * files put there. No engine is involved: SetUp swaps the facade in and TearDown puts the engine's
 * back. Each call becomes one string, such as "plan:PLHarbour.qz2", with "=name" added for charts.
 */
#include "app/sync/map_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/bundle/host_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::MapLoader;

// Records what the loader hands to the engine, as "kind:name".
class MapLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        MapLoader::SetFacadeForTests(
            {[this](const std::string& path) { return Record("plan", path, ""); },
             [this](const std::string& path) { return Record("basemap", path, ""); },
             [this](const std::string& path, const std::string& name, bool threadSafe) {
                 // The flag becomes part of the recorded kind, so a chart passed without it would
                 // fail the comparison.
                 return Record(threadSafe ? "chart(safe)" : "chart", path, name);
             }});
    }
    void TearDown() override { MapLoader::SetFacadeForTests({}); }

    bool Record(const std::string& kind, const std::string& path, const std::string& name) {
        const std::filesystem::path p(path);
        // Checked on each call: a file from a subfolder would have another parent and fail here.
        EXPECT_EQ(p.parent_path(), folder_) << path;
        calls_.push_back(kind + ":" + p.filename().string() + (name.empty() ? "" : "=" + name));
        return false;  // the loader never looks at the answer
    }

    void Touch(const std::string& name) {
        // Creates the parent first, so a name such as "sub/Inner.qz2" makes its subfolder too.
        std::filesystem::create_directories((dir_.path() / name).parent_path());
        std::ofstream(dir_.path() / name) << "chart";
    }

    testsupport::TempDir dir_;
    // Initialised from dir_, which therefore has to be declared before it.
    std::filesystem::path folder_ = dir_.path();
    std::vector<std::string> calls_;
};

// Only names ending in ".qz2", exactly so, count; the listing is the folder's
// own entries, not its subfolders'.
TEST_F(MapLoaderTest, BasemapsAreTheFolderFilesEndingInQz2) {
    // Two of the seven names qualify. The others fail on case, on a later extension, on the wrong
    // extension, on a missing dot or by lying in a subfolder.
    for (const char* name : {"World.qz2", "Basemap2.qz2", "UPPER.QZ2", "old.qz2.bak", "notes.txt",
                             "qz2", "sub/Inner.qz2"}) {
        Touch(name);
    }
    MapLoader::addBasemapsFromPath(dir_.path().string());
    // Directory order is unspecified, so both sides are compared sorted.
    std::sort(calls_.begin(), calls_.end());
    EXPECT_EQ(calls_, (std::vector<std::string>{"basemap:Basemap2.qz2", "basemap:World.qz2"}));

    std::vector<std::string> checked = MapLoader::checkQz2FromPath(dir_.path().string());
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, (std::vector<std::string>{(dir_.path() / "Basemap2.qz2").string(),
                                                 (dir_.path() / "World.qz2").string()}));
}

TEST_F(MapLoaderTest, AMissingFolderAddsNothing) {
    const std::string missing = (dir_.path() / "MBM").string();
    MapLoader::addBasemapsFromPath(missing);
    // The folder is not created, so both calls must return quietly with nothing recorded.
    MapLoader::addChartsFromPath(missing);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(MapLoader::checkQz2FromPath(missing).empty());
}

TEST_F(MapLoaderTest, ChartsGoUnderTheirFileNameInStepWithTheEngine) {
    Touch("T1.qz2");
    Touch("T2.qz4");
    MapLoader::addChartsFromPath(dir_.path().string());
    // The file name appears twice: once taken from the path and once as the name given to the
    // engine.
    EXPECT_EQ(calls_, (std::vector<std::string>{"chart(safe):T1.qz2=T1.qz2"}));
}

// Harbour plans are the bundle's own "PL..." charts: upper-case PL at the
// start only, not in subfolders.
TEST_F(MapLoaderTest, PlansAreTheBundlesChartsNamedPL) {
    for (const char* name : {"PLHarbour.qz2", "plHarbour.qz2", "HarbourPL.qz2", "PLNotes.txt",
                             "Charts/PLInner.qz2", "World.qz2"}) {
        Touch(name);
    }
    const host::Bundle bundle(dir_.path().string());
    // Of the six files only one passes both the prefix and the extension test, so no sorting is
    // needed.
    MapLoader::addPlani(&bundle);
    EXPECT_EQ(calls_, (std::vector<std::string>{"plan:PLHarbour.qz2"}));
}

}  // namespace
