#include "engine/products/tm_manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/ufs_fixture.h"

namespace {
namespace map_list_test {

namespace fs = std::filesystem;
using Velmarsh::TileManager::Manifest;

class MapListTest : public testsupport::UfsFixture {
protected:
    void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(MapListTest, ARepeatedLineCountsOnceBesideTheList) {
    WriteFile(data_dir() / "maps" / "A.GMP", "a");
    WriteFile(data_dir() / "maps" / "lsGmps.txt", "A.GMP\n\nA.GMP\nGONE.GMP\n");
    Manifest list;
    ASSERT_TRUE(list.Read(UNI::String("/maps/lsGmps.txt"), true));
    EXPECT_EQ(list.Get(), (std::set<UNI::String>{UNI::String("/maps/A.GMP")}));
    Manifest unchecked;
    ASSERT_TRUE(unchecked.Read(UNI::String("/maps/lsGmps.txt"), false));
    EXPECT_EQ(unchecked.Size(), 2U);
    EXPECT_TRUE(unchecked.Contains(UNI::String("/maps/GONE.GMP")));
}

TEST_F(MapListTest, ABufferKeepsItsNamesAsWritten) {
    const std::string text = "B.GMP\n\n\nA.GMP\nB.GMP";
    Manifest list;
    list.ReadBuffer(text.data(), text.size());
    EXPECT_EQ(list.Get(), (std::set<UNI::String>{UNI::String("A.GMP"), UNI::String("B.GMP")}));
}

TEST_F(MapListTest, ReadingFailsWithoutAPathOrAFile) {
    Manifest list;
    EXPECT_FALSE(list.Read(UNI::String(), false));
    EXPECT_FALSE(list.Read(UNI::String("/maps/none.txt"), false));
    EXPECT_EQ(list.Size(), 0U);
}

TEST_F(MapListTest, WritingReplacesTheWholeFileAndReadsBack) {
    // A longer old list: a write in place would leave its tail behind.
    WriteFile(data_dir() / "maps" / "lsGmps.txt", "OLD_ONE.GMP\nOLD_TWO.GMP\nOLD_THREE.GMP\n");
    const Manifest list(std::set<UNI::String>{UNI::String("B.GMP"), UNI::String("A.GMP")});
    ASSERT_TRUE(list.Write(UNI::String("/maps/lsGmps.txt")));
    EXPECT_EQ(ReadFile(data_dir() / "maps" / "lsGmps.txt"), "A.GMP\nB.GMP\n");
    EXPECT_FALSE(fs::exists(data_dir() / "maps" / "lsGmps.txt_tmp"));
    Manifest back;
    ASSERT_TRUE(back.Read(UNI::String("/maps/lsGmps.txt"), false));
    EXPECT_EQ(back.Get(),
              (std::set<UNI::String>{UNI::String("/maps/A.GMP"), UNI::String("/maps/B.GMP")}));
    EXPECT_FALSE(list.Write(UNI::String()));
}

TEST_F(MapListTest, AFailedWriteLeavesTheOldListWhole) {
    WriteFile(data_dir() / "maps" / "lsGmps.txt", "OLD.GMP\n");
    // The temporary file's place is taken by a folder: the write cannot start.
    fs::create_directories(data_dir() / "maps" / "lsGmps.txt_tmp" / "x");
    const Manifest list(std::set<UNI::String>{UNI::String("NEW.GMP")});
    EXPECT_FALSE(list.Write(UNI::String("/maps/lsGmps.txt")));
    EXPECT_EQ(ReadFile(data_dir() / "maps" / "lsGmps.txt"), "OLD.GMP\n");
}

}  // namespace map_list_test
}  // namespace
