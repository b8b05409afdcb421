// The merging containers of a punctual-data collection: lights by exact
// position, annotation texts by position, line (dy) and place in the line
// (dx).

#include "engine/draw/orv_punctual_containers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvane;

namespace {

// Lights differ only in their icon, which is how the tests recognise them in the sorted output.
SPunctualItem Light(int icon) {
    SPunctualItem item;
    item.kind = 71;
    item.iconTable = 52;
    item.icon = icon;
    return item;
}

SPunctualItem Text(const char* text, int dx, int dy, uint32_t feature = 1) {
    SPunctualItem item;
    item.kind = 17;
    item.featureOffset = feature;
    item.dx = dx;
    item.dy = dy;
    item.iconTable = 2;
    item.icon = 5;
    item.text = UNI::String(text);
    return item;
}

TEST(OrvLightsContainer, LightsAtOnePositionBecomeOneRecordStrongestFirst) {
    OrvLightsContainer lights;
    const UNI::String file("CHART.T08");
    lights.Insert(OrvGeoPoint(1000, 2000), Light(1), 3.0f, 7, file, 40);
    // The stronger light, 9 against 3, moves to the front of the items, but the record keeps the
    // map and offset of the light inserted first.
    lights.Insert(OrvGeoPoint(1000, 2000), Light(2), 9.0f, 8, UNI::String("OTHER"), 41);
    // Positions must match exactly: x 1001 instead of 1000 starts a second record.
    lights.Insert(OrvGeoPoint(1001, 2000), Light(3), 5.0f, 9, file, 42);  // 1 m apart
    std::vector<SPunctualData> out(5);
    // The count goes in as the capacity of the array and comes back as the number of records
    // written, here 5 in and 2 out.
    int count = 5;
    EXPECT_TRUE(lights.AddTo(out.data(), &count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].category, 88);
    EXPECT_EQ(out[0].x, 1000);
    EXPECT_EQ(out[0].y, 2000);
    // The record with two lights has aux 1, the one with a single light has 0.
    EXPECT_EQ(out[0].aux, 1);
    EXPECT_EQ(out[0].mapId, 7);  // the first light's map
    EXPECT_EQ(out[0].layerOffset, 40);
    ASSERT_EQ(out[0].items.size(), 2u);
    EXPECT_EQ(out[0].items[0].icon, 2);
    EXPECT_EQ(out[0].items[1].icon, 1);
    EXPECT_EQ(out[1].aux, 0);
    EXPECT_EQ(out[1].items.size(), 1u);
}

TEST(OrvLightsContainer, EqualValuesPutTheLaterFirst) {
    OrvLightsContainer lights;
    lights.Insert(OrvGeoPoint(0, 0), Light(1), 5.0f, 1, UNI::String(), 0);
    lights.Insert(OrvGeoPoint(0, 0), Light(2), 5.0f, 1, UNI::String(), 0);
    SPunctualData out;
    int count = 1;
    // False does not mean that a record was lost: the only one was written, and it filled the last
    // place.
    EXPECT_FALSE(lights.AddTo(&out, &count));  // the capacity is used up
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out.items[0].icon, 2);
}

TEST(OrvLightsContainer, CapacityIsRespected) {
    OrvLightsContainer lights;
    // The four positions are 100 apart in x, so nothing merges and four records compete for two
    // places.
    for (int i = 0; i < 4; ++i)
        lights.Insert(OrvGeoPoint(i * 100, 0), Light(i), 1.0f, 1, UNI::String(), 0);
    // One element more than the stated capacity lets a write past the limit show up in out[2]
    // while staying inside the vector.
    std::vector<SPunctualData> out(3);
    int count = 2;
    EXPECT_FALSE(lights.AddTo(out.data(), &count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(out[2].items.empty());
    // With no capacity at all, nothing is written and the result is false again.
    count = 0;
    EXPECT_FALSE(lights.AddTo(out.data(), &count));
    EXPECT_EQ(count, 0);
}

TEST(OrvAnnotaContainer, TextsMergeByLineAndPlace) {
    OrvAnnotaContainer annotations;
    const OrvGeoPoint at(500, 600);
    // Insert returns true for a text that is added and false for a repeat, even when the repeat
    // names another map and file.
    EXPECT_TRUE(annotations.Insert(at, Text("Bay", 0, 10), 3, UNI::String("A.T08"), 11));
    // The same text read from an overlapping map stays once.
    EXPECT_FALSE(annotations.Insert(at, Text("Bay", 0, 10), 4, UNI::String("B.T08"), 12));
    // This shares dy 10 with "Bay" but has the smaller dx, so it goes in front although it came
    // later. The line is joined with a space and takes the dx of its leftmost text, -20.
    EXPECT_TRUE(annotations.Insert(at, Text("North", -20, 10), 4, UNI::String("B.T08"), 12));
    // A different dy makes a separate line, and -5 sorts before 10.
    EXPECT_TRUE(annotations.Insert(at, Text("(2 m)", 0, -5), 4, UNI::String("B.T08"), 12));
    EXPECT_TRUE(annotations.Insert(OrvGeoPoint(501, 600), Text("Elsewhere", 0, 0), 5,
                                   UNI::String("C.T08"), 13));
    std::vector<SPunctualData> out(4);
    int count = 4;
    EXPECT_TRUE(annotations.AddTo(out.data(), &count));
    ASSERT_EQ(count, 2);
    const SPunctualData& r = out[0];
    EXPECT_EQ(r.category, 16);
    EXPECT_EQ(r.x, 500);
    EXPECT_EQ(r.value, 0.0f);
    // Three texts were kept at this point, but there is one item per line, so two remain.
    ASSERT_EQ(r.items.size(), 2u);
    // Lines by ascending dy; texts of a line by ascending dx.
    EXPECT_EQ(std::string(r.items[0].text.cString()), "(2 m)");
    EXPECT_EQ(r.items[0].dy, -5);
    EXPECT_EQ(std::string(r.items[1].text.cString()), "North Bay");
    EXPECT_EQ(r.items[1].dx, -20);
    EXPECT_EQ(r.items[1].dy, 10);
    EXPECT_EQ(r.items[1].icon, 5);
    // Identity of the first line (dy -5, inserted from map 4).
    EXPECT_EQ(r.mapId, 4);
    EXPECT_EQ(std::string(r.fileName.cString()), "B.T08");
    EXPECT_EQ(r.layerOffset, 12);
}

TEST(OrvAnnotaContainer, IdentityTakesTheFirstKnownValues) {
    OrvAnnotaContainer annotations;
    const OrvGeoPoint at(0, 0);
    // The line that sorts first, with dy 1, brings no identity: map -1, no file name and offset 0.
    // The record therefore takes all three values from the line with dy 2.
    annotations.Insert(at, Text("a", 0, 1), -1, UNI::String(), 0);
    annotations.Insert(at, Text("b", 0, 2), 6, UNI::String("F.T08"), 9);
    SPunctualData out;
    int count = 1;
    annotations.AddTo(&out, &count);
    EXPECT_EQ(out.mapId, 6);
    EXPECT_EQ(std::string(out.fileName.cString()), "F.T08");
    EXPECT_EQ(out.layerOffset, 9);
}

}  // namespace
