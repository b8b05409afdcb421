#pragma once
// A chart written by the chart-file writer with the objects the feature
// details are tried on, for the feature tests of this folder and the ones
// that build on them: a buoy with topmark and light, an unnamed wreck, two
// soundings, a depth contour in fathoms in two segments that share an end,
// and a chair lift and a belt conveyor. The chart library's attribute lists
// hold no trail or service attributes for road edges and points of
// interest, so a chart cannot carry those. The objects here carry no names
// (the chart has no text resources): the tests give them names through
// community records; named chart objects are read from the demo chart set.
// Positions are map pixels of the search map (200 m each).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/chartlib/search/tests/chartlib_search_fixture.h"
#include "engine/features/orv_feature_url.h"
#include "tools/chartwriter/chart_writer.h"

namespace featurefixture {

// Object classes.
inline constexpr uint8_t kBOYLAT = 14;
inline constexpr uint8_t kCONVYR = 30;
inline constexpr uint8_t kDEPCNT = 42;
inline constexpr uint8_t kLIGHTS = 71;
inline constexpr uint8_t kSOUNDG = 136;
inline constexpr uint8_t kTOPMAR = 143;
inline constexpr uint8_t kWRECKS = 159;
// Attributes.
inline constexpr int kCATCON = 16;
inline constexpr int kCATLAM = 34;
inline constexpr int kOBJNAM = 109;
inline constexpr int kVALDCO = 138;
inline constexpr int kCATSER = 204;
inline constexpr int kCATSUB = 205;

// Layer codes; the low two bits give the geometry (0 points, 1 lines).
inline constexpr uint8_t kNavaidLayer = 88;
inline constexpr uint8_t kWreckLayer = 92;
inline constexpr uint8_t kSoundingLayer = 140;
inline constexpr uint8_t kFathomContourLayer = 37;
inline constexpr uint8_t kLiftLayer = 125;

// One named object of the chart: the layer code and the feature's place in
// the layer's list (the URL is found by walking the chart).
struct Named {
    uint8_t layer;
    int index;
};

inline std::map<std::string, Named> Objects() {
    return {
        {"buoy", {kNavaidLayer, 0}},
        {"topmark", {kNavaidLayer, 1}},
        {"light", {kNavaidLayer, 2}},
        {"wreck unnamed", {kWreckLayer, 0}},
        {"sounding", {kSoundingLayer, 0}},
        {"sounding 3.5", {kSoundingLayer, 1}},
        {"contour fathoms", {kFathomContourLayer, 0}},
        {"contour fathoms 2", {kFathomContourLayer, 1}},
        {"chair lift", {kLiftLayer, 0}},
        {"belt conveyor", {kLiftLayer, 1}},
    };
}

inline chartwriter::Feature PointAt(uint8_t cls, int px, int py, bool moreParts = false) {
    chartwriter::Feature f = searchfixture::Point(cls, searchfixture::Metres(px, py));
    f.rec.bit14 = moreParts;
    return f;
}

inline chartwriter::Feature SoundingAt(int px, int py, uint16_t decimetres) {
    chartwriter::Feature f =
        searchfixture::Point(kSOUNDG, searchfixture::Metres(px, py), chartwriter::kPointValue);
    f.value = decimetres;
    return f;
}

inline chartwriter::ChartSpec FeatureChart() {
    using searchfixture::List;
    using searchfixture::MakeLayer;
    using searchfixture::Num;
    chartwriter::ChartSpec spec;
    chartwriter::MapSpec map = searchfixture::SearchMap();
    spec.info.extents = {map.x1, map.y1, map.x2, map.y2};
    map.layers = {
        MakeLayer(kNavaidLayer, {{PointAt(kBOYLAT, 100, 100, true), {Num(kCATLAM, 1)}},
                                 {PointAt(kTOPMAR, 100, 100, true), {}},
                                 {PointAt(kLIGHTS, 100, 100), {}}}),
        MakeLayer(kWreckLayer, {{PointAt(kWRECKS, 320, 300), {}}}),
        MakeLayer(kSoundingLayer, {{SoundingAt(60, 180, 30), {}}, {SoundingAt(70, 180, 35), {}}}),
        // Unit bits 2: the layer's values are fathoms.
        MakeLayer(
            kFathomContourLayer,
            {{searchfixture::Line(spec, kDEPCNT, {{20, 400}, {200, 400}}), {Num(kVALDCO, 5)}},
             {searchfixture::Line(spec, kDEPCNT, {{200, 400}, {300, 450}}), {Num(kVALDCO, 5)}}},
            2),
        MakeLayer(
            kLiftLayer,
            {{searchfixture::Line(spec, kCONVYR, {{800, 800}, {900, 900}}), {Num(kCATCON, 3)}},
             {searchfixture::Line(spec, kCONVYR, {{800, 900}, {900, 1000}}), {Num(kCATCON, 2)}}}),
    };
    spec.maps = {map};
    return spec;
}

}  // namespace featurefixture
