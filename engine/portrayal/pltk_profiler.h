#pragma once
// Where the time of a chart drawing goes: per chart and map, per layer, per
// feature class and per kind of punctual data. Off until enabled; every
// operation of a disabled profiler returns after one flag test. Times are
// milliseconds of the clock given at construction (the wall clock by
// default), kept in 32 bits: elapsed times are taken in unsigned arithmetic
// so a clock wrap between two readings still gives the right difference.

#include <cstdint>
#include <functional>
#include <map>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class PltkProfiler {
public:
    struct FeatureProfilingInfo {
        int32_t time = 0;
        int32_t count = 0;
    };
    struct LayerInfo {
        int32_t time = 0;
        int32_t count = 0;
        std::map<int, FeatureProfilingInfo> features;
    };
    struct MapInfo {
        int32_t time = 0;
        std::map<int, LayerInfo> layers;
    };
    // chart id -> map name id -> figures.
    using ChartStatistics = std::map<int, std::map<int, MapInfo>>;
    // source key -> category -> figures.
    using PunctualStatistics = std::map<UNI::String, std::map<int, FeatureProfilingInfo>>;
    // Milliseconds; only differences of two readings are used.
    using Clock = std::function<uint32_t()>;

    PltkProfiler();
    explicit PltkProfiler(Clock clock);
    ~PltkProfiler();

    void Reset();
    // Stores the flag, then Reset: enabling starts from empty statistics,
    // disabling keeps the collected figures.
    void Enable(bool enabled);
    bool IsEnable() const { return mEnabled; }

    void BeginMap();
    void BeginPunctualDataProfiling();
    bool AddMap(int chart, int map);
    bool AddLayer(int chart, int map, int layer);
    bool AddFeature(int chart, int map, int layer, int featureClass);
    // Keyed by the source's file name and extension, folders dropped. False
    // without recording for category 0 or an empty source.
    bool AddPunctualData(const UNI::String& source, int category, int count);

    const ChartStatistics& GetChartStatistics() const { return mCharts; }
    const PunctualStatistics& GetPunctualStatistics() const { return mPunctual; }

    // The report's input.
    struct ProfilerView {
        UNI::String lowerLeft;
        UNI::String upperRight;
        int32_t screenWidth = 0;
        int32_t screenHeight = 0;
        int32_t viewTime = 0;
    };
    // What the report says of one chart (the drawer answers it from its
    // chart registry).
    struct ChartDetails {
        UNI::String name;
        uint32_t edition = 0;
        UNI::String date;
    };
    using ChartDetailsFunction = std::function<ChartDetails(int chart)>;
    // The JSON report (members sorted by name); empty when disabled or
    // without chart statistics.
    UNI::String ToJson(const ProfilerView& view, const ChartDetailsFunction& chartDetails) const;
    // The report's name of a punctual-data category.
    static UNI::String CategoryName(int category);

private:
    uint32_t Now() const;

    uint32_t mMapStart = 0;
    uint32_t mLayerStart = 0;
    uint32_t mFeatureStart = 0;
    uint32_t mPunctualStart = 0;
    bool mEnabled = false;
    ChartStatistics mCharts;
    PunctualStatistics mPunctual;
    Clock mClock;
};

}  // namespace Orvane
