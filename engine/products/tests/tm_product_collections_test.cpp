#include "engine/products/tm_product_collections.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "engine/products/tm_file_type.h"
#include "engine/products/tm_image_map.h"
#include "tests/support/ufs_fixture.h"

namespace {

using Velmarsh::TileManager::Internal::FileType;
using Velmarsh::TileManager::Internal::GetFileType;
using namespace Velmarsh::TileManager::Internal::ProductList;

std::vector<std::string> Texts(const std::vector<UNI::String>& texts) {
    std::vector<std::string> out;
    for (const UNI::String& t : texts) out.emplace_back(t.cString());
    return out;
}

TEST(CopyrightCollection, UnitSeparatedTextsReadSecondPartFirst) {
    struct Case {
        const char* text;
        const char* formatted;
    };
    const Case kCases[] = {
        {"Maps\x1F(c) 2024 Office", "(c) 2024 Office, Maps"},
        {"A\x1F"
         "B\x1F"
         "C",
         "B, A"},
        {"Plain", "Plain"},
        {"Trailing\x1F", "Trailing"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        EXPECT_STREQ(CopyrightCollection::FormatCopyright(UNI::String(c.text)).cString(),
                     c.formatted)
            << c.text;
    }
}

TEST(CopyrightCollection, ATextAndItsFormattedFormAreOneCopyright) {
    CopyrightCollection collection;
    const std::set<int32_t> first =
        collection.InsertItems({UNI::String("Maps\x1F"
                                            "Office")});
    const std::set<int32_t> second = collection.InsertItems({UNI::String("Office, Maps")});
    EXPECT_EQ(first, second);
    EXPECT_EQ(collection.Size(), 1U);
    const std::set<int32_t> more =
        collection.InsertItems({UNI::String("Zeta"), UNI::String("Alpha")});
    EXPECT_EQ(more, (std::set<int32_t>{1, 2}));
    EXPECT_EQ(collection.Size(), 3U);
}

TEST(ProductInfo, TheMinorVersionIsHundredths) {
    EXPECT_FLOAT_EQ(ProductInfo(1, UNI::String("L"), 3, 25).GetVersion(), 3.25f);
    EXPECT_FLOAT_EQ(ProductInfo(1, UNI::String("L"), 11, 5).GetVersion(), 11.05f);
    EXPECT_FLOAT_EQ(ProductInfo(1, UNI::String("L"), 11, 150).GetVersion(), 12.5f);
    EXPECT_FLOAT_EQ(ProductInfo(1, UNI::String("L"), 255, 255).GetVersion(), 257.55f);
    EXPECT_TRUE(ProductInfo(1, UNI::String("L"), 1, 2) == ProductInfo(9, UNI::String("L"), 1, 2));
    EXPECT_TRUE(ProductInfo(1, UNI::String("A"), 9, 9) < ProductInfo(1, UNI::String("B"), 0, 0));
}

TEST(FileType, OnlyTheLastCharacterCounts) {
    struct Case {
        const char* name;
        FileType type;
    };
    const Case kCases[] = {
        {"T1.GMP", FileType::Gmp},        {"map.gmp", FileType::Gmp}, {"x.img", FileType::Daz},
        {"P1.SRPD", FileType::SignedRpd}, {"C1.MAR", FileType::Mar},  {"N1.G1", FileType::G1},
        {"T1.DAZ", FileType::Daz},        {"t1.daz", FileType::Daz},  {"", FileType::Unknown},
        {"notes.txt", FileType::Unknown},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(GetFileType(UNI::String(c.name)), c.type) << c.name;
    }
}

TEST(ProductInfoIdSet, NoIdAndEmptyKeysGroupNothing) {
    ProductInfoCollection products;
    products.InsertId(0xFFFFFFFFU, false, UNI::String());
    products.InsertId(3, true, UNI::String());
    Storage closed("/never-opened.db");
    // Nothing loaded, a key never seen: the storage's (empty) answer.
    EXPECT_TRUE(products.GetPartialProductBasedLabels(closed, UNI::String("/vol")).empty());
    EXPECT_TRUE(products.GetFullProductBasedLabels(closed).empty());
}

class ProductStorage : public testsupport::UfsFixture {
protected:
    void BeforeUnmount() override { storage.Close(); }

    std::string Shell(const std::string& sql) {
        const std::string command =
            "sqlite3 '" + (data_dir() / "mpl.db").string() + "' \"" + sql + "\" 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return "popen failed";
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
        return out;
    }

    Storage storage{"/mpl.db"};
};

TEST_F(ProductStorage, CopyrightsAndLabelsAreWrittenAndReadBack) {
    storage.Init();
    ASSERT_TRUE(storage.IsOpen());
    CopyrightCollection copyrights;
    const std::set<int32_t> ids =
        copyrights.InsertItems({UNI::String("Charts\x1F(c) Office"), UNI::String("Zeta Survey")});
    copyrights.InsertIds({*ids.begin()}, true);
    copyrights.InsertIds({*ids.rbegin()}, false);
    ASSERT_TRUE(copyrights.SaveCopyrightCollection(storage));

    ProductInfoCollection products;
    Velmarsh::Mdb::VolumeLabelInfo a;
    a.index = 4;
    a.label = UNI::String("Coast 2024");
    a.version_major = 11;
    a.version_minor = 5;
    Velmarsh::Mdb::VolumeLabelInfo b;
    b.index = 7;
    b.label = UNI::String("Lakes");
    b.version_major = 3;
    b.version_minor = 250;
    const auto byDisk = products.InsertProductInfos({a, b});
    ASSERT_EQ(byDisk.size(), 2U);
    products.InsertId(byDisk.at(4), false, UNI::String());
    products.InsertId(byDisk.at(7), true, UNI::String("/card"));
    ASSERT_TRUE(products.SaveProductInfoCollection(storage));

    // The database is held exclusively while open. Texts are stored with
    // their zero byte.
    storage.Close();
    EXPECT_EQ(Shell("PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(Shell("SELECT uid, hex(copyright_text) FROM copyrights ORDER BY uid;"),
              "0|286329204F66666963652C2043686172747300\n1|5A6574612053757276657900\n");
    EXPECT_EQ(Shell("SELECT uid, major_version, minor_version, hex(volume_label) FROM vol_lbls "
                    "ORDER BY uid;"),
              "0|11|5|436F617374203230323400\n1|3|250|4C616B657300\n");
    storage.Init();

    // Before anything is loaded the texts come from the storage.
    EXPECT_EQ(Texts(storage.LoadCopyrightStrings({1, 0, 9})),
              (std::vector<std::string>{"(c) Office, Charts", "Zeta Survey"}));
    EXPECT_FLOAT_EQ(storage.LoadProductInfoVersion(0), 11.05f);
    EXPECT_FLOAT_EQ(storage.LoadProductInfoVersion(1), 5.5f);
    EXPECT_EQ(storage.LoadProductInfoVersion(5), 0.0f);

    CopyrightCollection fresh;
    fresh.InsertIds({0, 1}, true);
    EXPECT_EQ(Texts(fresh.GetBuiltInCopyrights(storage)),
              (std::vector<std::string>{"(c) Office, Charts", "Zeta Survey"}));
    ASSERT_TRUE(fresh.LoadCopyrightCollection(storage));
    EXPECT_EQ(fresh.Size(), 2U);
    // A new text after loading takes the next id.
    EXPECT_EQ(fresh.InsertItems({UNI::String("New")}), std::set<int32_t>{2});

    ProductInfoCollection loaded;
    EXPECT_FLOAT_EQ(loaded.GetProductInfoVersion(0, storage), 11.05f);
    ASSERT_TRUE(loaded.LoadProductInfoCollection(storage));
    loaded.InsertId(0, false, UNI::String());
    loaded.InsertId(1, true, UNI::String("/card"));
    EXPECT_EQ(Texts(loaded.GetFullProductBasedLabels(storage)),
              std::vector<std::string>{"Coast 2024"});
    EXPECT_EQ(Texts(loaded.GetPartialProductBasedLabels(storage, UNI::String("/card"))),
              std::vector<std::string>{"Lakes"});
    EXPECT_FLOAT_EQ(loaded.GetProductInfoVersion(1, storage), 5.5f);
}

// The rows as the sqlite3 shell reads them: the blobs in hexadecimal, each
// text ending in its zero byte.
TEST_F(ProductStorage, TheImageMapSavesOneRowPerImageWithoutAStorageFlag) {
    using Velmarsh::TileManager::Internal::Image;
    using Velmarsh::TileManager::Internal::ImageMap;
    storage.Init();
    ASSERT_TRUE(storage.IsOpen());
    const auto make = [](uint16_t disk, int64_t key, std::string part,
                         std::set<std::string> replaced, bool flag1, bool flag2) {
        Image::Record record;
        record.diskId = disk;
        record.imageKey = key;
        record.mpsIndex = static_cast<uint16_t>(disk + 100);
        record.partNumber = std::move(part);
        record.replacementPartNumbers = std::move(replaced);
        record.storageFlag1 = flag1;
        record.storageFlag2 = flag2;
        return std::make_shared<Image>(record, false);
    };
    ImageMap map;
    map.AddImage(make(1, -5, "AB", {}, false, false));
    map.AddImage(make(2, 4000000000LL, "U2", {"Z9", "A1"}, false, false));
    map.AddImage(make(3, 7, "F1", {}, true, false));
    map.AddImage(make(4, 8, "F2", {}, false, true));
    ASSERT_TRUE(map.SaveImageMap(storage));
    storage.Close();
    EXPECT_EQ(Shell("PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(Shell("SELECT imgkey, mps_idx, quote(replace_part_list), quote(part_num) FROM "
                    "map_products ORDER BY imgkey;"),
              "-5|101|NULL|X'414200'\n4000000000|102|X'4131005A3900'|X'553200'\n");
    EXPECT_FALSE(map.SaveImageMap(storage));
}

TEST_F(ProductStorage, AClosedStorageReportsFailure) {
    std::set<Copyright> copyrights;
    EXPECT_FALSE(storage.LoadCopyrights(copyrights));
    EXPECT_FALSE(storage.SaveCopyrights({Copyright(UNI::String("x"), 1)}));
    EXPECT_TRUE(storage.LoadCopyrightStrings({1}).empty());
    EXPECT_EQ(storage.LoadProductInfoVersion(1), 0.0f);
}

}  // namespace
