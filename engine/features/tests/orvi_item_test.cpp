// The map items of the programming interface: identity, archiving, copying,
// comparison, the name order and unique names of the user's items.

#include "engine/features/orvi_item.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/archive/host_archive_value.h"
#include "host/archive/host_archiver.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using host::ArchiveValue;
using namespace std::chrono_literals;

// A fixed instant, so that no test depends on the machine's clock.
const host::Date kMonday = host::Date(std::chrono::seconds(1'700'000'000));

// The archive bytes of one object record assembled by hand, the way an older
// release or another writer may have left it.
std::vector<std::uint8_t> RecordBytes(const std::string& className,
                                      ArchiveValue::Dictionary fields) {
    // The fields go in exactly as given, with no check of their names or types, so a test can
    // build a record that lacks fields or holds the wrong kind of value.
    return host::EncodeArchiveValue(ArchiveValue::FromObject(className, std::move(fields)));
}

// Each call makes a new item with a fresh uuid, because none is set here. Two filled items
// therefore agree in all the fields below and still differ in identity, which the comparison test
// relies on.
std::shared_ptr<OrviItem> FilledItem() {
    auto item = std::make_shared<OrviItem>();
    item->itemName = "Golden Gate 1";
    item->setShortDescription("Green buoy");
    item->geoPoint = {-13627361, 4548021};
    item->elevation = 2.5f;
    item->moreDetail = true;
    item->itemList["photo-1"] = kOrviItemPhoto;
    item->details["colour"] = ArchiveValue::String("green");
    item->details["lights"] = ArchiveValue::FromArray({ArchiveValue::Integer(1)});
    item->creationDate = kMonday;
    // Kept 90 seconds apart from the creation date, so a decoder that fell back to the creation
    // date or swapped the two would be caught.
    item->modDate = kMonday + 90s;
    item->iconImage = host::Image::filled(16, 16, host::Color::rgba(0, 0.5, 0));
    return item;
}

TEST(OrviItem, FreshItemsHaveOwnIdentitiesAndTheSameInstantForBothDates) {
    const OrviItem a;
    const OrviItem b;
    EXPECT_EQ(a.uuid.size(), 36u);
    // Index 14 is the version digit: eight hex digits, a hyphen, four digits and a second hyphen
    // fill indexes 0 to 13.
    EXPECT_EQ(a.uuid[14], '4');  // random (version 4) identities
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_FALSE(a.isEqual(b));
    EXPECT_EQ(a.itemType, kOrviItemPoint);
    // Exact equality needs one clock reading to serve both dates; two separate readings could
    // differ.
    EXPECT_EQ(a.modDate, a.creationDate);
    EXPECT_TRUE(a.itemList.empty());
    EXPECT_TRUE(a.details.empty());
    EXPECT_EQ(OrviItem::initTempItem()->itemType, kOrviItemTemporary);
}

TEST(OrviItem, ShortDescriptionOfThePlainItemIsItsName) {
    OrviItem item;
    item.itemName = "Mile Rock";
    item.setShortDescription("Light");
    // The plain class ignores the stored text when asked for its description, but keeps it, so the
    // setter's value is still there to read back and to archive.
    EXPECT_EQ(item.shortDescription(), "Mile Rock");
    EXPECT_EQ(item.storedShortDescription(), "Light");
}

TEST(OrviItem, ArchiveKeepsEveryArchivedFieldAndDecodesAsKindZero) {
    auto item = FilledItem();
    // A kind other than the default is set before archiving; otherwise the check on the decoded
    // kind below would pass even if the kind were archived.
    item->itemType = kOrviItemBuoy;
    const auto bytes = item->archive();
    ASSERT_FALSE(bytes.empty());
    const auto decoded = OrviItem::fromArchive(bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->isEqual(*item));
    EXPECT_EQ(decoded->compare(*item), 0);
    EXPECT_EQ(decoded->itemType, kOrviItemPoint);  // the kind is the class's to set
    EXPECT_EQ(decoded->storedShortDescription(), "Green buoy");
    EXPECT_TRUE(decoded->moreDetail);
    EXPECT_EQ(decoded->creationDate, kMonday);
    EXPECT_EQ(decoded->modDate, kMonday + 90s);
    ASSERT_NE(decoded->iconImage, nullptr);
    EXPECT_EQ(decoded->iconImage->pixelWidth(), 16);
    // Two decodings of one archive are the same item.
    EXPECT_TRUE(OrviItem::fromArchive(bytes)->isEqual(*decoded));
}

TEST(OrviItem, ArchivedIconIsAPngThatPngcheckAccepts) {
    const auto item = FilledItem();
    host::ArchiveValue root;
    const auto bytes = item->archive();
    ASSERT_EQ(host::DecodeArchiveValue(bytes.data(), bytes.size(), root), host::ArchiveError::None);
    ASSERT_NE(root.AsObject(), nullptr);
    const auto found = root.AsObject()->fields.find("imageData");
    ASSERT_NE(found, root.AsObject()->fields.end());
    const auto* png = found->second.AsData();
    ASSERT_NE(png, nullptr);
    testsupport::TempDir folder;
    const auto path = folder / "icon.png";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before pngcheck opens it; a named stream would need an explicit close. Binary mode
    // keeps the bytes unchanged.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()),
               static_cast<std::streamsize>(png->size()));
    // The test needs pngcheck at this fixed path. The 16x16 looked for in its output is the size
    // of the icon made in FilledItem.
    const auto result = testsupport::RunProgram({"/usr/bin/pngcheck", path.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("16x16"), std::string::npos) << result.output;
}

TEST(OrviItem, RecordsHeldByReferenceStayOutOfTheArchive) {
    auto item = FilledItem();
    item->details[kOrviTCStationDetailsKey] = host::ObjectHandle(std::make_shared<int>(7));
    const auto decoded = OrviItem::fromArchive(item->archive());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->details.count(kOrviTCStationDetailsKey), 0u);
    // Three entries went in; the colour and the lights come back. The entry held by handle is
    // dropped alone, without making the archive fail.
    EXPECT_EQ(decoded->details.size(), 2u);
}

TEST(OrviItem, DecodingFillsWhatTheArchiveLacks) {
    // Only a creation date: a new identity on every decoding, the
    // modification date equal to the creation date, empty links.
    const auto bytes =
        RecordBytes("OrviItem", {{"creationDate", ArchiveValue::Integer(1'700'000'000'000'000)},
                                 {"itemList", ArchiveValue::String("not a dictionary")},
                                 {"details", ArchiveValue::Integer(3)},
                                 {"imageData", ArchiveValue::Data({1, 2, 3})}});
    // The same bytes are decoded twice because the missing uuid is made up at decoding time: the
    // two results must not count as the same item.
    const auto first = OrviItem::fromArchive(bytes);
    const auto second = OrviItem::fromArchive(bytes);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->uuid.size(), 36u);
    EXPECT_FALSE(first->isEqual(*second));
    // The stored integer counts microseconds: 1'700'000'000'000'000 / 1'000'000 gives
    // 1'700'000'000 seconds, which is kMonday.
    EXPECT_EQ(first->creationDate, kMonday);
    EXPECT_EQ(first->modDate, kMonday);
    // A field of the wrong type, or image data that can't be read, is treated like a missing one:
    // it falls back to empty or null and the rest of the record still decodes.
    EXPECT_TRUE(first->itemList.empty());
    EXPECT_TRUE(first->details.empty());
    EXPECT_EQ(first->iconImage, nullptr);
    EXPECT_EQ(first->geoPoint, (OrviMercatorPoint{0, 0}));
}

TEST(OrviItem, DecodingTrimsTheIdentityAndTruncatesPositions) {
    const auto bytes = RecordBytes(
        "OrviItem",
        {{"uuid", ArchiveValue::String("  4f1c-item \n")},
         {"geoPointx", ArchiveValue::Integer(0x100000005LL)},
         {"geoPointy", ArchiveValue::Integer(-20)},
         {"elevation", ArchiveValue::Integer(12)},
         {"itemName", ArchiveValue::Integer(5)},  // wrong type: default
         {"itemList", ArchiveValue::FromDictionary(
                          {{"a", ArchiveValue::Integer(3)}, {"b", ArchiveValue::String("x")}})}});
    const auto item = OrviItem::fromArchive(bytes);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->uuid, "4f1c-item");
    // Only the low 32 bits of a position are kept: 0x100000005 is 2^32 + 5, so x becomes 5, while
    // -20 fits and keeps its sign.
    EXPECT_EQ(item->geoPoint, (OrviMercatorPoint{5, -20}));
    EXPECT_FLOAT_EQ(item->elevation, 12.0f);
    EXPECT_EQ(item->itemName, "");
    // Links are filtered entry by entry: "b" holds a string and is left out, and "a" survives.
    EXPECT_EQ(item->itemList, (std::map<std::string, std::int32_t>{{"a", 3}}));
}

TEST(OrviItem, BytesThatAreNoItemDecodeAsNothing) {
    // Four ways to fail, all answered with null: no bytes, bytes that are no archive, a sound
    // record of another class, and a sound value that is no object record.
    EXPECT_EQ(OrviItem::fromArchive({}), nullptr);
    EXPECT_EQ(OrviItem::fromArchive({1, 2, 3, 4, 5, 6}), nullptr);
    EXPECT_EQ(OrviItem::fromArchive(RecordBytes("SomethingElse", {})), nullptr);
    EXPECT_EQ(OrviItem::fromArchive(host::EncodeArchiveValue(ArchiveValue::String("uuid"))),
              nullptr);
}

TEST(OrviItem, CopyIsTheSameItemWithItsOwnContainers) {
    const auto item = FilledItem();
    const auto copy = item->copy();
    EXPECT_TRUE(copy->isEqual(*item));
    EXPECT_EQ(copy->compare(*item), 0);
    EXPECT_EQ(copy->creationDate, item->creationDate);
    // This compares the pointers, not the pixels: the copy shares the icon, unlike the containers
    // changed below.
    EXPECT_EQ(copy->iconImage, item->iconImage);
    copy->itemList["route-1"] = kOrviItemRoute;
    EXPECT_EQ(item->itemList.size(), 1u);
    EXPECT_NE(copy->compare(*item), 0);
}

TEST(OrviItem, CompareAnswersMinusOneBothWaysForDifferentItems) {
    const auto a = FilledItem();
    const auto b = FilledItem();
    // A result of -1 in both directions means only "different". It gives no order, so compare on
    // plain items can't serve as a sort predicate.
    EXPECT_EQ(a->compare(*b), -1);
    EXPECT_EQ(b->compare(*a), -1);
    // The same identity with another name, position, elevation or details
    // is no longer the same.
    const auto renamed = a->copy();
    renamed->itemName += " (1)";
    const auto moved = a->copy();
    moved->geoPoint.x += 1;
    const auto raised = a->copy();
    raised->elevation += 0.5f;
    const auto recoloured = a->copy();
    recoloured->details["colour"] = ArchiveValue::String("red");
    const auto withRecord = a->copy();
    withRecord->details["record"] = host::ObjectHandle(std::make_shared<int>(1));
    for (const auto& changed : {renamed, moved, raised, recoloured, withRecord}) {
        // The copies keep the uuid of a, and isEqual looks past the changed fields; only compare
        // notices them.
        EXPECT_TRUE(changed->isEqual(*a));
        EXPECT_EQ(changed->compare(*a), -1);
    }
    // Records compare by identity: a copy shares them.
    EXPECT_EQ(withRecord->copy()->compare(*withRecord), 0);
}

TEST(OrviItemApp, CompareToleratesDatesUpToOneWholeSecondApart) {
    struct Case {
        std::chrono::milliseconds createdLater;
        std::chrono::milliseconds modifiedLater;
        int expected;
    };
    // A gap of 1500 ms holds one whole second and is tolerated; 2500 ms holds two and is not. In
    // the last case the dates disagree in direction and the creation date decides.
    const Case kCases[] = {
        {1500ms, 0ms, 0}, {-1500ms, 0ms, 0}, {2500ms, 0ms, 1},   {-2500ms, 0ms, -1},
        {0ms, 1500ms, 0}, {0ms, 2500ms, 1},  {0ms, -2500ms, -1}, {2500ms, -2500ms, 1},
    };
    OrviItemApp base("Anchorage");
    base.creationDate = kMonday;
    base.modDate = kMonday;
    for (const Case& c : kCases) {
        const auto other = std::static_pointer_cast<OrviItemApp>(base.copy());
        // The offset is subtracted from the other item, so a positive one makes base the later of
        // the two and the expected answer 1.
        other->creationDate = kMonday - c.createdLater;
        other->modDate = kMonday - c.modifiedLater;
        EXPECT_EQ(base.compare(*other), c.expected)
            << c.createdLater.count() << " " << c.modifiedLater.count();
    }
    // A plain item is never equal to a user item in this form.
    OrviItem plain;
    // Identity and name are made to match, so neither can be the cause of the -1 below.
    plain.uuid = base.uuid;
    plain.itemName = base.itemName;
    EXPECT_EQ(base.compare(plain), -1);
}

TEST(OrviItemApp, CopyAndArchiveKeepTheClass) {
    OrviItemApp route("Harbour run");
    EXPECT_NE(std::dynamic_pointer_cast<OrviItemApp>(route.copy()), nullptr);
    const auto decoded = OrviItem::fromArchive(route.archive());
    // fromArchive returns a pointer to the base class; the cast shows that the object behind it
    // was built as the archived class.
    ASSERT_NE(std::dynamic_pointer_cast<OrviItemApp>(decoded), nullptr);
    EXPECT_EQ(decoded->compare(route), 0);
    EXPECT_EQ(route.serializeWithFormat(1), &route);
}

TEST(OrviItemApp, NameOrderIsUpperCaseNameThenIdentity) {
    OrviItemApp a("anchorage");
    OrviItemApp b("Buoy");
    // The identities run against the names, so the results show that the name is weighed first.
    // Case matters too: by raw bytes "anchorage" would sort after "Buoy", but in upper case it
    // comes before.
    a.uuid = "b";
    b.uuid = "a";
    EXPECT_EQ(a.compareItem(b), -1);
    EXPECT_EQ(b.compareItem(a), 1);
    OrviItemApp c("ANCHORAGE");
    c.uuid = "A";
    EXPECT_EQ(a.compareItem(c), 1);  // "ANCHORAGE, B" after "ANCHORAGE, A"
    c.uuid = "B";
    // The uuids "b" and "B" differ as strings yet tie, so the identity is also compared in upper
    // case.
    EXPECT_EQ(a.compareItem(c), 0);
}

TEST(OrviItemApp, UniqueNameTakesTheFirstFreeNumber) {
    auto named = [](std::string name) { return std::make_shared<OrviItemApp>(std::move(name)); };
    const OrviItemApp buoy("Buoy");
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    };
    // A number is added only when the bare name is taken, and gaps are filled: with "Buoy", "Buoy
    // (1)" and "Buoy (3)" in the list, the answer is 2, not 4.
    const Case kCases[] = {
        {{}, "Buoy"},           {{"Marker"}, "Buoy"},
        {{"Buoy"}, "Buoy (1)"}, {{"Buoy", "Buoy (1)", "Buoy (3)"}, "Buoy (2)"},
        {{"Buoy (1)"}, "Buoy"},
    };
    for (const Case& c : kCases) {
        std::vector<std::shared_ptr<OrviItem>> list;
        for (const std::string& name : c.names) list.push_back(named(name));
        EXPECT_EQ(OrviItemApp::getNameForItemList(list, buoy), c.expected) << c.expected;
    }
}

TEST(OrviItemAppArticle, ArticlesAreEqualByNumberAlone) {
    const OrviItemAppArticle a(42);
    const OrviItemAppArticle b(42);
    const OrviItemAppArticle c(43);
    EXPECT_EQ(a.itemType, kOrviItemArticle);
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));
    OrviItemApp sameIdentity;
    // Sharing the uuid isn't enough: an article never equals an item of another class, as that has
    // no article number to match.
    sameIdentity.uuid = a.uuid;
    EXPECT_FALSE(a.isEqual(sameIdentity));

    const auto decoded =
        std::dynamic_pointer_cast<OrviItemAppArticle>(OrviItem::fromArchive(a.archive()));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->articleID(), 42);
    // Unlike the buoy kind set by hand on a plain item, this kind survives the round trip, since
    // decoding rebuilds the article class, which sets it.
    EXPECT_EQ(decoded->itemType, kOrviItemArticle);
    EXPECT_TRUE(decoded->isEqual(a));
}

}  // namespace
