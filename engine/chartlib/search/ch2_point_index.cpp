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
    ChartCache_tag* const cache = ch2_ChartCache();
    const uint32_t chartId = ctx->record.pos.chartId;
    // The spatial boxes over the position, innermost last, with the offsets
    // where their covered records end.
    std::vector<std::pair<int32_t, uint32_t>> open;
    uint32_t at = layer->firstFeatureOffset;
    for (;;) {
        // A rejected box sends the walk to its end: that must be a record here.
        while (!open.empty() && open.back().second <= at) {
            if (open.back().second != at) return false;
            open.pop_back();
        }
        const int32_t under = open.empty() ? -1 : open.back().first;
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
        if (type == 0) {
            // A box whose records would end beyond the layer's end.
            if (!open.empty()) return false;
            break;
        }
        if (type >= 40 && type <= 45) {
            PointRecordBox_tag box{at, end, 0, 0, 0, 0, 0, under};
            bool any = false;
            for (int first = 1;; first = 0) {
                const uint32_t status = ch2_GetFeatureInRecord(ctx, layer.get(), &feature,
                                                               CH2_NO_SCALE, at, end, first);
                if (status == CH2_END_OF_FEATURES) break;
                if (status != CH2_SUCCESS || feature.featureOffset != at) return false;
                box.classBits |= uint64_t{1} << (feature.cls & 63);
                if (!any) {
                    const bool group = type == 41 || type == 42 || type == 45;
                    box.x1 = group ? feature.boxX1 : feature.x;
                    box.y1 = group ? feature.boxY1 : feature.y;
                    box.x2 = group ? feature.boxX2 : feature.x;
                    box.y2 = group ? feature.boxY2 : feature.y;
                    if (!Within(box.x1) || !Within(box.y1) || !Within(box.x2) || !Within(box.y2) ||
                        box.x1 > box.x2 || box.y1 > box.y2)
                        return false;
                    any = true;
                }
            }
            // A record that gives nothing unfiltered gives nothing filtered.
            if (any) out.records.push_back(box);
        } else if (type == 19) {
            PointSpatialBox_tag box{};
            box.metres = ((rc.header >> 8) & 0x3u) != 0;
            if (box.metres) {
                box.x1 = static_cast<int32_t>(read_long_from_file(cache, &rc.pos));
                box.y1 = static_cast<int32_t>(read_long_from_file(cache, &rc.pos));
                box.x2 = static_cast<int32_t>(read_long_from_file(cache, &rc.pos));
                box.y2 = static_cast<int32_t>(read_long_from_file(cache, &rc.pos));
            } else {
                box.x1 = read_word_from_file(cache, &rc.pos);
                box.y1 = read_word_from_file(cache, &rc.pos);
                box.x2 = read_word_from_file(cache, &rc.pos);
                box.y2 = read_word_from_file(cache, &rc.pos);
            }
            const uint32_t skip = read_long_from_file(cache, &rc.pos);
            // A skip back is the walk's error; one past the enclosing box's
            // end would leave it.
            if (skip < end || (!open.empty() && skip > open.back().second)) return false;
            box.parent = under;
            open.emplace_back(static_cast<int32_t>(out.boxes.size()), skip);
            out.boxes.push_back(box);
        } else if (type == 24 || type == 25 || type == 26 || type == 32 || type == 33 ||
                   type == 34 || type == 54) {
            // Lines, areas and relations pass every view.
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
    std::stable_sort(out.byWest.begin(), out.byWest.end(),
                     [&](uint32_t a, uint32_t b) { return out.records[a].x1 < out.records[b].x1; });
    return true;
}

}  // namespace

void ch2_PointRecordsInView(MapContext2_tag* ctx, const PointLayerIndex_tag& index, int cls,
                            std::vector<uint32_t>& out) {
    out.clear();
    const ViewCorners_tag view = ctx->view.corners;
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
    if (index.boxes.empty()) return;
    // Each box is tested as the walk tests it, once: 0 not yet, 1 passes,
    // 2 rejected.
    std::vector<uint8_t> state(index.boxes.size(), 0);
    const auto rejected = [&](int32_t b) {
        for (; b >= 0; b = index.boxes[static_cast<std::size_t>(b)].parent) {
            uint8_t& s = state[static_cast<std::size_t>(b)];
            if (s == 0) {
                const PointSpatialBox_tag& box = index.boxes[static_cast<std::size_t>(b)];
                featurecontext2_tag f{};
                f.boxX1 = box.x1;
                f.boxY1 = box.y1;
                f.boxX2 = box.x2;
                f.boxY2 = box.y2;
                const int result = box.metres ? ch2_CheckBoundBoxInMetersNotScaled(ctx, &f)
                                              : ch2_CheckBoundBoxInMapPixels(ctx, &f);
                s = result == CH2_FILTER_REJECTED ? 2 : 1;
            }
            if (s == 2) return true;
        }
        return false;
    };
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](uint32_t i) { return rejected(index.records[i].box); }),
              out.end());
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
