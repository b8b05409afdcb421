#include "engine/chartlib/search/ch2_point_index.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"

namespace {

// A quarter of the circumference: with the view and every position inside
// it, the walk's filters never move a point or box by a circumference, so a
// record can pass a view only where its box meets it.
constexpr int32_t kReach = 40076600 / 4;

bool Within(int32_t v) { return v > -kReach && v < kReach; }

// Past this many layers the kept indexes are dropped and built again.
constexpr std::size_t kMaxKept = 4096;

struct Store {
    std::mutex mutex;
    uint32_t epoch = 0;
    // By chart id and layer offset; null for a layer that cannot be indexed.
    std::map<std::pair<uint32_t, uint32_t>, std::shared_ptr<const PointLayerIndex_tag>> layers;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Reads the layer's records from its first feature on as the walk does; false
// where the layer cannot be indexed.
bool Build(MapContext2_tag* ctx, const layercontext2_tag* layerIn, PointLayerIndex_tag& out) {
    // The walk's own copy of the layer, so the caller's is left as it is.
    auto layer = std::make_unique<layercontext2_tag>(*layerIn);
    featurecontext2_tag feature{};
    RecordContext2_tag rc{};
    const uint32_t chartId = ctx->record.pos.chartId;
    uint32_t at = layer->firstFeatureOffset;
    for (;;) {
        SetRecordContext(&rc, chartId, at);
        const uint32_t type = GetRecordTypeAndLength(&rc);
        const uint32_t end = rc.bodyEnd;
        if (end <= at) return false;
        if (IsRecordDeleted(&rc)) {
            // The walk stops at a deleted record that reaches the last offset.
            if (end == 0xFFFFFFFFu) return false;
            at = end;
            continue;
        }
        if (type == 0) break;
        if (type >= 40 && type <= 45) {
            PointRecordBox_tag box{at, end, 0, 0, 0, 0, 0};
            bool any = false;
            for (int first = 1;; first = 0) {
                const uint32_t status =
                    ch2_GetFeatureInRecord(ctx, layer.get(), &feature, CH2_NO_SCALE, at, end, first);
                if (status == CH2_END_OF_FEATURES) break;
                if (status != CH2_SUCCESS || feature.featureOffset != at) return false;
                box.classBits |= uint64_t{1} << (feature.cls & 63);
                if (!any) {
                    const bool group = type == 41 || type == 42 || type == 45;
                    box.x1 = group ? feature.boxX1 : feature.x;
                    box.y1 = group ? feature.boxY1 : feature.y;
                    box.x2 = group ? feature.boxX2 : feature.x;
                    box.y2 = group ? feature.boxY2 : feature.y;
                    if (!Within(box.x1) || !Within(box.y1) || !Within(box.x2) ||
                        !Within(box.y2) || box.x1 > box.x2 || box.y1 > box.y2)
                        return false;
                    any = true;
                }
            }
            // A record that gives nothing unfiltered gives nothing filtered.
            if (any) out.records.push_back(box);
        } else if (type == 19 || type == 24 || type == 25 || type == 26 || type == 32 ||
                   type == 33 || type == 34 || type == 54) {
            // Spatial boxes skip what follows them; lines, areas and
            // relations pass every view.
            return false;
        }
        at = end;
    }
    out.byWest.resize(out.records.size());
    for (std::size_t i = 0; i < out.records.size(); ++i) {
        out.byWest[i] = static_cast<uint32_t>(i);
        const PointRecordBox_tag& r = out.records[i];
        out.widest = std::max<int64_t>(out.widest, int64_t{r.x2} - r.x1);
    }
    std::stable_sort(out.byWest.begin(), out.byWest.end(), [&](uint32_t a, uint32_t b) {
        return out.records[a].x1 < out.records[b].x1;
    });
    return true;
}

}  // namespace

void ch2_PointRecordsInView(const PointLayerIndex_tag& index, const ViewCorners_tag& view, int cls,
                            std::vector<uint32_t>& out) {
    out.clear();
    // A record that meets the view starts at most `widest` west of it.
    const int64_t west = int64_t{view.x1} - index.widest;
    auto it = std::lower_bound(index.byWest.begin(), index.byWest.end(), west,
                               [&](uint32_t i, int64_t x) { return index.records[i].x1 < x; });
    for (; it != index.byWest.end() && index.records[*it].x1 <= view.x2; ++it) {
        const PointRecordBox_tag& r = index.records[*it];
        if (ch2_PointRecordMeetsView(r, view) && ch2_PointRecordMayHoldClass(r, cls))
            out.push_back(*it);
    }
    std::sort(out.begin(), out.end());
}

bool ch2_PointIndexCoversView(const ViewCorners_tag& v) {
    return v.x1 <= v.x2 && v.y1 <= v.y2 && Within(v.x1) && Within(v.x2) && Within(v.y1) &&
           Within(v.y2);
}

std::shared_ptr<const PointLayerIndex_tag> ch2_PointLayerIndex(MapContext2_tag* ctx,
                                                               const layercontext2_tag* layer) {
    if (ctx == nullptr || layer == nullptr || ch2_ChartCache() == nullptr) return nullptr;
    const std::pair<uint32_t, uint32_t> key{ctx->record.pos.chartId, layer->layerOffset};
    Store& store = TheStore();
    const uint32_t epoch = ch2_ChartSetEpoch();
    {
        const std::lock_guard<std::mutex> guard(store.mutex);
        if (store.epoch != epoch || store.layers.size() >= kMaxKept) {
            store.layers.clear();
            store.epoch = epoch;
        }
        const auto it = store.layers.find(key);
        if (it != store.layers.end()) return it->second;
    }
    auto index = std::make_shared<PointLayerIndex_tag>();
    const uint32_t status = ch2_ReadBoundary(CH2_ERR_READ, [&] {
        return Build(ctx, layer, *index) ? CH2_SUCCESS : CH2_ERR_CORRUPT_RECORD;
    });
    std::shared_ptr<const PointLayerIndex_tag> answer;
    if (status == CH2_SUCCESS) answer = std::move(index);
    // A read that failed may succeed later: only what the records say is
    // kept. A chart removed meanwhile may have given its id to another file.
    const std::lock_guard<std::mutex> guard(store.mutex);
    if (status != CH2_ERR_READ && store.epoch == epoch && ch2_ChartSetEpoch() == epoch)
        store.layers.emplace(key, answer);
    return answer;
}
