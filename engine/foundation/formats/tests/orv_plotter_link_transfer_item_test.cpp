/*
 * Checks how a file's path, type and version are packed into a transfer name, unpacked from one,
 * and used to sort a transfer list. A name travels as file name, type number and version joined by
 * "@@", so only the last part of the path survives the trip. Decoding is the strict side: the
 * table feeds it damaged and hostile names and expects an item still in its default state. The
 * remaining tests cover the version as seconds since 1 January 2010, the fixed card folders, and
 * the sort order for items and for raw names.
 */
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"

#include <gtest/gtest.h>

#include "engine/foundation/utl_date_time.h"

namespace {

using Item = Orvane::OrvPlotterLinkTransferItem;
using Velmarsh::UTL::DateTime;

// Turns the engine string into a std::string so that comparisons look at the characters and a
// failed check prints readable text.
std::string S(const UNI::String& s) { return s.cString(); }

TEST(TransferItem, DefaultsAndAccessors) {
    const Item none;
    EXPECT_EQ("", S(none.GetLocalPath()));
    EXPECT_EQ(0u, none.GetVersion());
    EXPECT_EQ(Item::kNone, none.GetType());

    // The version may be given as text or as a number. 4000000000 does not fit a signed 32-bit
    // integer, so it has to come back unchanged rather than negative.
    const Item fromText(Item::kRegion, UNI::String("/data/r.rgn"), UNI::String("4000000000"));
    EXPECT_EQ("4000000000", S(fromText.GetVersionStr()));
    const Item fromNumber(Item::kChartTile, UNI::String("/x/0123.qz2"), 123456789u);
    EXPECT_EQ("123456789", S(fromNumber.GetVersionStr()));
}

TEST(TransferItem, TransferNamesFromFileNameTypeAndVersion) {
    // The folders are dropped and the type is written as its number: kChartTile gives 5, so
    // "/sd/tiles/0123.qz2" with version 123456789 becomes "0123.qz2@@5@@123456789".
    EXPECT_EQ("0123.qz2@@5@@123456789",
              S(Item::GenerateTrasferName(
                  Item(Item::kChartTile, UNI::String("/sd/tiles/0123.qz2"), 123456789u))));
    EXPECT_EQ(
        "Route 1.gpx@@14@@0",
        S(Item::GenerateTrasferName(Item(Item::kRouteGpx, UNI::String("/tmp/Route 1.gpx"), 0u))));
}

TEST(TransferItem, DecodeTable) {
    struct Case {
        const char* name;
        bool ok;
        const char* path;
        int type;
        uint32_t version;
    };
    // A name needs exactly three non-empty pieces after splitting at "@@", hence "a.gpx@@@@14@@0"
    // passes while two or four pieces fail. The last two must be plain decimal numbers, so a sign
    // or trailing letters refuse the whole name.
    const Case kCases[] = {
        {"Route 1.gpx@@14@@0", true, "Route 1.gpx", 14, 0},
        {"a.gpx@@@@14@@0", true, "a.gpx", 14, 0},  // empty pieces dropped
        {"0123.qz2@@5@@4294967295", true, "0123.qz2", 5,
         4294967295u},  // versions past 2078 survive
        {"a.gpx@@14", false, "", 0, 0},
        {"a@@1@@2@@3", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"../etc/passwd@@5@@1", false, "", 0, 0},  // names from a card never leave its folder
        {"dir/x.qz2@@5@@1", false, "", 0, 0},
        {"dir\\x.qz2@@5@@1", false, "", 0, 0},
        {"..@@5@@1", false, "", 0, 0},
        {"x.qz2@@5@@4294967296", false, "", 0, 0},  // beyond 32 bits
        {"x.qz2@@-5@@1", false, "", 0, 0},
        {"x.qz2@@5@@12abc", false, "", 0, 0},
    };
    for (const Case& c : kCases) {
        // A new item for each row keeps an accepted name from hiding a refused one that failed to
        // leave the defaults alone.
        Item item;
        EXPECT_EQ(c.ok, Item::DecodeTransferName(UNI::String(c.name), item)) << c.name;
        if (!c.ok) {
            EXPECT_EQ(Item::kNone, item.GetType()) << c.name;
        }
        EXPECT_EQ(c.path, S(item.GetLocalPath())) << c.name;
        EXPECT_EQ(c.type, item.GetType()) << c.name;
        EXPECT_EQ(c.version, item.GetVersion()) << c.name;
    }
}

TEST(TransferItem, NamesWithNulBytesAreRefused) {
    Item item;
    // The explicit length of 14 carries the whole literal, including the NUL after the first
    // letter. Without it the text would end at "a" and be refused merely for having too few
    // pieces.
    EXPECT_FALSE(Item::DecodeTransferName(UNI::String("a\0b.gpx@@14@@0", 14), item));
    EXPECT_EQ("", S(item.GetLocalPath()));
}

TEST(TransferItem, GeneratedNamesDecodeBack) {
    // The version lies above 2147483647, so the round trip also covers the upper half of the
    // unsigned range.
    const Item original(Item::kBasemapTile, UNI::String("/maps/basemap 7.qz4"), 3000000000u);
    Item back;
    ASSERT_TRUE(Item::DecodeTransferName(Item::GenerateTrasferName(original), back));
    // The folder "/maps/" is not part of the name and cannot be recovered, which is why the path
    // differs from the original.
    EXPECT_EQ("basemap 7.qz4", S(back.GetLocalPath()));
    EXPECT_EQ(original.GetType(), back.GetType());
    EXPECT_EQ(original.GetVersion(), back.GetVersion());
}

TEST(TransferItem, VersionsAndDates) {
    // The three-number DateTime takes day, month, year. One day after the epoch is 24 * 3600 =
    // 86400 seconds.
    EXPECT_EQ(0u, Item::GetVersionFromDate(DateTime(1, 1, 2010)));
    EXPECT_EQ(86400u, Item::GetVersionFromDate(DateTime(2, 1, 2010)));
    EXPECT_EQ(DateTime(2, 1, 2010), Item::GetDateFromVersion(86400));
    // Before 2010 there is no version: held to 0 rather than wrapping to 2146.
    EXPECT_EQ(0u, Item::GetVersionFromDate(DateTime(31, 12, 2009)));
    // Past 2078 the signed reading went negative; the round trip holds.
    const DateTime late(2090, 6, 1, 12, 0, 0, 0);
    // From the start of 2010 to noon on 1 June 2090 is about 2.54 billion seconds, above 2^31 =
    // 2147483648 but still within 32 bits.
    const uint32_t v = Item::GetVersionFromDate(late);
    EXPECT_GT(v, 2147483648u);
    EXPECT_EQ(late, Item::GetDateFromVersion(v));
    // The largest version lies beyond the engine's last date: held there, no throw.
    EXPECT_NO_THROW(Item::GetDateFromVersion(4294967295u));
    unsigned d, m, y;
    Item::GetDateFromVersion(4294967295u).GetDate(d, m, y);
    EXPECT_GE(y, 2100u);
}

TEST(TransferItem, CardFolders) {
    EXPECT_EQ("Orvane/", S(Item::GetOrvaneFolder()));
    EXPECT_EQ("Orvane/Charts/", S(Item::GetChartsPath()));
    EXPECT_EQ("Orvane/Tiles/mobileLink/", S(Item::GetRootFolder()));
    EXPECT_EQ("Archive/", S(Item::GetArchiveFolder()));
    EXPECT_EQ("Routes/", S(Item::GetArchiveRouteFolder()));
    EXPECT_EQ("Markers/", S(Item::GetArchiveMarkersFolder()));
    // The path is divided around "mobileLink/": the root is what stands before it, and the dataset
    // folder is what follows it up to the file name, here "T32/".
    EXPECT_EQ(
        "/card/Orvane/Tiles/",
        S(Item::GetDatasetRootFolder(UNI::String("/card/Orvane/Tiles/mobileLink/T32/a.qz2"))));
    EXPECT_EQ("T32/",
              S(Item::GetDatasetFolder(UNI::String("/card/Orvane/Tiles/mobileLink/T32/a.qz2"))));
}

TEST(TransferItem, SortItemsInTransferOrderStably) {
    // The tile "b" is added before "a" yet must come out after it, because their types differ in
    // rank. The two marker files share a type and keep the order in which they were added.
    Orvane::OrvList<Item> items;
    items.push_back(Item(Item::kMarkerGpx, UNI::String("m1"), 1u));
    items.push_back(Item(Item::kPreferredRoutes, UNI::String("p"), 2u));
    items.push_back(Item(Item::kChartTile, UNI::String("b"), 3u));
    items.push_back(Item(Item::kUgcTile, UNI::String("a"), 4u));
    items.push_back(Item(Item::kRegion, UNI::String("r"), 5u));
    items.push_back(Item(Item::kMarkerGpx, UNI::String("m2"), 6u));
    Item::SortItems(items);
    std::vector<std::string> order;
    for (const Item& i : items) order.push_back(S(i.GetLocalPath()));
    EXPECT_EQ((std::vector<std::string>{"p", "r", "a", "b", "m1", "m2"}), order);
}

TEST(TransferItem, UndecodableNamesSortAfterPreferredRoutes) {
    // Rank is not the type number: 18 comes first, then 3, then 15. A name that cannot be decoded
    // still gets a fixed place, so sorting neither drops it nor fails.
    std::vector<UNI::String> names = {UNI::String("x.gpx@@15@@1"), UNI::String("garbage"),
                                      UNI::String("p.dat@@18@@1"), UNI::String("r.rgn@@3@@1")};
    Item::SortNames(names);
    ASSERT_EQ(4u, names.size());
    EXPECT_EQ("p.dat@@18@@1", S(names[0]));
    EXPECT_EQ("garbage", S(names[1]));
    EXPECT_EQ("r.rgn@@3@@1", S(names[2]));
    EXPECT_EQ("x.gpx@@15@@1", S(names[3]));
}

}  // namespace
