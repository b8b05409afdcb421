// The user-content layer over records held in memory by the community
// manager: what it hands out at which zoom level, room, soundings from other
// users' texts, pins on the chart objects that changes link to, billboard
// modes and quick info.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_point.h"

namespace draw_ugc_layer {

using Orvane::OrvChartView;
using Orvane::OrvDrawUGC;
using Orvane::OrvFeatureFilter;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;
using Orvane::OrvPltk;
using Orvane::OrvUGCChart;
using Orvane::OrvUGCData;
using Orvane::OrvUGCManager;
using Orvane::OrvUGCRecord;
using Orvane::SPunctualData;
using Velmarsh::Daz::Image::PixelFormat;

constexpr double kRange1M = 42327.265625 / 4096.0;
constexpr int kSide = 256;
// The first two are object codes and go into objectCode; the last two are attribute codes and go
// into SetAttribute.
constexpr int kSOUNDG = 136;
constexpr int kUWTROC = 154;
constexpr int kVALSOU = 143;
constexpr int kDUNITS = 84;

// The default position is the centre of every view that View() sets, so such a record is on the
// chart at any range.
OrvUGCRecord Record(Orvane::UgcStatus status, int code, int32_t x = 2000, int32_t y = 2000) {
    OrvUGCRecord record;
    record.status = status;
    record.x = x;
    record.y = y;
    OrvUGCData object;
    object.objectCode = code;
    record.objects.push_back(object);
    return record;
}

OrvUGCRecord Sounding(const char* valsou, int dunits = 0) {
    OrvUGCRecord record = Record(Orvane::kUgcCreate, kSOUNDG);
    record.objects[0].SetAttribute(kVALSOU, UNI::String(valsou));
    // A dunits of 0 leaves the attribute out altogether instead of storing a zero, which gives the
    // tests a record without a unit.
    if (dunits != 0) record.objects[0].SetAttribute(kDUNITS, static_cast<uint16_t>(dunits));
    return record;
}

class UserContentLayer : public ::testing::Test {
protected:
    // The manager pointer, the catalogue and the depth unit are global state. They are set here
    // and put back in TearDown, so that no test depends on the one before it.
    void SetUp() override {
        OrvUGCChart::GetInstance().SetManagerForTests(&manager_);
        Orvane::OrvUGCcatalog::ClearForTests();
        Orvane::OrvGlobalSettings::GetInstance().SetDepthUnit(Orvane::DepthUnit::Meters);
        View(0.5);  // zoom level 2
    }
    void TearDown() override {
        // The singleton points at a member of this fixture and must let go of it before the
        // fixture is destroyed.
        OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
        Orvane::OrvUGCcatalog::ClearForTests();
        Orvane::OrvGlobalSettings::GetInstance().SetDepthUnit(Orvane::DepthUnit::Meters);
    }

    void View(double range) {
        // Half the view's side in map units: for range 0.5 it is 10.334 * 0.5 * 0.98 * 128, about
        // 648, so records up to 500 away from the centre are still in view.
        const double half = kRange1M * range * 0.98 * kSide / 2.0;
        ASSERT_TRUE(view_.SetView(OrvGeoPoint(2000 - half, 2000 - half),
                                  OrvGeoPoint(2000 + half, 2000 + half)));
    }

    // The count goes in as the room available and comes back as the number of slots written, to
    // which the vector is then cut. Passing the same pointer twice means that no chart objects
    // were handed out before the layer's own slots.
    std::vector<SPunctualData> Retrieve(int room = 8,
                                        OrvDrawUGC::BillboardMode mode = OrvDrawUGC::kBillboardAll,
                                        OrvDrawUGC::TypeOfPoints points = OrvDrawUGC::kAllPoints) {
        std::vector<SPunctualData> out(static_cast<std::size_t>(room));
        int count = room;
        layer_.RetrievePunctualData(out.data(), out.data(), count, mode, 7, points);
        out.resize(static_cast<std::size_t>(count));
        return out;
    }

    OrvUGCManager manager_;
    OrvChartView view_{kSide, kSide, OrvChartView::kZoomNormal};
    OrvPltk renderer_{kSide, kSide, PixelFormat::Argb8888, true, 1};
    // The layer is built from view_ and renderer_, so it has to be declared after them. Tests call
    // View() later and rely on the layer following the change.
    OrvDrawUGC layer_{view_, renderer_, true, false};
};

TEST_F(UserContentLayer, ZoomLevelDecidesSlotsAndPins) {
    manager_.AddRecordForTests(Record(Orvane::kUgcCreate, kUWTROC));
    struct Case {
        double range;  // zoom level = log2(range) + 3
        bool result;   // above level 3: true with nothing written
        std::size_t slots;
        bool pin;
    };
    // Range 2.0 is level 4 and gives no slot, 1.0 is level 3 and gives a slot without a pin, 0.5
    // is level 2 and gives both. The call succeeds in all three cases, so the count is what tells
    // them apart.
    for (const Case c :
         {Case{2.0, true, 0, false}, Case{1.0, true, 1, false}, Case{0.5, true, 1, true}}) {
        SCOPED_TRACE(c.range);
        View(c.range);
        std::vector<SPunctualData> out(4);
        // Must be set anew on each pass, because the call overwrites it with the number of slots
        // written.
        int count = 4;
        EXPECT_EQ(layer_.RetrievePunctualData(out.data(), out.data(), count,
                                              OrvDrawUGC::kBillboardAll, 7, OrvDrawUGC::kAllPoints),
                  c.result);
        ASSERT_EQ(count, static_cast<int>(c.slots));
        if (count == 0) continue;
        const SPunctualData& slot = out[0];
        EXPECT_EQ(slot.category, kUWTROC);
        EXPECT_EQ(slot.aux, 2);
        EXPECT_EQ(slot.mapId, -1);
        ASSERT_FALSE(slot.items.empty());
        // The pin is looked for at the end, after the object's own symbols. Icon 0 of table 76
        // stands for a created record; modified and deleted ones use 1 and 2.
        const Orvane::SPunctualItem& last = slot.items.back();
        const bool pinned = last.kind == 0 && last.iconTable == 76 && last.icon == 0;
        EXPECT_EQ(pinned, c.pin);
    }
}

TEST_F(UserContentLayer, RoomEndsTheWalkAndNoManagerOrBillboardNoneGivesNothing) {
    for (int i = 0; i < 3; ++i)
        manager_.AddRecordForTests(Record(Orvane::kUgcCreate, kUWTROC, 2000 + i * 10));
    // Three records lie in view but there is room for two, so the walk must stop instead of
    // writing past the buffer.
    EXPECT_EQ(Retrieve(2).size(), 2u);
    std::vector<SPunctualData> out(2);
    int count = 2;
    EXPECT_FALSE(layer_.RetrievePunctualData(
        out.data(), out.data(), count, OrvDrawUGC::kBillboardNone, 7, OrvDrawUGC::kAllPoints));
    EXPECT_EQ(count, 0);
    OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
    // The call before has set the count to 0, so room is given again; the false that follows then
    // comes from the missing manager.
    count = 2;
    EXPECT_FALSE(layer_.RetrievePunctualData(out.data(), out.data(), count,
                                             OrvDrawUGC::kBillboardAll, 7, OrvDrawUGC::kAllPoints));
}

TEST_F(UserContentLayer, SoundingsComeFromOtherUsersTextsOnlyWhenTheyAreNumbers) {
    struct Case {
        const char* valsou;
        int dunits;
        Orvane::DepthUnit user;
        const char* text;  // null: no sounding
    };
    // Trailing zeros go, and 10 with unit 3 is shown as 10 to a user set to feet. The refused
    // texts include ones that C number parsing accepts: "nan" and "inf" are not finite, and "1e30"
    // is finite but far too large for a depth.
    const Case kCases[] = {
        {"3.00", 0, Orvane::DepthUnit::Meters, "3"},
        {"3", 1, Orvane::DepthUnit::Meters, "3"},
        {"10", 3, Orvane::DepthUnit::Feet, "10"},
        {"abc", 0, Orvane::DepthUnit::Meters, nullptr},
        {"3m", 0, Orvane::DepthUnit::Meters, nullptr},
        {"", 0, Orvane::DepthUnit::Meters, nullptr},
        {"nan", 0, Orvane::DepthUnit::Meters, nullptr},
        {"inf", 0, Orvane::DepthUnit::Meters, nullptr},
        {"1e30", 0, Orvane::DepthUnit::Meters, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.valsou);
        // Records pile up in the manager, so without clearing them the check for a single slot
        // would fail on the second pass.
        manager_.ClearRecordsForTests();
        manager_.AddRecordForTests(Sounding(c.valsou, c.dunits));
        Orvane::OrvGlobalSettings::GetInstance().SetDepthUnit(c.user);
        const std::vector<SPunctualData> got = Retrieve();
        ASSERT_EQ(got.size(), 1u);
        if (c.text == nullptr) {
            // A text that is not a number still leaves the record its slot. It only loses the
            // sounding's category, and none of the user's text may show up in the items.
            EXPECT_NE(got[0].category, 140);
            for (const auto& item : got[0].items) EXPECT_TRUE(item.text.empty());
            continue;
        }
        // The slot is filed under 140, while the object's own code 136 is kept as the item's kind.
        EXPECT_EQ(got[0].category, 140);
        ASSERT_FALSE(got[0].items.empty());
        EXPECT_EQ(got[0].items[0].text.toUtf8(), std::string(c.text));
        EXPECT_EQ(got[0].items[0].iconTable, -1);
        EXPECT_EQ(got[0].items[0].kind, kSOUNDG);
    }
}

TEST_F(UserContentLayer, SoundingPointsSplitSoundingsFromTheRest) {
    manager_.AddRecordForTests(Sounding("4"));
    manager_.AddRecordForTests(Record(Orvane::kUgcCreate, kUWTROC, 2100, 2100));
    struct Case {
        OrvDrawUGC::TypeOfPoints points;
        std::vector<int> categories;
    };
    // The lists are compared in order, so with all points the slots must also follow the order in
    // which the records were added.
    for (const Case& c :
         {Case{OrvDrawUGC::kSoundingsOnly, {140}}, Case{OrvDrawUGC::kNoSoundings, {kUWTROC}},
          Case{OrvDrawUGC::kAllPoints, {140, kUWTROC}}}) {
        std::vector<int> categories;
        for (const SPunctualData& slot : Retrieve(8, OrvDrawUGC::kBillboardAll, c.points))
            categories.push_back(slot.category);
        EXPECT_EQ(categories, c.categories) << c.points;
    }
}

TEST_F(UserContentLayer, ChangesPinTheChartObjectTheyLinkTo) {
    // A chart rock handed out before the layer writes.
    SPunctualData rock;
    // The category differs from the record's object code on purpose: what the rock shares with the
    // deleted record is its position and the kind of its item.
    rock.category = 88;
    rock.x = 2000;
    rock.y = 2000;
    Orvane::SPunctualItem part;
    part.kind = kUWTROC;
    rock.items.push_back(part);
    std::vector<SPunctualData> out(4);
    out[0] = rock;

    manager_.AddRecordForTests(Record(Orvane::kUgcDelete, kUWTROC, 2000, 2000));
    // Still inside the view, which reaches about 648 from the centre, so it is left out for want
    // of a chart object and not for its position.
    manager_.AddRecordForTests(Record(Orvane::kUgcModify, kUWTROC, 2500, 2500));  // no object there
    int count = 3;
    // The first pointer is the start of all slots including the rock, the second is where new ones
    // may go. A change only adds a pin to an existing slot, so the call writes none of its own and
    // returns false.
    EXPECT_FALSE(layer_.RetrievePunctualData(out.data(), out.data() + 1, count,
                                             OrvDrawUGC::kBillboardAll, 7, OrvDrawUGC::kAllPoints));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out[0].aux, 2);
    // The rock's own symbol stays first and the pin is appended after it.
    ASSERT_EQ(out[0].items.size(), 2u);
    EXPECT_EQ(out[0].items[1].iconTable, 76);
    EXPECT_EQ(out[0].items[1].icon, 2);  // deleted
    EXPECT_TRUE(out[1].items.empty());
}

TEST_F(UserContentLayer, QuickInfoStopsAtItsMaximumAndSplitsBillboards) {
    manager_.AddRecordForTests(Record(Orvane::kUgcCreate, kUWTROC, 2000, 2000));
    manager_.AddRecordForTests(Record(Orvane::kUgcCreate, kUWTROC, 2002, 2002));
    const OrvFeatureFilter filter;
    {
        Orvane::OrvList<OrvFeatureInfo*> list;
        // Both records are 1 away from the point on each axis, well within the 10 searched. An
        // empty list still comes with true, which only says that the layer took part.
        EXPECT_TRUE(layer_.QuickInfo(2001, 2001, 10, list, 1, filter, OrvDrawUGC::kBillboard3, 7));
        ASSERT_EQ(list.size(), 0u);  // mode 3 lists what billboards allow: none yet
    }
    Orvane::OrvUGCcatalog::SetBilboardUgcAllowedForTests(kUWTROC, true);
    {
        Orvane::OrvList<OrvFeatureInfo*> list;
        EXPECT_TRUE(layer_.QuickInfo(2001, 2001, 10, list, 1, filter, OrvDrawUGC::kBillboard3, 7));
        // Two records match now, but the maximum of 1 ends the search after the first.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front()->GetCategoryID(), kUWTROC);
        ASSERT_NE(list.front()->GetIconInfo(), nullptr);
        EXPECT_EQ(list.front()->GetIconInfo()->points.back().objectCode, -1);  // the status pin
        // The list holds plain pointers and does not free them, so the caller has to delete each
        // info.
        for (OrvFeatureInfo* info : list) delete info;
    }
    {
        Orvane::OrvList<OrvFeatureInfo*> list;
        // Quick info and retrieval mirror each other for an allowed object: mode 3 lists it here
        // but does not retrieve it, mode 2 retrieves it but does not list it.
        EXPECT_TRUE(layer_.QuickInfo(2001, 2001, 10, list, 5, filter, OrvDrawUGC::kBillboard2, 7));
        EXPECT_TRUE(list.empty());
        // Retrieval keeps in mode 2 what billboards allow.
        EXPECT_EQ(Retrieve(8, OrvDrawUGC::kBillboard2).size(), 2u);
        EXPECT_TRUE(Retrieve(8, OrvDrawUGC::kBillboard3).empty());
    }
    Orvane::OrvList<OrvFeatureInfo*> list;
    EXPECT_TRUE(layer_.QuickInfo(2001, 2001, 10, list, 5, filter, OrvDrawUGC::kBillboardAll, 7));
    EXPECT_TRUE(list.empty());
    // An inactive layer answers false, unlike an active one that finds nothing.
    layer_.Activate(false);
    EXPECT_FALSE(layer_.QuickInfo(2001, 2001, 10, list, 5, filter, OrvDrawUGC::kBillboard3, 7));
}

TEST_F(UserContentLayer, PinsByStatusObjectToggleAndLevel) {
    struct Case {
        int status;
        int code;
        Orvane::PL_TOGGLE toggle;
        int level;
        bool set;
        int bitmapSet;
        int index;
        int pivotX;
        int pivotY;
    };
    // With the toggle off the set is 76 and the index follows the status: 0 created, 1 modified, 2
    // deleted. With it on, the created rock gets set 95 and no pivot offset. At level 3 no pin is
    // made.
    const Case kCases[] = {
        {Orvane::kUgcDelete, kSOUNDG, Orvane::kToggleOff, 2, true, 76, 2, -3, -3},
        {Orvane::kUgcModify, 75, Orvane::kToggleOff, 1, true, 76, 1, -3, 12},
        {Orvane::kUgcCreate, kUWTROC, Orvane::kToggleOn, 0, true, 95, 0, 0, 0},
        {Orvane::kUgcCreate, 126, Orvane::kToggleOff, 2, true, 76, 0, -3, -3},
        {Orvane::kUgcDelete, kUWTROC, Orvane::kToggleOff, 3, false, 255, 255, 0, 0},
    };
    for (const Case& c : kCases) {
        // A fresh object each pass, so the last row's 255 and zero pivot show that a refused pin
        // leaves the initial values untouched.
        Orvane::PointLayerData pin;
        EXPECT_EQ(OrvDrawUGC::ProcessUGCPin(c.status, c.code, c.toggle, pin, c.level), c.set);
        EXPECT_EQ(pin.icon.set, c.bitmapSet);
        EXPECT_EQ(pin.icon.index, c.index);
        EXPECT_EQ(pin.pivot.x, c.pivotX);
        EXPECT_EQ(pin.pivot.y, c.pivotY);
    }
    Orvane::PointLayerData partner;
    EXPECT_TRUE(OrvDrawUGC::ProcessPartnerPin(1, Orvane::kToggleOff, partner, 2));
    EXPECT_EQ(partner.icon.index, 4);
    // Either a first argument of 0 or level 3 is enough to refuse the partner pin.
    EXPECT_FALSE(OrvDrawUGC::ProcessPartnerPin(0, Orvane::kToggleOff, partner, 2));
    EXPECT_FALSE(OrvDrawUGC::ProcessPartnerPin(1, Orvane::kToggleOff, partner, 3));
}

TEST_F(UserContentLayer, FeatureInfoOfAHandedOutSlotComesFromItsRecord) {
    manager_.AddRecordForTests(Record(Orvane::kUgcCreate, kUWTROC, 2000, 2000));
    std::vector<SPunctualData> got = Retrieve();
    ASSERT_EQ(got.size(), 1u);
    SPunctualData stranger = got[0];
    // The copy differs from the real slot only in x, where no record lies, so it must be passed
    // over without failing the call.
    stranger.x = 3000;
    Orvane::OrvList<const SPunctualData*> slots;
    // The list stores addresses, so got and stranger must stay alive and unmoved until the lookup
    // is done.
    slots.push_back(&got[0]);
    slots.push_back(&stranger);
    Orvane::OrvList<OrvFeatureInfo*> infos;
    EXPECT_TRUE(layer_.GetPunctualDataInfo(slots, infos));
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos.front()->mPosition.x, 2000);
    for (OrvFeatureInfo* info : infos) delete info;
}

}  // namespace draw_ugc_layer
