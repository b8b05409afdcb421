#pragma once
// In-memory features for the geometry renderer tests: installed through the
// renderers' feature seam (and the portrayal's chart seam for attributes and
// the scale level), each feature is a class, a record offset for its
// attributes and pieces of map points that come back in chunks of at most 64
// points as the chart library hands them out.

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/portrayal/pltk_feature_access.h"
#include "engine/portrayal/pltk_types.h"
#include "engine/portrayal/tests/pltk_fake_chart.h"

namespace pltk_test {

struct FakePiece {
    std::vector<std::pair<int, int>> points;
    bool noOutline = false;
};

struct FakeFeature {
    int cls = 0;
    uint32_t offset = 0;            // keys the feature's attributes in Fake().attributes
    std::vector<FakePiece> pieces;  // a point feature: the first point of the first piece
    float value = 0.0f;             // a sounding's depth
    uint8_t depthUnit = 2;
    bool groupContinues = false;  // further parts of the same navigation aid follow
};

struct FakeFeatures {
    std::vector<FakeFeature> features;
    std::size_t next = 0;
    uint32_t featureError = 0;  // answered instead of the next feature when set
    int featureReads = 0;
    int level = 5;                                          // the scale level every context reports
    std::map<uint32_t, annotedisplay2_tag> annoteDisplays;  // by feature offset
    // The walk of the current feature.
    std::size_t piece = 0;
    std::size_t point = 0;
};

inline FakeFeatures& Features() {
    static FakeFeatures f;
    return f;
}

inline int FakeAnnoteDisplay(MapContext2_tag*, const ResourceContext2_tag*,
                             const featurecontext2_tag* feature, annotedisplay2_tag* out) {
    const auto& displays = Features().annoteDisplays;
    const auto d = displays.find(feature->featureOffset);
    if (d == displays.end()) return 0;
    *out = d->second;
    return 1;
}

inline uint32_t FakeGetFeature(MapContext2_tag*, layercontext2_tag* layer,
                               featurecontext2_tag* feature, unsigned) {
    FakeFeatures& f = Features();
    ++f.featureReads;
    if (f.featureError != 0) return f.featureError;
    if (layer->walkState <= 1) f.next = 0;  // a layer read afresh starts again
    if (f.next >= f.features.size()) return 0x10008111u;
    const FakeFeature& src = f.features[f.next++];
    *feature = featurecontext2_tag{};
    feature->cls = static_cast<uint8_t>(src.cls);
    feature->featureOffset = src.offset;
    feature->layerCode = layer->layerCode;
    feature->value = src.value;
    feature->depthUnit = src.depthUnit;
    feature->newRecord = src.groupContinues ? 0 : 1;
    if (!src.pieces.empty() && !src.pieces[0].points.empty()) {
        feature->x = src.pieces[0].points[0].first;
        feature->y = src.pieces[0].points[0].second;
    }
    int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    for (const auto& piece : src.pieces) {
        for (const auto& [x, y] : piece.points) {
            x1 = std::min(x1, x);
            y1 = std::min(y1, y);
            x2 = std::max(x2, x);
            y2 = std::max(y2, y);
        }
    }
    if (x1 > x2) x1 = y1 = x2 = y2 = 0;
    feature->boxX1 = x1;
    feature->boxY1 = y1;
    feature->boxX2 = x2;
    feature->boxY2 = y2;
    layer->walkState = 2;
    f.piece = 0;
    f.point = 0;
    return 0x80000000u;
}

// Chunks of at most 64 points; a continued chunk starts with the previous
// chunk's last point, as the library's do.
inline uint32_t FakeGetVector(MapContext2_tag*, layercontext2_tag* layer,
                              const featurecontext2_tag*, vectorcontext2_tag* vector,
                              mapdata2_tag* data) {
    FakeFeatures& f = Features();
    data->count = 0;
    if (f.next == 0 || f.next > f.features.size()) {
        layer->walkState = 3;
        return 0x80000000u;
    }
    const FakeFeature& src = f.features[f.next - 1];
    if (f.piece >= src.pieces.size()) {
        layer->walkState = 3;
        return 0x80000000u;
    }
    const FakePiece& piece = src.pieces[f.piece];
    vector->flag30 = piece.noOutline ? 1 : 0;
    const std::size_t first = f.point == 0 ? 0 : f.point - 1;
    const std::size_t end = std::min(piece.points.size(), first + 64);
    for (std::size_t i = first; i < end; ++i) {
        data->data[data->count++] = piece.points[i].first;
        data->data[data->count++] = piece.points[i].second;
    }
    if (end < piece.points.size()) {
        f.point = end;
        layer->walkState = 5;
        return 0x10008103u;
    }
    ++f.piece;
    f.point = 0;
    layer->walkState = f.piece < src.pieces.size() ? 6 : 3;
    return 0x80000000u;
}

inline int FakeDepthFiltered(MapContext2_tag*, layercontext2_tag*) { return 0; }
// Points through the window's map-to-view transform.
inline bool FakeFeaturePixel(const Orvane::PltkWindowInfo& window,
                             const featurecontext2_tag* feature, int32_t& x, int32_t& y) {
    CH2_Point p{feature->x, feature->y};
    ch2_MapToViewTransform(&window.mapToView, &p);
    x = p.x;
    y = p.y;
    return true;
}

inline int FakeScaleLevel(const MapContext2_tag*) { return Features().level; }

// Installs the chart stand-in and the feature stand-in for one scope.
class FakeFeatureScope {
public:
    FakeFeatureScope() {
        Features() = FakeFeatures{};
        Orvane::PltkChartAccess chart = Orvane::PltkChart();
        chart.scale_level = FakeScaleLevel;
        mChartBefore = Orvane::PltkSetChartAccess(&chart);
        const Orvane::PltkFeatureAccess table{FakeGetFeature, FakeGetVector, FakeDepthFiltered,
                                              FakeFeaturePixel, FakeAnnoteDisplay};
        mBefore = Orvane::PltkSetFeatureAccess(&table);
    }
    ~FakeFeatureScope() {
        Orvane::PltkSetFeatureAccess(&mBefore);
        Orvane::PltkSetChartAccess(&mChartBefore);
    }
    FakeFeatureScope(const FakeFeatureScope&) = delete;
    FakeFeatureScope& operator=(const FakeFeatureScope&) = delete;

private:
    FakeChartScope mChart;  // first in, last out
    Orvane::PltkChartAccess mChartBefore;
    Orvane::PltkFeatureAccess mBefore;
};

// A closed square piece with corners (x, y) and (x + size, y + size).
inline FakePiece Square(int x, int y, int size) {
    return {{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}}, false};
}

inline AttributeInfo_tag TextAttr(int code, const std::string& text) {
    AttributeInfo_tag a{};
    a.code = static_cast<uint16_t>(code);
    a.kind = kAttrKindText;
    a.value.count = static_cast<uint32_t>(std::min<std::size_t>(text.size(), sizeof a.data - 1));
    std::copy(text.begin(), text.begin() + a.value.count, a.data);
    return a;
}

}  // namespace pltk_test
