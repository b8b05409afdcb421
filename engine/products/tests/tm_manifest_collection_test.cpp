#include "engine/products/tm_manifest_collection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/products/tests/support/tm_sqlite_shell.h"
#include "engine/products/tm_disk_info_collection.h"
#include "tests/support/ufs_fixture.h"

namespace {

using Velmarsh::TileManager::Internal::ProductList::ManifestCollection;

class ManifestCollectionTest : public testsupport::UfsFixture {
protected:
    void BeforeUnmount() override { manifests.Clear(); }

    ManifestCollection manifests;
};

TEST_F(ManifestCollectionTest, AddingMarksActiveAndTellsWhetherItWasNewOrInactive) {
    const UNI::String path("/charts/Keldra/manifest.db");
    EXPECT_TRUE(manifests.AddManifest(path));
    EXPECT_FALSE(manifests.AddManifest(path));
    EXPECT_EQ(manifests.Size(), 1U);
    EXPECT_TRUE(manifests.DeactivateManifest(path, true));
    EXPECT_FALSE(manifests.DeactivateManifest(path, true));
    EXPECT_EQ(manifests.GetManifest(path, false), nullptr);
    EXPECT_NE(manifests.GetManifest(path, true), nullptr);
    EXPECT_TRUE(manifests.AddManifest(path));
    EXPECT_NE(manifests.GetManifest(path, false), nullptr);
    EXPECT_EQ(manifests.Size(), 1U);
    EXPECT_FALSE(manifests.DeactivateManifest(UNI::String("/nowhere/manifest.db"), true));
}

TEST_F(ManifestCollectionTest, APrefixDeactivatesWhateverTheLetterCaseAnExactPathDoesNot) {
    manifests.AddManifest(UNI::String("/Card/Keldra/A/manifest.db"));
    manifests.AddManifest(UNI::String("/Card/Keldra/B/manifest.db"));
    manifests.AddManifest(UNI::String("/Other/manifest.db"));
    EXPECT_FALSE(manifests.DeactivateManifest(UNI::String("/card/keldra/a/manifest.db"), true));
    EXPECT_NE(manifests.GetManifest(UNI::String("/Card/Keldra/A/manifest.db"), false), nullptr);
    EXPECT_TRUE(manifests.DeactivateManifest(UNI::String("/card/KELDRA"), false));
    EXPECT_EQ(manifests.GetManifest(UNI::String("/Card/Keldra/A/manifest.db"), false), nullptr);
    EXPECT_EQ(manifests.GetManifest(UNI::String("/Card/Keldra/B/manifest.db"), false), nullptr);
    EXPECT_NE(manifests.GetManifest(UNI::String("/Other/manifest.db"), false), nullptr);
    EXPECT_FALSE(manifests.DeactivateManifest(UNI::String("/card"), false));
}

TEST_F(ManifestCollectionTest, AFileWithoutAnEntryIsNotTakenOver) {
    std::filesystem::create_directories(data_dir() / "found");
    std::ofstream(data_dir() / "found" / "manifest.db") << "not ours";
    bool created = true;
    EXPECT_EQ(manifests.GetOrCreateManifest(UNI::String("/found/manifest.db"), true, created),
              nullptr);
    EXPECT_FALSE(created);
    EXPECT_EQ(manifests.Size(), 0U);
    std::ifstream in(data_dir() / "found" / "manifest.db");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not ours");
}

TEST_F(ManifestCollectionTest, AMissingManifestIsCreatedRegisteredAndCounted) {
    const UNI::String path("/tiles/Keldra/manifest.db");
    bool created = false;
    const auto manifest = manifests.GetOrCreateManifest(path, false, created);
    ASSERT_NE(manifest, nullptr);
    EXPECT_TRUE(created);
    EXPECT_TRUE(manifest->mIsActive);
    EXPECT_EQ(manifests.GetOrCreateManifest(path, false, created), manifest);
    EXPECT_FALSE(created);
    // The writer holds the file until it closes it.
    manifest->Close();
    const auto file = data_dir() / "tiles" / "Keldra" / "manifest.db";
    EXPECT_EQ(tmtest::SqliteShell(file, "PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(tmtest::SqliteShell(
                  file,
                  "INSERT INTO map_tiles VALUES (1, 'A.GMP', 1, 10, 'x', 'Keldra', 0, 32768, 1, "
                  "0); INSERT INTO map_tiles VALUES (2, 'B.GMP', 1, 10, 'y', 'Keldra', 0, 32768, "
                  "1, 0); SELECT COUNT(*) FROM map_tiles;"),
              "2\n");
    manifests.AddManifest(UNI::String("/tiles/Empty/manifest.db"));  // no file: counts 0
    EXPECT_EQ(manifests.GetManifestMapCount(), 2U);
    // Map tiles give no disk entry; only product descriptions do.
    Velmarsh::TileManager::Internal::DiskInfoCollection disks;
    manifests.ProcessManifests(disks);
    EXPECT_TRUE(disks.GetEntries().empty());
    manifests.DeactivateManifest(path, true);
    EXPECT_EQ(manifests.GetManifestMapCount(), 0U);
    manifests.Clear();
    EXPECT_EQ(manifests.Size(), 0U);
}

}  // namespace
