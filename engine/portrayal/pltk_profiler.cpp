/*
 * Measures how long drawing takes per chart, map, layer and feature class, keeps separate times
 * for punctual data by source file, and writes both as JSON. Each Add call charges the time since
 * its level's start mark and then moves that mark and those of the levels inside it. Calls
 * therefore run from the inside out: BeginMap, then AddFeature for the features of a layer,
 * AddLayer after them and AddMap last. Punctual data has its own mark and can be timed
 * independently. While profiling is off, nothing is recorded and ToJson returns an empty string.
 */
#include "engine/portrayal/pltk_profiler.h"

#include <json/json.h>

#include <utility>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/text/orv_ferrokit_version.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/portrayal/pltk_chart_access.h"

namespace Orvane {

// An empty clock makes Now read the system's milliseconds.
PltkProfiler::PltkProfiler() : PltkProfiler(Clock()) {}

PltkProfiler::PltkProfiler(Clock clock) : mClock(std::move(clock)) {}

PltkProfiler::~PltkProfiler() { Reset(); }

uint32_t PltkProfiler::Now() const {
    return mClock ? mClock() : OrvGetCurrent::SystemMilliseconds();
}

namespace {

// The milliseconds between two readings of the 32-bit clock: unsigned
// subtraction is right across a wrap of the clock.
int32_t Elapsed(uint32_t now, uint32_t start) { return static_cast<int32_t>(now - start); }

}  // namespace

// Does nothing while profiling is off, which Enable relies on.
void PltkProfiler::Reset() {
    if (!mEnabled) return;
    mMapStart = mLayerStart = mFeatureStart = mPunctualStart = 0;
    mCharts.clear();
    mPunctual.clear();
}

void PltkProfiler::Enable(bool enabled) {
    // Set before the reset, so switching on clears earlier figures, even when it was on already.
    // Switching off keeps them, since Reset then returns at once, but ToJson won't show them.
    mEnabled = enabled;
    Reset();
}

// After a reset the marks are 0, so without this call the first times would be counted from the
// clock's zero.
void PltkProfiler::BeginMap() {
    if (!mEnabled) return;
    mMapStart = mLayerStart = mFeatureStart = Now();
}

void PltkProfiler::BeginPunctualDataProfiling() {
    if (!mEnabled) return;
    mPunctualStart = Now();
}

bool PltkProfiler::AddMap(int chart, int map) {
    if (!mEnabled) return false;
    const uint32_t now = Now();
    mCharts[chart][map].time += Elapsed(now, mMapStart);
    // The same reading ends this map and starts the next, so no time falls between them and maps
    // drawn in a row need no further BeginMap.
    mMapStart = mLayerStart = mFeatureStart = now;
    return true;
}

// With all marks at 100, features ending at 130 and 150 get 30 and 20, the layer ending at 155
// gets 55 and the map ending at 160 gets 60. A layer's time thus includes work outside its
// features.
bool PltkProfiler::AddLayer(int chart, int map, int layer) {
    if (!mEnabled) return false;
    const uint32_t now = Now();
    LayerInfo& info = mCharts[chart][map].layers[layer];
    info.time += Elapsed(now, mLayerStart);
    info.count += 1;
    mLayerStart = mFeatureStart = now;
    return true;
}

bool PltkProfiler::AddFeature(int chart, int map, int layer, int featureClass) {
    if (!mEnabled) return false;
    const uint32_t now = Now();
    FeatureProfilingInfo& info = mCharts[chart][map].layers[layer].features[featureClass];
    info.time += Elapsed(now, mFeatureStart);
    info.count += 1;
    mFeatureStart = now;
    return true;
}

bool PltkProfiler::AddPunctualData(const UNI::String& source, int category, int count) {
    // A refused call leaves the mark alone, so its time goes to the next accepted one.
    if (!mEnabled || category == 0 || source.empty()) return false;
    const uint32_t now = Now();
    const Velmarsh::FileSystem::Path path(source);
    // The key drops the folder, so files of the same name in different folders share one entry.
    UNI::String key = path.GetFileName();
    key += ".";
    key += path.GetFileExtension();
    auto& categories = mPunctual[key];
    const auto it = categories.find(category);
    if (it != categories.end()) {
        it->second.time += Elapsed(now, mPunctualStart);
        it->second.count += count;
    } else if (count != 0) {
        categories[category] = {Elapsed(now, mPunctualStart), count};
    }
    mPunctualStart = now;
    return true;
}

UNI::String PltkProfiler::CategoryName(int category) {
    if (category >= 0 && category < 256) {
        const char* name = ch2_GetS57CodeTextPointer(category);
        return UNI::String(name != nullptr ? name : "");
    }
    switch (category) {
        case 258:
            return UNI::String("port");
        case 259:
            return UNI::String("tide");
        case 260:
            return UNI::String("current");
        case 261:
            return UNI::String("hut");
        case 262:
            return UNI::String("resort");
        case 263:
            return UNI::String("park");
        case 264:
            return UNI::String("lake");
        case 267:
            return UNI::String("marina");
        default:
            return UNI::String("undf");
    }
}

namespace {

// The map's name: its resource text, empty when the chart's texts cannot be
// read.
std::string MapName(int chart, int mapNameId) {
    std::string name;
    if (!PltkChart().resource_text(chart, mapNameId, name)) return {};
    return name;
}

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

UNI::String PltkProfiler::ToJson(const ProfilerView& view,
                                 const ChartDetailsFunction& chartDetails) const {
    // Punctual data alone isn't enough for a report: without a recorded chart the result is empty.
    if (!mEnabled || mCharts.empty()) return UNI::String();
    Json::Value root(Json::objectValue);
    root["pointLL"] = view.lowerLeft.cString();
    root["pointUR"] = view.upperRight.cString();
    root["versionSDK"] = Ferrokit::GetVersion();
    root["screenWidth"] = view.screenWidth;
    root["screenHeight"] = view.screenHeight;
    unsigned viewTime = 0;

    Json::Value charts(Json::arrayValue);
    for (const auto& [chart, maps] : mCharts) {
        Json::Value c(Json::objectValue);
        const ChartDetails details = chartDetails ? chartDetails(chart) : ChartDetails{};
        c["chartName"] = details.name.cString();
        c["chartEditionNumber"] = details.edition;
        c["chartEditionDate"] = details.date.cString();
        unsigned chartTime = 0;
        Json::Value mapArray(Json::arrayValue);
        for (const auto& [map, info] : maps) {
            Json::Value m(Json::objectValue);
            m["mapName"] = MapName(chart, map);
            m["mapDrawTime"] = info.time;
            // Chart time sums map times only; adding layers or features would count the same
            // milliseconds twice.
            chartTime += static_cast<unsigned>(info.time);
            Json::Value layers(Json::arrayValue);
            for (const auto& [layer, layerInfo] : info.layers) {
                Json::Value l(Json::objectValue);
                l["layerName"] = Text(ch2_GetLayerTextDescription(layer));
                l["layerID"] = layer;
                l["time"] = layerInfo.time;
                l["count"] = static_cast<unsigned>(layerInfo.count);
                Json::Value features(Json::arrayValue);
                for (const auto& [code, f] : layerInfo.features) {
                    Json::Value fj(Json::objectValue);
                    fj["featureName"] = Text(ch2_GetS57CodeTextPointer(code));
                    fj["time"] = f.time;
                    fj["count"] = static_cast<unsigned>(f.count);
                    features.append(fj);
                }
                l["s57feature"] = features;
                layers.append(l);
            }
            m["layers"] = layers;
            mapArray.append(m);
        }
        c["maps"] = mapArray;
        c["chartTime"] = chartTime;
        viewTime += chartTime;
        charts.append(c);
    }
    root["charts"] = charts;

    Json::Value punctual(Json::arrayValue);
    for (const auto& [source, categories] : mPunctual) {
        Json::Value p(Json::objectValue);
        p["name"] = source.cString();
        unsigned sourceTime = 0;
        Json::Value items(Json::arrayValue);
        for (const auto& [category, f] : categories) {
            Json::Value item(Json::objectValue);
            item["punctualData"] = CategoryName(category).cString();
            item["time"] = static_cast<unsigned>(f.time);
            item["count"] = f.count;
            sourceTime += static_cast<unsigned>(f.time);
            items.append(item);
        }
        p["punctualData"] = items;
        p["chartTime"] = sourceTime;
        // The view total covers charts and punctual sources: 60 and 15 milliseconds make 75.
        viewTime += sourceTime;
        punctual.append(p);
    }
    root["punctualChart"] = punctual;
    root["viewTime"] = viewTime;

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return UNI::String(Json::writeString(builder, root).c_str());
}

}  // namespace Orvane
