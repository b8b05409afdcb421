// The terrain data-set registry on a temporary embedded data folder, with
// data sets written by the terrain writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/orv_dam_manager.h"
#include "engine/tiles/orv_dam_manager_internal.h"
#include "engine/tiles/orv_dds_info.h"
#include "tests/support/temp_dir.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OrvDamContext;
using Orvane::OrvDamManager;
using Orvane::OrvGeoRect;
using Velmarsh::UTL::DateTime;

// The stream iterators copy raw bytes, so line ends and whitespace stay as they are on disk. A
// file that cannot be opened gives an empty string, which makes the caller's comparison fail.
std::string ReadDamFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next call looks at the file. An existing file is overwritten, but a missing parent folder is not
// created.
void WriteDamFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Wide enough to take in the data sets written here, so a query with it leaves nothing out because
// of its position.
const OrvGeoRect kEverywhere(-1e7, -1e7, 1e7, 1e7);

// The registry and the global settings outlive a single test, so the fixture resets both on the
// way in and on the way out. The two folders stand for the installed data and for a download
// waiting to be installed.
class DamManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries left by an earlier test would change the lists and selections checked here.
        Orvane::DamInternal::ClearRegistry();
        auto& settings = Orvane::OrvGlobalSettings::GetInstance();
        // Must be read before the next line replaces it, as TearDown puts it back.
        before_ = settings.GetEmbeddedDataPath();
        settings.SetEmbeddedDataPath(UNI::String(embedded_.path().string() + "/"));
        fs::create_directories(downloads_.path());
    }
    void TearDown() override {
        // Runs while the temporary folders still exist: they are members and go only with the
        // fixture, after TearDown.
        Orvane::DamInternal::ClearRegistry();
        auto& settings = Orvane::OrvGlobalSettings::GetInstance();
        // An empty saved path is put back by unloading, not by setting an empty string as a path.
        if (before_.empty())
            settings.UnloadEmbeddedDataPath();
        else
            settings.SetEmbeddedDataPath(before_);
    }

    // Writes a data set of 2 x 1 tiles (in 2 super-tiles when asked) into
    // the downloads folder; its data files stay there.
    terrainwriter::Dataset Write(const std::string& name, bool superTiles) {
        terrainwriter::DatasetSpec spec;
        spec.columns = 2;
        spec.rows = 1;
        spec.tile.heightMapSize = 16;
        spec.tile.shadingSize = 16;
        // A super-grid as large as the tile grid puts each of the two tiles into a super-tile of
        // its own, which is why the tests below find two tile files.
        if (superTiles) {
            spec.superColumns = 2;
            spec.superRows = 1;
        }
        terrainwriter::Dataset data;
        std::string error;
        // EXPECT is used instead of ASSERT because a fatal assertion returns without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(terrainwriter::BuildDataset(spec, &data, &error)) << error;
        EXPECT_TRUE(terrainwriter::WriteDataset(data, downloads_.path().string(), name, &error))
            << error;
        // The caller can take the tile rectangles from here, as the drawing test does.
        return data;
    }

    // Passes on the manager's own code. In these tests 0 is a finished install, 1 a failed one and
    // 2 a refusal because the data set is bound.
    int Install(const std::string& name, const DateTime& time = DateTime(2021, 3, 4, 5, 6, 7, 0)) {
        return OrvDamManager::InstallDataset(UNI::String(downloads_.path().string()),
                                             OrvDamManager::DatasetInfo{UNI::String(name), time});
    }

    fs::path T3d() const { return embedded_.path() / "T3D"; }

    testsupport::TempDir embedded_;
    testsupport::TempDir downloads_;
    // The embedded data path as it was before SetUp; empty when none was set.
    UNI::String before_;
};

TEST(DamManagerKeyTest, HashOfLowerCaseBytes) {
    // Each step multiplies the key so far by 33 and then XORs the next byte in. For "ab" that is
    // 97 * 33 = 3201, and 3201 ^ 98 = 3299. The order matters, as XOR before multiplying gives
    // other keys. The empty name has key 0, which Bind refuses and AddDds returns when it adds
    // nothing.
    struct Case {
        const char* name;
        uint32_t key;
    };
    const Case cases[] = {
        {"", 0u},
        {"a", 97u},
        {"A", 97u},
        {"ab", 98u ^ (97u * 33u)},
        {"AB", 98u ^ (97u * 33u)},
        // A byte above 127 is read as a negative value, sign-extended.
        {"\xC3", 0xFFFFFFC3u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrvDamManager::GetKey(UNI::String(c.name)), c.key) << c.name;
}

TEST(DamManagerGridTest, ExpandsXOutwardAndYInward) {
    // The cell size is 4096. In x, 100 goes down to 0 and 200 up to 4096; in y, 100 goes up to
    // 4096 and 200 down to 0.
    const OrvGeoRect g = OrvDamManager::ExpandRectToGrid(OrvGeoRect(100, 100, 200, 200), 4096);
    EXPECT_EQ(g.lowerLeft.x, 0);
    // The lower corner ends above the upper one, so code that subtracts the two gets a height of
    // -4096 and must not take the result for an ordinary rectangle.
    EXPECT_EQ(g.lowerLeft.y, 4096);
    EXPECT_EQ(g.upperRight.x, 4096);
    EXPECT_EQ(g.upperRight.y, 0);
    // Both counts agree with one spare cell on each side: a span of 1 x 1 cells gives 3 * 3 = 9,
    // and the 3 x 1 cells of the next line give 5 * 3 = 15.
    EXPECT_EQ(OrvDamManager::GetMaxNumTilesbyCoverage(OrvGeoRect(100, 100, 200, 200)), 9);
    EXPECT_EQ(OrvDamManager::GetMaxNumTilesbyCoverage(OrvGeoRect(0, 0, 3 * 4096, 4096)), 15);
}

TEST_F(DamManagerTest, InstallWritesTheTimestampAndListsTheDataset) {
    Write("bay", false);
    ASSERT_EQ(Install("bay"), 0);
    EXPECT_TRUE(fs::is_regular_file(T3d() / "bay.dds"));
    // The temporary name must be gone once the install has succeeded.
    EXPECT_FALSE(fs::exists(T3d() / "bay.dds.temp"));
    // The ".dds" file is moved, not copied, so a second install needs it written again.
    EXPECT_FALSE(fs::exists(downloads_ / "bay.dds"));
    // Exactly 20 characters with no line end, in the same form as the time inside a coverage file.
    EXPECT_EQ(ReadDamFile(T3d() / "bay" / "timestamp.txt"), "2021-03-04T05:06:07Z");

    std::vector<OrvDamManager::DatasetInfo> list;
    // The result is a success flag, not a count: it is also 1 when three data sets are listed
    // further down. The size has to be checked separately.
    ASSERT_EQ(OrvDamManager::GetDatasetInfoList(list), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name.toUtf8(), "bay");
    EXPECT_EQ(list[0].time, DateTime(2021, 3, 4, 5, 6, 7, 0));

    std::vector<OrvDamManager::DdsKeyT> keys;
    EXPECT_EQ(OrvDamManager::SelectDdsInRect(kEverywhere, keys), 1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], OrvDamManager::GetKey(UNI::String("bay")));
    // Far away: nothing.
    EXPECT_EQ(OrvDamManager::SelectDdsInRect(OrvGeoRect(5e6, 5e6, 5.1e6, 5.1e6), keys), 0);

    // A source that is not there fails without touching the installed one.
    EXPECT_EQ(Install("gone"), 1);
}

TEST_F(DamManagerTest, SourceFolderIsNormalisedFirst) {
    Write("cove", false);
    std::string folder = downloads_.path().string();
    // Turns a path such as "/tmp/d" into "\tmp\d". Where the backslash is an ordinary character in
    // file names, that folder does not exist, so the install can succeed only by converting the
    // separators first.
    for (char& c : folder)
        if (c == '/') c = '\\';
    EXPECT_EQ(
        OrvDamManager::InstallDataset(
            UNI::String(folder),
            OrvDamManager::DatasetInfo{UNI::String("cove"), DateTime(2020, 1, 2, 3, 4, 5, 0)}),
        0);
    EXPECT_TRUE(fs::is_regular_file(T3d() / "cove.dds"));
}

TEST_F(DamManagerTest, BindSelectLoadDrawReleaseAndUninstall) {
    // The returned data is kept because the drawing below needs the tiles' rectangles.
    const terrainwriter::Dataset data = Write("reef", true);
    ASSERT_EQ(Install("reef"), 0);

    // Both super-tile files are missing, each reported once.
    std::vector<OrvDamManager::TileInfo> missing;
    // The install moved the ".dds" file but not the tile files, so both are still to be fetched.
    // The 1 is again a flag; the number of tiles is the list's size.
    ASSERT_EQ(OrvDamManager::GetMissingTilesInRect(kEverywhere, missing), 1);
    ASSERT_EQ(missing.size(), 2u);
    // Different stems show that two files are named rather than one file twice.
    EXPECT_NE(missing[0].stem.toUtf8(), missing[1].stem.toUtf8());
    for (const auto& tile : missing) {
        EXPECT_EQ(tile.dataset.toUtf8(), "reef");
        // A stem carries no extension: adding ".tdm" gives the name of the file in the download
        // folder.
        EXPECT_TRUE(fs::is_regular_file(downloads_ / (tile.stem.toUtf8() + ".tdm")));
    }
    std::vector<OrvGeoRect> outlines;
    EXPECT_TRUE(OrvDamManager::GetSuperTilesExtendsInRect(kEverywhere, outlines));
    EXPECT_EQ(outlines.size(), 2u);

    // Install the first: only the second stays missing.
    ASSERT_EQ(OrvDamManager::InstallTile(UNI::String(downloads_.path().string()), missing[0]), 1);
    EXPECT_TRUE(fs::is_regular_file(T3d() / "reef" / (missing[0].stem.toUtf8() + ".tdm")));
    std::vector<OrvDamManager::TileInfo> still;
    // Asking again after the install shows that the answer follows what has been installed since
    // the first query.
    ASSERT_EQ(OrvDamManager::GetMissingTilesInRect(kEverywhere, still), 1);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].stem.toUtf8(), missing[1].stem.toUtf8());
    // InstallTile reports success as 1, unlike InstallDataset, where success is 0.
    ASSERT_EQ(OrvDamManager::InstallTile(UNI::String(downloads_.path().string()), missing[1]), 1);
    // The list still holds one entry from the query above and must come back empty, so the query
    // replaces the contents instead of adding to them.
    ASSERT_EQ(OrvDamManager::GetMissingTilesInRect(kEverywhere, still), 1);
    EXPECT_TRUE(still.empty());
    // The same file again: its source is gone, so the install fails.
    EXPECT_EQ(OrvDamManager::InstallTile(UNI::String(downloads_.path().string()), missing[1]), 0);

    const OrvDamManager::DdsKeyT key = OrvDamManager::GetKey(UNI::String("reef"));
    {
        // The context lives in a block of its own, so it is unbound and destroyed before the
        // uninstall that must succeed.
        OrvDamContext context(786432, 1200);
        ASSERT_NE(context.Library(), nullptr);
        // Key 0 stands for no data set and cannot be bound.
        EXPECT_EQ(OrvDamManager::Bind(&context, 0), 0);
        ASSERT_EQ(OrvDamManager::Bind(&context, key), 1);
        EXPECT_EQ(OrvDamManager::Bind(&context, key), 0);  // already bound

        int32_t ids[16];
        // Goes in as the room in the array and comes back as the number of ids written, here 16
        // and then 2.
        int32_t count = 16;
        ASSERT_TRUE(OrvDamManager::SelectTilesInBindedDds(&context, kEverywhere, ids, count));
        ASSERT_EQ(count, 2);
        for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(context.LoadDamTile(ids[i]));
        EXPECT_EQ(context.LoadedTiles().size(), 2u);
        // This lets go of the tiles' blocks but not of the tiles: both drawings below still work,
        // and ReleaseDamTile still finds the first id loaded.
        EXPECT_TRUE(context.ReleaseBlocksProTiles(ids, count));

        // Bound: neither uninstall nor reinstall touches it.
        EXPECT_EQ(OrvDamManager::UninstallDataset(UNI::String("reef")), 2);
        EXPECT_TRUE(fs::is_regular_file(T3d() / "reef.dds"));

        // Draw the height map and the shading of the whole data set.
        // The tiles' own rectangle, in data set coordinates.
        ASSERT_EQ(data.tiles.size(), 2u);
        // Runs from the lower corner of the first tile to the upper corner of the second, which
        // covers both because they lie in one row in that order.
        const OrvGeoRect area(data.tiles[0].x0, data.tiles[0].y0, data.tiles[1].x1,
                              data.tiles[1].y1);
        // Two tiles side by side: twice as wide as high. The output's rows are
        // padded (width 30), so the drawing goes through a packed copy.
        Velmarsh::Daz::Image::Image out(30, 15, Velmarsh::Daz::Image::PixelFormat::Indexed8,
                                        nullptr);
        // Scratch image, twice the output's size in each direction, handed to all three drawing
        // calls.
        Velmarsh::Daz::Image::Image work(60, 30, Velmarsh::Daz::Image::PixelFormat::Indexed8,
                                         nullptr);
        // The image starts as zeros, so one non-zero byte afterwards proves that something was
        // drawn.
        std::fill_n(out.pixels, out.size, uint8_t{0});
        EXPECT_EQ(context.DrawShadingTexture(area, out, work), 0);
        EXPECT_TRUE(
            std::any_of(out.pixels, out.pixels + out.size, [](uint8_t v) { return v != 0; }));
        // A height map into 32-bit pixels.
        Velmarsh::Daz::Image::Image map(30, 15, Velmarsh::Daz::Image::PixelFormat::Argb8888,
                                        nullptr);
        std::fill_n(map.pixels, map.size, uint8_t{0});
        EXPECT_EQ(context.DrawHeightmapTexture(area, map, work), 0);
        EXPECT_TRUE(
            std::any_of(map.pixels, map.pixels + map.size, [](uint8_t v) { return v != 0; }));
        // A stop asked before the call ends it.
        context.SetAbortDrawingFlag(1);
        // The same call returned 0 just above, so -15 comes from the flag. A drawing call that
        // cleared the flag on entry would lose a stop asked for beforehand.
        EXPECT_EQ(context.DrawHeightmapTexture(area, map, work), -15);

        EXPECT_TRUE(context.ReleaseDamTile(ids[0]));
        // The tile is no longer loaded, so a second release reports false.
        EXPECT_FALSE(context.ReleaseDamTile(ids[0]));
        // The second tile is still loaded at this point, so there is something left to release.
        EXPECT_TRUE(context.ReleaseAllLoadedDamTiles());
        EXPECT_TRUE(context.LoadedTiles().empty());
        EXPECT_TRUE(OrvDamManager::Unbind(&context));
        EXPECT_FALSE(OrvDamManager::Unbind(&context));
        // The id was valid a moment ago, but ids mean nothing to a context without a bound data
        // set.
        EXPECT_FALSE(context.LoadDamTile(ids[0]));
    }

    ASSERT_EQ(OrvDamManager::UninstallDataset(UNI::String("reef")), 0);
    EXPECT_FALSE(fs::exists(T3d() / "reef.dds"));
    // The whole data folder goes, with the two tile files and the timestamp in it.
    EXPECT_FALSE(fs::exists(T3d() / "reef"));
    std::vector<OrvDamManager::DdsKeyT> keys;
    EXPECT_EQ(OrvDamManager::SelectDdsInRect(kEverywhere, keys), 0);
    // The name is no longer registered, which gives 1, as for a name that was never installed.
    EXPECT_EQ(OrvDamManager::UninstallDataset(UNI::String("reef")), 1);
}

TEST_F(DamManagerTest, ReinstallReplacesTheDataFolderUnlessBound) {
    Write("sound", true);
    ASSERT_EQ(Install("sound"), 0);
    // A stray file that is not part of the new download. It shows whether the folder is replaced
    // or merely written over.
    WriteDamFile(T3d() / "sound" / "old.tdm", "x");
    // The first install moved the ".dds" file away, so the download has to be written again.
    Write("sound", true);
    ASSERT_EQ(Install("sound", DateTime(2022, 1, 1, 0, 0, 0, 0)), 0);
    EXPECT_FALSE(fs::exists(T3d() / "sound" / "old.tdm"));
    EXPECT_EQ(ReadDamFile(T3d() / "sound" / "timestamp.txt"), "2022-01-01T00:00:00Z");

    // This context is still bound when the test ends. As a local variable it is destroyed before
    // TearDown clears the registry.
    OrvDamContext context(65536, 64);
    ASSERT_EQ(OrvDamManager::Bind(&context, OrvDamManager::GetKey(UNI::String("sound"))), 1);
    // With a source in place again, the 2 below can only come from the binding and not from a
    // missing file.
    Write("sound", true);
    EXPECT_EQ(Install("sound", DateTime(2023, 1, 1, 0, 0, 0, 0)), 2);
    EXPECT_TRUE(fs::exists(downloads_ / "sound.dds"));
    // Still the date of the second install: the refusal came before anything in the folder was
    // changed.
    EXPECT_EQ(ReadDamFile(T3d() / "sound" / "timestamp.txt"), "2022-01-01T00:00:00Z");
}

TEST_F(DamManagerTest, NamesThatAreNotPlainBuildNoPath) {
    Write("safe", false);
    ASSERT_EQ(Install("safe"), 0);
    // Lies in the parent of "T3D", which is where the name ".." would lead an uninstall.
    WriteDamFile(embedded_ / "keep.txt", "keep");

    for (const char* name : {"..", "../safe", "a/b", "a\\b", ""})
        EXPECT_EQ(OrvDamManager::UninstallDataset(UNI::String(name)), 1) << name;
    EXPECT_TRUE(fs::exists(embedded_ / "keep.txt"));
    EXPECT_TRUE(fs::exists(T3d() / "safe.dds"));

    WriteDamFile(downloads_ / "x.dds", "not a data set");
    EXPECT_EQ(Install("../x"), 1);
    EXPECT_TRUE(fs::exists(downloads_ / "x.dds"));

    // A stem that climbs out of "T3D/" is refused and the file stays.
    WriteDamFile(downloads_ / "evil.tdm", "x");
    // The source for the stem "a/b/x" really exists, so its refusal is due to the stem and not to
    // a missing file.
    fs::create_directories(downloads_.path() / "a" / "b");
    WriteDamFile(downloads_.path() / "a" / "b" / "x.tdm", "x");
    for (const char* stem : {"../../x", "..", "a/b/x", ""}) {
        EXPECT_EQ(OrvDamManager::InstallTile(
                      UNI::String(downloads_.path().string()),
                      OrvDamManager::TileInfo{UNI::String(stem), UNI::String("safe"), 0}),
                  0)
            << stem;
    }
    // From "T3D/safe/", the stem "../../x" leads to this very path; the next line looks one folder
    // higher.
    EXPECT_FALSE(fs::exists(embedded_ / "x.tdm"));
    EXPECT_FALSE(fs::exists(embedded_.path().parent_path() / "x.tdm"));
    EXPECT_TRUE(fs::exists(downloads_.path() / "a" / "b" / "x.tdm"));

    // An unregistered data set: 0, and the download stays where it was.
    EXPECT_EQ(OrvDamManager::InstallTile(
                  UNI::String(downloads_.path().string()),
                  OrvDamManager::TileInfo{UNI::String("evil"), UNI::String("other"), 0}),
              0);
    EXPECT_TRUE(fs::exists(downloads_ / "evil.tdm"));
}

TEST_F(DamManagerTest, UninstallWithoutDataFilesFailsAndKeepsTheDataset) {
    Write("empty", false);
    ASSERT_EQ(Install("empty"), 0);
    // Takes away the file that the install wrote into the data folder, so the uninstall does not
    // find it.
    fs::remove(T3d() / "empty" / "timestamp.txt");
    EXPECT_EQ(OrvDamManager::UninstallDataset(UNI::String("empty")), 1);
    EXPECT_TRUE(fs::exists(T3d() / "empty.dds"));
    std::vector<OrvDamManager::DdsKeyT> keys;
    // The data set can still be selected, so the failed uninstall changed neither the ".dds" file
    // nor the registry.
    EXPECT_EQ(OrvDamManager::SelectDdsInRect(kEverywhere, keys), 1);
}

TEST_F(DamManagerTest, LoadEmbeddedDataSkipsRegisteredNamesAndGoesOn) {
    Write("alpha", false);
    Write("beta", false);
    Write("gamma", false);
    // Nothing has been installed in this test, so "T3D" does not exist yet and the renames below
    // would fail.
    fs::create_directories(T3d());
    // Moving the files by hand registers nothing and writes no timestamp, which is the state that
    // LoadEmbeddedData has to pick up.
    for (const char* name : {"alpha", "beta", "gamma"})
        fs::rename(downloads_ / (std::string(name) + ".dds"), T3d() / (std::string(name) + ".dds"));
    fs::create_directories(T3d() / "folder.dds");  // folders are not data sets

    // "alpha" sorts first and is already known: the rest still registers.
    ASSERT_NE(OrvDamManager::AddDds(UNI::String((T3d() / "alpha.dds").string()), 1), 0u);
    // The result is a success flag: two data sets are added here and the answer is 1. It stays 1
    // when a later call adds none.
    EXPECT_EQ(OrvDamManager::LoadEmbeddedData(), 1);
    std::vector<OrvDamManager::DatasetInfo> list;
    ASSERT_EQ(OrvDamManager::GetDatasetInfoList(list), 1);
    // Three, not four: the folder named like a data set is left out, and "alpha" is listed once.
    ASSERT_EQ(list.size(), 3u);
    // No "timestamp.txt": the start of 1970.
    for (const auto& info : list) EXPECT_EQ(info.time, DateTime(0ul)) << info.name.toUtf8();

    // A second call registers nothing new.
    EXPECT_EQ(OrvDamManager::LoadEmbeddedData(), 1);
    ASSERT_EQ(OrvDamManager::GetDatasetInfoList(list), 1);
    EXPECT_EQ(list.size(), 3u);
    // A name already registered is not added again by path.
    EXPECT_EQ(OrvDamManager::AddDds(UNI::String((T3d() / "beta.dds").string()), 1), 0u);
}

TEST_F(DamManagerTest, SecondNameWithTheSameKeyIsRefused) {
    // Both names hash to 3251: 97 * 33 = 3201 and 3201 ^ 50 for "a2", 99 * 33 = 3267 and 3267 ^
    // 112 for "cp". The registry tells data sets apart by this key, so it holds one of the two at
    // a time.
    ASSERT_EQ(OrvDamManager::GetKey(UNI::String("a2")), OrvDamManager::GetKey(UNI::String("cp")));
    Write("a2", false);
    Write("cp", false);
    ASSERT_EQ(Install("a2"), 0);
    // Its files are moved into place, but the name cannot be registered.
    EXPECT_EQ(Install("cp"), 1);
    // A result of 1 therefore does not mean that nothing was moved.
    EXPECT_TRUE(fs::exists(T3d() / "cp.dds"));
    std::vector<OrvDamManager::DatasetInfo> list;
    ASSERT_EQ(OrvDamManager::GetDatasetInfoList(list), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name.toUtf8(), "a2");
    // By path: the key of the first.
    Write("cp", false);
    // A different name with a taken key gives back that key, whereas a name that is itself
    // registered gives 0. A non-zero result may thus belong to another data set.
    EXPECT_EQ(OrvDamManager::AddDds(UNI::String((downloads_ / "cp.dds").string()), 1),
              OrvDamManager::GetKey(UNI::String("a2")));
}

TEST_F(DamManagerTest, ReleasedWhileBoundGoesAtTheLastUnbind) {
    Write("lagoon", false);
    const std::string path = (downloads_ / "lagoon.dds").string();
    // Registered by its path in the download folder; a data set need not lie under "T3D" for
    // AddDds.
    const OrvDamManager::DdsKeyT key = OrvDamManager::AddDds(UNI::String(path), 3);
    ASSERT_EQ(key, OrvDamManager::GetKey(UNI::String("lagoon")));
    // One context keeps the data set alive through its binding, and the other tries to bind it
    // after the release.
    OrvDamContext first(65536, 64);
    OrvDamContext second(65536, 64);
    ASSERT_EQ(OrvDamManager::Bind(&first, key), 1);
    // The release is accepted but takes full effect later. From here on the data set is neither
    // selected nor bound anew, while the first context keeps it.
    EXPECT_TRUE(OrvDamManager::ReleaseDds(key));
    std::vector<OrvDamManager::DdsKeyT> keys;
    EXPECT_EQ(OrvDamManager::SelectDdsInRect(kEverywhere, keys), 0);
    EXPECT_EQ(OrvDamManager::Bind(&second, key), 0);
    EXPECT_TRUE(OrvDamManager::Unbind(&first));
    // False shows that the unbind above removed the entry for good, as a key that is not
    // registered cannot be released.
    EXPECT_FALSE(OrvDamManager::ReleaseDds(key));  // gone
    EXPECT_FALSE(OrvDamManager::ReleaseDds(0));
}

TEST_F(DamManagerTest, NoEmbeddedFolderTouchesNothing) {
    // Undoes what SetUp has just set; TearDown restores the saved path all the same.
    Orvane::OrvGlobalSettings::GetInstance().UnloadEmbeddedDataPath();
    Write("bay", false);
    EXPECT_EQ(OrvDamManager::LoadEmbeddedData(), 0);
    EXPECT_EQ(Install("bay"), 1);
    // The download must survive, since there is no folder to move it to.
    EXPECT_TRUE(fs::exists(downloads_ / "bay.dds"));
    std::vector<OrvDamManager::DatasetInfo> list;
    EXPECT_EQ(OrvDamManager::GetDatasetInfoList(list), 0);
    std::vector<OrvDamManager::TileInfo> missing;
    EXPECT_EQ(OrvDamManager::GetMissingTilesInRect(kEverywhere, missing), 0);
    EXPECT_EQ(OrvDamManager::InstallTile(
                  UNI::String(downloads_.path().string()),
                  OrvDamManager::TileInfo{UNI::String("s"), UNI::String("bay"), 0}),
              1);
}

TEST(DamCoverageTest, SavedFlagsAndTimeReadBack) {
    testsupport::TempDir dir;
    Orvane::OrvDdsInfoEx saved;
    saved.time = DateTime(2021, 3, 4, 5, 6, 7, 0);
    // The flags sit at the edges: first and last bit of byte 0, first bit of byte 1, one in the
    // middle and the very last of the 8192.
    for (int j : {0, 7, 8, 4095, 8191}) saved.coverage.Set(j, true);
    const UNI::String path((dir / "cov").string());
    ASSERT_EQ(saved.SaveCoverage(path), 1);
    const std::string bytes = ReadDamFile(dir / "cov");
    // One version byte, 20 characters of time, 4 bytes of count and 8192 / 8 = 1024 bytes of flags
    // make 1049.
    ASSERT_EQ(bytes.size(), 1049u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes.substr(1, 20), "2021-03-04T05:06:07Z");
    // The count 1024 is 0x400, lowest byte first. The length is passed because the text begins
    // with a zero byte, where a plain literal would end.
    EXPECT_EQ(bytes.substr(21, 4), std::string("\x00\x04\x00\x00", 4));
    // Flag 0 is the bit 0x80 and flag 7 the bit 0x01, together 0x81. Flag 8 starts the next byte
    // as 0x80.
    EXPECT_EQ(static_cast<uint8_t>(bytes[25]), 0x81);  // flags 0 and 7, MSB first
    EXPECT_EQ(static_cast<uint8_t>(bytes[26]), 0x80);

    Orvane::OrvDdsInfoEx loaded;
    ASSERT_EQ(loaded.LoadCoverage(path), 1);
    EXPECT_EQ(loaded.time, saved.time);
    // Compares all the flags, so one that was set by mistake is found as well as one that was
    // lost.
    for (int j = 0; j < 8192; ++j) ASSERT_EQ(loaded.coverage.Get(j), saved.coverage.Get(j)) << j;
}

TEST(DamCoverageTest, DamagedFilesLoseNothing) {
    Orvane::OrvDdsInfoEx info;
    const DateTime kept(2020, 1, 1, 0, 0, 0, 0);
    info.time = kept;
    info.coverage.Set(3, true);
    struct Case {
        std::string bytes;
        int result;
    };
    // A 25-byte header and 2000 bytes of flags, more than the 1024 that are kept.
    std::string huge(25 + 2000, '\xFF');
    huge[0] = 0;
    huge.replace(1, 20, "2021-03-04T05:06:07Z");
    // The largest positive 32-bit count, far beyond the bytes at hand. Using it unchecked as a
    // length would read past the buffer.
    huge.replace(21, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    // The first case has the proper size of 1049 bytes, so the version byte alone makes it fail.
    // The second is shorter than the 25-byte header.
    const Case cases[] = {
        {std::string("\x01", 1) + std::string(1048, '\0'), 0},  // another version
        {std::string(10, '\0'), 0},                             // short
        {huge, 1},                                              // count too large: 1024 read
    };
    // The cases run on one object in this order: two refused loads, and then the one that fills in
    // the flags and the time.
    for (const Case& c : cases) {
        EXPECT_EQ(info.LoadCoverageBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                         c.bytes.size()),
                  c.result);
    }
    // Flag 8191 lies in the last of the 1024 bytes, so the oversized count was cut to the full
    // table and not to less.
    for (int j : {0, 8191}) EXPECT_TRUE(info.coverage.Get(j));
    EXPECT_EQ(info.time, DateTime(2021, 3, 4, 5, 6, 7, 0));

    // Text that is not a time leaves the time.
    std::string bad(25 + 1024, '\0');
    // Exactly 20 characters, so the count after it keeps its place.
    bad.replace(1, 20, "not a time at all...");
    bad.replace(21, 4, std::string("\x00\x04\x00\x00", 4));
    // The previous load changed the time, so it is set back to make a change visible.
    info.time = kept;
    EXPECT_EQ(info.LoadCoverageBytes(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()), 1);
    EXPECT_EQ(info.time, kept);
    // The load before had set this flag. It is clear now, so the flags are taken over even when
    // the time text is refused.
    EXPECT_FALSE(info.coverage.Get(0));
}

TEST(DamTimestampTest, TwentyCharactersBothWays) {
    EXPECT_EQ(Orvane::DamTimestampText(DateTime(1999, 12, 31, 23, 59, 58, 0)),
              "1999-12-31T23:59:58Z");
    DateTime t;
    // Only the first 20 of the 24 characters count; what follows the "Z" is ignored.
    EXPECT_TRUE(Orvane::DamParseTimestamp("2001-02-03T04:05:06Zjunk", 24, t));
    EXPECT_EQ(t, DateTime(2001, 2, 3, 4, 5, 6, 0));
    // One character short, without the closing "Z"; the next case has the full length but a space
    // instead of the "T".
    EXPECT_FALSE(Orvane::DamParseTimestamp("2001-02-03T04:05:06", 19, t));
    EXPECT_FALSE(Orvane::DamParseTimestamp("2001-02-03 04:05:06Z", 20, t));
}

}  // namespace
