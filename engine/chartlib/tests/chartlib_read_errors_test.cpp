// A chart, port-services or aerial-photo file that is cut short mid-record
// while the library reads it: every reader family answers its read-error
// status, never throws, prints nothing and leaves the cache lock as the
// caller held it. The files are written by our writers, read once whole
// (directories and tables loaded), then truncated on disk and their cached
// lines dropped, so the next reads past the cut reach the file layer.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/aerial/ap_photo_index.h"
#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_port_details.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/search/ch2_nearest.h"
#include "engine/chartlib/tests/chartlib_cache_fixture.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_port_queries.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/foundation/geo/orv_talvek_convert.h"
#include "engine/platform/thread/orv_mutex.h"
#include "tools/chartwriter/chart_writer.h"
#include "tools/chartwriter/port_writer.h"

using namespace chartwriter;

namespace {

constexpr int kPoints = 900;  // point features: the chart spans several cache lines
constexpr int kPorts = 400;
constexpr int kPhotos = 300;

ChartSpec ManyPoints() {
    ChartSpec spec = SampleChart();
    Layer& points = spec.maps[0].layers[0];
    for (int i = 0; i < kPoints; ++i) {
        Feature p = points.features[0];
        p.x = -90000 + i * 200;
        p.y = 1000 + i;
        points.features.push_back(p);
    }
    return spec;
}

class ReadErrorTest : public ChartCacheTest {
protected:
    // Registers the bytes as a file; remembers its path for Truncate.
    int Register(const std::vector<uint8_t>& bytes, const std::string& extension) {
        const int id = RegisterFile(bytes, "cut", extension);
        paths_[id] = Path("cut" + std::to_string(ids_.size() - 1) + extension);
        return id;
    }

    // Cuts the file to `size` bytes and drops what the cache holds of it; the
    // chart keeps its id.
    void Truncate(int id, uint32_t size) {
        std::filesystem::resize_file(paths_.at(id), size);
        ChartCacheLock lock(ch2_ChartCache());
        ASSERT_EQ(remove_chart_by_id(ch2_ChartCache(), id), id);
        ASSERT_EQ(add_chart(ch2_ChartCache(), paths_.at(id).c_str()), id);
    }

    // Whether another thread finds the cache lock free right now.
    static bool LockIsFree() {
        return std::async(std::launch::async,
                          [] {
                              if (orv_mutex_trylock(ch2_ChartCache()->lock, 0) == 0) {
                                  return false;
                              }
                              orv_mutex_unlock(ch2_ChartCache()->lock);
                              return true;
                          })
            .get();
    }

    std::map<int, std::string> paths_;
};

// A cut at the start of a cache line that falls inside one of the records
// starting at `offsets` (each record runs to the next): the bytes after it
// are in lines the file no longer has. 0 when no line starts inside one.
uint32_t CutInsideARecord(const std::vector<uint32_t>& offsets) {
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        const uint32_t line = (offsets[i] / kChartCacheLineBytes + 1) * kChartCacheLineBytes;
        if (line < offsets[i + 1] && i + 2 < offsets.size()) {
            return line;
        }
    }
    return 0;
}

// Runs the call with stderr captured; it must neither throw nor print.
template <class Call>
uint32_t Quietly(Call call) {
    testing::internal::CaptureStderr();
    uint32_t status = 0;
    EXPECT_NO_THROW(status = call());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return status;
}

TEST_F(ReadErrorTest, ChartWalk_EndsWithTheReadErrorPastTheCut) {
    ChartLayout layout;
    const std::vector<uint8_t> bytes = WriteChart(ManyPoints(), &layout);
    const int id = Register(bytes, ".qz2");
    MapDirectory2_tag dir{};
    ch2_ClearMapDirectory(&dir);
    ChartRef2_tag chart{};
    chart.pos.chartId = static_cast<uint32_t>(id);
    int count = 0;
    ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dir, &count), CH2_SUCCESS);
    const std::vector<FeatureLayout>& features = layout.maps[0].layers[0].features;
    // Mid-record, a few features in; the rest of the layer lies lines beyond.
    const uint32_t cut = features[4].offset + 3;
    ASSERT_GT(features.back().offset, cut + 2 * kChartCacheLineBytes);
    Truncate(id, cut);

    MapContext2_tag ctx{};
    ctk2r_InitMapContext(&ctx, 256, 256);
    ch2_SetMapHeader(&ctx, &dir.entries[0]);
    SetRecordContext(&ctx.record, static_cast<uint32_t>(id), 0);
    layercontext2_tag layer{};
    featurecontext2_tag f{};
    {
        ChartCacheLock lock(ch2_ChartCache());
        ASSERT_EQ(ch2_GetLayer(&ctx, &layer, 1), CH2_SUCCESS);
        uint32_t status = CH2_SUCCESS;
        int walked = 0;
        while (status == CH2_SUCCESS && walked <= kPoints + 10) {
            status = Quietly([&] { return ch2_GetFeature(&ctx, &layer, &f, 0); });
            ++walked;
        }
        EXPECT_EQ(status, CH2_ERR_READ) << walked;
        EXPECT_FALSE(LockIsFree());  // still this caller's
    }
    EXPECT_TRUE(LockIsFree());

    // A feature named by its offset past the cut; the lock-taking form.
    featurecontext2_tag id2{};
    id2.featureOffset = features.back().offset;
    id2.layerOffset = layout.maps[0].layers[0].offset;
    layercontext2_tag other{};
    featurecontext2_tag out{};
    EXPECT_EQ(Quietly([&] { return ch2_GetSpecificFeatureWithLock(&id2, id, &other, &out); }),
              CH2_ERR_READ);
    EXPECT_TRUE(LockIsFree());

    // The search over the map reads the same features.
    NearestList_tag list{};
    list.filter.flags = kNearestPoints;
    list.pointX = 0;
    list.pointY = 0;
    featurecontext2_tag result{};
    {
        ChartCacheLock lock(ch2_ChartCache());
        EXPECT_EQ(Quietly([&] { return ch2_FindPoint(&ctx, 0, &result, &list, 1, 0, 1); }),
                  CH2_ERR_READ);
    }
    EXPECT_TRUE(LockIsFree());
    ch2_FreeMapDirectory(&dir);
}

BPTableSpec ManyPorts() {
    BPTableSpec spec;
    spec.languages[0].texts = {"Fuel"};
    spec.groups = {{1, 1, 0}};
    spec.items = {{1, 1, 1}};
    spec.serviceMap = {{kBPTideStations, 1}};  // item 1 is the tide service
    for (int i = 0; i < kPorts; ++i) {
        BPPort port;
        port.name = "Harbour number " + std::to_string(i);
        port.x = 1000 + i * 10;
        port.y = 2000;
        port.services = {{1, 0}};
        spec.ports.push_back(port);
    }
    return spec;
}

TEST_F(ReadErrorTest, PortQueries_ReturnTheReadErrorPastTheCut) {
    BPTableLayout layout;
    const int id = Register(WriteBP2File(ManyPorts(), &layout), ".bp2");
    tag_BPTable table{};
    bp_ResetBPTable(&table);
    bp_SetBluePagesStatus(&table, 3, 0);
    ASSERT_EQ(bp_ReadBPTableAddr(&table, id), BP_OK);
    const uint32_t cut = CutInsideARecord(layout.portEntries);
    ASSERT_GT(cut, 0u);
    Truncate(id, cut);

    char name[64];
    BPPoint_tag point{};
    int32_t main = 0;
    EXPECT_EQ(Quietly([&] { return bp_GetPortName(&table, kPorts, name, sizeof name); }),
              BP_ERR_READ);
    EXPECT_EQ(Quietly([&] { return bp_GetPortCoord(&table, kPorts, &point); }), BP_ERR_READ);
    EXPECT_EQ(Quietly([&] { return bp_GetMainPort(&table, kPorts, &main); }), BP_ERR_READ);
    EXPECT_TRUE(LockIsFree());
    {
        // The caller's hold on the lock outlives the failure.
        ChartCacheLock lock(ch2_ChartCache());
        EXPECT_EQ(Quietly([&] { return bp_GetMainPortNoLock(&table, kPorts, &main); }),
                  BP_ERR_READ);
        EXPECT_FALSE(LockIsFree());
    }

    const ut_datetime_tag when{150624, 120000};
    TideSample_tag tide{};
    EXPECT_EQ(Quietly([&] { return tc_GetTideByPortCode(&table, kPorts, &when, &tide); }),
              BP_ERR_READ);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(ReadErrorTest, AerialIndex_ReturnsTheReadErrorPastTheCut) {
    APIndexSpec spec;
    for (int i = 0; i < kPhotos; ++i) {
        APPhoto photo;
        photo.x1 = i * 100;
        photo.y1 = 0;
        photo.x2 = i * 100 + 50;
        photo.y2 = 50;
        photo.image = "photo_" + std::to_string(i) + ".jpg";
        spec.chain.push_back(Photo(photo));
    }
    APIndexLayout layout;
    const int id = Register(WriteAerialIndex(spec, &layout), ".ap");
    const uint32_t cut = CutInsideARecord(layout.chain);
    ASSERT_GT(cut, 0u);
    Truncate(id, cut);

    APPhotoItems_tag items{};
    unsigned resume = 0;
    uint32_t status = AP_MORE_PHOTOS;
    for (int call = 0; status == AP_MORE_PHOTOS && call <= kPhotos; ++call) {
        status =
            Quietly([&] { return ap_GetAllTopDownHandles(&id, call == 0, &resume, &items, 0); });
    }
    EXPECT_EQ(status, AP_ERR_READ);
    EXPECT_TRUE(LockIsFree());
}

}  // namespace
