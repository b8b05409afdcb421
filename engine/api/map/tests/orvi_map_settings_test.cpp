/*
 * Checks what OrviMapSettings stores, compares and restores. Most tests change a fresh instance
 * and use compare as the measure, where 0 means no difference that it looks at. The round trips go
 * through JSON text and through the host archiver, and the restored object is compared with the
 * one that was written. As compare passes over range names and the top-down index, those are
 * checked by their own expectations. The archive tests register the archive classes before they
 * decode.
 */
#include <gtest/gtest.h>

#include "engine/api/map/orvi_map_settings.h"
#include "host/archive/host_archiver.h"

namespace {

// A value outside the accepted set is replaced by one fixed value for that setting, not by the
// nearest one: map mode 5 becomes 0, and density -1 becomes 3. The last pair stores unit 3
// unchanged, which shows that the setter does not simply force 1.
TEST(OrviMapSettingsTest, EnumerationsAreNormalised) {
    OrviMapSettings s;
    s.setCurrentDepthUnit(0);
    EXPECT_EQ(s.currentDepthUnit(), 1);
    s.setPresentationType(0);
    EXPECT_EQ(s.presentationType(), 2);
    s.setMapMode(5);
    EXPECT_EQ(s.mapMode(), 0);
    s.setDepthContoursDensity(-1);
    EXPECT_EQ(s.depthContoursDensity(), 3);
    s.setMapOverlayMode(2);
    EXPECT_EQ(s.mapOverlayMode(), 0);
    s.setCurrentDepthUnit(3);
    EXPECT_EQ(s.currentDepthUnit(), 3);
}

// Each change must move its setting off the default, otherwise compare would return 0 and the case
// would fail. Apart from the depth unit, the whole mask is matched, so an extra bit fails as well
// as a missing one.
TEST(OrviMapSettingsTest, DifferenceMask) {
    const OrviMapSettings fresh;
    EXPECT_EQ(fresh.compare(OrviMapSettings()), 0);

    struct Case {
        const char* name;
        void (*change)(OrviMapSettings&);
        std::int32_t mask;
    };
    const Case cases[] = {
        {"easy view", [](OrviMapSettings& s) { s.setEasyViewEnabled(true); }, 0x8},
        {"map mode", [](OrviMapSettings& s) { s.setMapMode(1); }, 0x2000},
        {"depth unit", [](OrviMapSettings& s) { s.setCurrentDepthUnit(1); },
         OrviMapSettings::kChangedDepthUnit},
        {"seabed", [](OrviMapSettings& s) { s.setSeabedAreaEnabled(true); }, 0x200},
        {"presentation", [](OrviMapSettings& s) { s.setPresentationType(1); }, 0x8000},
        {"top-down index is not compared",
         [](OrviMapSettings& s) { s.setTopdownIndex(s.topdownIndex() == 0 ? 1 : 0); }, 0},
        {"a range",
         [](OrviMapSettings& s) {
             OrviFishingRange r;
             r.upper = 10;
             s.setFishingRanges({r});
         },
         0x800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps the bits apart: with a shared one, map mode would
        // report 0x2008, still holding the 0x8 of easy view.
        OrviMapSettings changed;
        c.change(changed);
        // The depth unit change re-expresses depths, which then compare
        // differently too; only the named bit is asked for there.
        if (c.mask == OrviMapSettings::kChangedDepthUnit) {
            EXPECT_TRUE(fresh.compare(changed) & c.mask);
        } else {
            EXPECT_EQ(fresh.compare(changed), c.mask);
        }
    }
}

TEST(OrviMapSettingsTest, RangeNamesAreNotCompared) {
    OrviMapSettings a;
    OrviMapSettings b;
    OrviFishingRange r;
    r.upper = 10;
    r.name = "one";
    a.setFishingRanges({r});
    // The braces copied the range into the first settings, so renaming it here changes only what
    // the second one receives.
    r.name = "two";
    b.setFishingRanges({r});
    EXPECT_EQ(a.compare(b), 0);
    ASSERT_EQ(b.fishingRanges().size(), 1u);
    EXPECT_EQ(b.fishingRanges()[0].name, "two");
}

TEST(OrviMapSettingsTest, JsonRoundTrip) {
    OrviMapSettings s;
    s.setEasyViewEnabled(true);
    s.setSeabedAreaEnabled(true);
    OrviFishingRange r;
    r.lower = 2;
    r.upper = 12;
    r.name = "Bank";
    s.setFishingRanges({r});
    const std::optional<std::string> text = s.encodedString();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->back(), '\n');
    for (const char* key : {"\"version\":1", "\"valid\":true", "\"current_depth_unit\"",
                            "\"multi_depth_shading_ranges\"", "\"topdown_index\""}) {
        EXPECT_NE(text->find(key), std::string::npos) << key;
    }
    const OrviMapSettings back = OrviMapSettings::initWithEncodedString(*text);
    EXPECT_EQ(back.compare(s), 0);
    EXPECT_EQ(back.fishingRanges()[0].name, "Bank");
}

// Easy view is switched on because it is off by default: after decoding, true means the text was
// taken and false means it was refused.
TEST(OrviMapSettingsTest, RefusedTextLeavesTheDefaults) {
    OrviMapSettings s;
    s.setEasyViewEnabled(true);
    std::string text = *s.encodedString();
    // An older text written in metres and not marked valid is refused.
    const auto erase = [&text](const std::string& member) {
        // Stops a missing member from reaching erase, which throws when given npos as a position.
        const std::size_t at = text.find(member);
        ASSERT_NE(at, std::string::npos);
        text.erase(at, member.size());
    };
    // The comma goes with the member, so the remaining text is still well-formed JSON.
    erase("\"valid\":true,");
    const std::size_t unit = text.find("\"current_depth_unit\":2");
    ASSERT_NE(unit, std::string::npos);
    std::string metres = text;
    // 22 is the length of the searched member, quotes, colon and digit included. The copy was made
    // after the erase, so the two texts differ only in their unit.
    metres.replace(unit, 22, "\"current_depth_unit\":1");
    EXPECT_FALSE(OrviMapSettings::initWithEncodedString(metres).easyViewEnabled());
    // The same text in feet is accepted.
    EXPECT_TRUE(OrviMapSettings::initWithEncodedString(text).easyViewEnabled());
    EXPECT_EQ(OrviMapSettings::initWithEncodedString("not json").compare(OrviMapSettings()), 0);
}

TEST(OrviMapSettingsTest, ArchiveRoundTripLeavesTheTopdownIndex) {
    OrviMapSettings::RegisterArchiveClasses();
    OrviMapSettings s;
    s.setEasyViewEnabled(true);
    s.setCurrentDepthUnit(1);
    s.setPoolWaterLevel(3);
    s.setMapMode(1);
    OrviFishingRange r;
    r.lower = 1;
    r.upper = 5;
    r.colorIndex = 2;
    r.name = "Shelf";
    s.setFishingRanges({r});
    host::Archiver archiver;
    const auto bytes = archiver.ArchiveObject(s);
    ASSERT_FALSE(bytes.empty());
    host::Unarchiver unarchiver;
    ASSERT_EQ(unarchiver.Load(bytes), host::ArchiveError::None);
    const auto back = unarchiver.DecodeRootObject<OrviMapSettings>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->compare(s), 0);
    EXPECT_EQ(back->topdownIndex(), 0u);
    ASSERT_EQ(back->fishingRanges().size(), 1u);
    EXPECT_EQ(back->fishingRanges()[0].name, "Shelf");
    EXPECT_EQ(back->currentDepthUnit(), 1);
}

// A record whose keys hold values of another type is refused, not half read.
class WrongTypes : public host::Archivable {
public:
    // Borrows the class name of the settings, so the unarchiver hands this record to the
    // OrviMapSettings decoder.
    std::string ArchiveClassName() const override { return OrviMapSettings::kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override {
        encoder.EncodeString("kMS_DepthUnit", "metres");
    }
};

TEST(OrviMapSettingsTest, ArchiveOfWrongTypesIsRefused) {
    OrviMapSettings::RegisterArchiveClasses();
    host::Archiver archiver;
    const auto bytes = archiver.ArchiveObject(WrongTypes());
    host::Unarchiver unarchiver;
    // Loading succeeds because the archive itself is well formed; the refusal comes only when the
    // root object is decoded.
    ASSERT_EQ(unarchiver.Load(bytes), host::ArchiveError::None);
    EXPECT_FALSE(unarchiver.DecodeRootObject<OrviMapSettings>());
}

TEST(OrviMapSettingsTest, PreviewColoursFromThePalette) {
    const std::vector<std::uint32_t> palette = {0xFF112233u, 0xFF445566u};
    // Index 2 is a colour of the drawing palette but lies beyond this one.
    for (std::uint32_t index : {1u, 2u}) {
        SCOPED_TRACE(index);
        OrviMapSettings s;
        OrviFishingRange range;
        range.upper = 5;
        range.colorIndex = index;
        s.setFishingRanges({range});
        const auto previews = s.fishingRangesPreview(palette);
        ASSERT_EQ(previews.size(), 1u);
        if (index < palette.size()) {
            EXPECT_EQ(previews[0].color, palette[index]);
        } else {
            // With two entries the last valid index is 1, so index 2 still yields a preview, but
            // one without a colour.
            EXPECT_FALSE(previews[0].color.has_value());
        }
    }
}

}  // namespace
