// Other users' data through the overlay layers: user-content records (status,
// object code, position, a VALSOU text, DUNITS, WATLEV, partner mark) and
// community markers (any position, NaN and infinities included) built from
// arbitrary bytes, then handed out as punctual data, answered in quick info,
// turned back into feature infos and drawn. Every call must return, write no
// more records than the room it was given and hand out no sounding that is
// not a finite number.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/community/poi/orv_hlc_manager.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace Orvane;

// Takes values off the input front to back. Past the end U8 gives zero, so a short input still
// completes the record it has begun and callers need no length checks.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool empty() const { return mPos >= mSize; }
    uint8_t U8() { return mPos < mSize ? mData[mPos++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    double F64() {
        uint64_t bits = 0;
        // The first byte is the lowest, so 00 00 00 00 00 00 F0 3F reads as 1.0. No bit pattern is
        // refused, which is how NaN and infinities get in.
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(U8()) << (8 * i);
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    std::string Text() {
        // At most 23 characters: a length byte of 30 asks for 6. The text is shorter if the input
        // ends first.
        const size_t length = U8() % 24;
        std::string out;
        for (size_t i = 0; i < length && !empty(); ++i) out.push_back(static_cast<char>(U8()));
        return out;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

class Marker : public IHLCMarker {
public:
    Marker(uint32_t id, double lon, double lat, int icon)
        : mId(id), mLon(lon), mLat(lat), mIcon(icon) {}
    // Reports success even for NaN or infinite values, so the layer has to cope with them itself.
    bool GetPositionInDegrees(double& lon, double& lat) const override {
        lon = mLon;
        lat = mLat;
        return true;
    }
    uint32_t GetUniqueID() const override { return mId; }
    int GetType() const override { return 1; }
    int GetIconIndex() const override { return mIcon; }

private:
    uint32_t mId;
    double mLon;
    double mLat;
    int mIcon;
};

class Markers : public IHLCManager {
public:
    struct Data {
        uint32_t id;
        double lon;
        double lat;
        int icon;
    };
    std::vector<Data> data;
    // Ids may repeat, and then the first entry answers. Each hit is a new object that Markers does
    // not keep, so freeing it falls to the caller.
    IHLCMarker* GetMarker(uint32_t id) override {
        for (const Data& d : data)
            if (d.id == id) return new Marker(d.id, d.lon, d.lat, d.icon);
        return nullptr;
    }
    bool GetMarkers(const HlSearchFilter& filter, std::vector<IHLCMarker*>& out) override {
        // A careless service: it may give more than asked for.
        for (const Data& d : data) out.push_back(new Marker(d.id, d.lon, d.lat, d.icon));
        (void)filter;
        return true;
    }
};

// Members are built in the order declared: the view and renderer must stay above the two layers
// constructed from them.
struct World {
    OrvChartView view{128, 128, OrvChartView::kZoomNormal};
    OrvPltk renderer{128, 128, OrvPltk::PixelFormat::Rgb565, true, 1};
    OrvDrawUGC ugc{view, renderer, true, false};
    OrvDrawHLC hlc{view, renderer, false};
};

// Built at the first call and reused by later inputs, so whatever the layers keep carries over
// between runs.
World& TheWorld() {
    static World world;
    return world;
}

// Clearing after the deletes lets the same list serve the next call without freeing anything
// twice.
void FreeAll(OrvFeatureInfoList& list) {
    for (OrvFeatureInfo* info : list) delete info;
    list.clear();
}

}  // namespace

// Choices are read from the input between the calls as well as before them, so adding or moving a
// read changes what all later bytes mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    World& world = TheWorld();
    const double range = std::ldexp(1.0, (in.U8() % 6) - 3);  // 0.125 .. 4
    // With range 1 this is about 648, a view from roughly 1352 to 2648 on both axes.
    const double half = 42327.265625 / 4096.0 * range * 0.98 * 64.0;
    // A refused view ends the run before the test managers are installed, so there is nothing to
    // undo.
    if (!world.view.SetView(OrvGeoPoint(2000 - half, 2000 - half),
                            OrvGeoPoint(2000 + half, 2000 + half)))
        return 0;

    OrvUGCManager records;
    const int recordCount = in.U8() % 8;
    for (int i = 0; i < recordCount && !in.empty(); ++i) {
        OrvUGCRecord record;
        record.status = static_cast<UgcStatus>(in.U8() & 7);
        // The quotient lies within -512..511, so records can fall outside the smaller views, whose
        // half side is about 81 at range 0.125.
        record.x = 2000 + in.S16() / 64;
        record.y = 2000 + in.S16() / 64;
        record.partner = (in.U8() & 1) != 0;
        const int objects = 1 + in.U8() % 3;
        for (int o = 0; o < objects; ++o) {
            OrvUGCData object;
            object.objectCode = in.U16() % 300;
            object.iconDx = in.S16();
            object.iconDy = in.S16();
            // Each of the low four bits adds one attribute on its own: 5 sets 143 and 151, 0
            // leaves the object bare. An attribute takes input bytes only when its bit is set.
            const uint8_t flags = in.U8();
            if (flags & 1) object.SetAttribute(143, UNI::String(in.Text().c_str()));
            if (flags & 2) object.SetAttribute(84, in.U8());
            if (flags & 4) object.SetAttribute(151, in.U8());
            if (flags & 8) object.SetAttribute(116, UNI::String(in.Text().c_str()));
            record.objects.push_back(object);
        }
        records.AddRecordForTests(record);
    }
    Markers markers;
    const int markerCount = in.U8() % 6;
    // Braced initialisers are evaluated left to right, so the bytes are taken as id, longitude,
    // latitude, icon.
    for (int i = 0; i < markerCount && !in.empty(); ++i)
        markers.data.push_back({in.U16(), in.F64(), in.F64(), static_cast<int>(in.U8())});

    // Both managers are locals of this run, reached by the layers through these global pointers,
    // so they must be set before the first layer call.
    OrvUGCChart::GetInstance().SetManagerForTests(&records);
    HarborloreCommunity::SetManagerForTests(&markers);

    const int room = 1 + in.U8() % 6;
    std::vector<SPunctualData> out(static_cast<size_t>(room) + 1);
    out.back().category = -4242;  // a guard the layers must not reach
    // Goes in as the room available and comes back as the number of records written.
    int count = room;
    const auto billboard = static_cast<OrvDrawUGC::BillboardMode>(in.U8() % 4);
    const auto points = static_cast<OrvDrawUGC::TypeOfPoints>(in.U8() % 3);
    world.ugc.RetrievePunctualData(out.data(), out.data(), count, billboard, 7, points);
    CHECK(count >= 0 && count <= room);
    for (int i = 0; i < count; ++i) {
        if (out[static_cast<size_t>(i)].category == 140)
            CHECK(std::isfinite(out[static_cast<size_t>(i)].value));
    }
    OrvFeatureInfoList infos;
    world.ugc.QuickInfo(2000, 2000, 200, infos, 1 + in.U8() % 4, OrvFeatureFilter(), billboard, 7);
    FreeAll(infos);
    // The slots point into out, so they must be used before the second retrieval below overwrites
    // those records.
    OrvList<const SPunctualData*> slots;
    for (int i = 0; i < count; ++i) slots.push_back(&out[static_cast<size_t>(i)]);
    world.ugc.GetPunctualDataInfo(slots, infos);
    FreeAll(infos);
    world.ugc.Draw((in.U8() & 1) != 0, 7);

    // The first retrieval may have lowered count; without this reset the marker layer would be
    // offered less room, perhaps none.
    count = room;
    world.hlc.RetrievePunctualData(out.data(), count);
    CHECK(count >= 0 && count <= room);
    world.hlc.QuickInfo(2000, 2000, 200, 1 + in.U8() % 4, infos);
    FreeAll(infos);
    for (int i = 0; i < count; ++i)
        world.hlc.GetPunctualDataInfo(out[static_cast<size_t>(i)], infos);
    // The loop gathers the infos of all records in one list, freed once here.
    FreeAll(infos);
    // Checked after both layers have run, so one test covers both retrievals into out.
    CHECK(out.back().category == -4242);

    // The pointers must be dropped before records and markers go out of scope, since the chart and
    // the community outlive this call.
    OrvUGCChart::GetInstance().SetManagerForTests(nullptr);
    HarborloreCommunity::SetManagerForTests(nullptr);
    return 0;
}
