#pragma once
// Port-services tables holding real stations: the constants of
// tc_xtide_stations_fixture.h (Debian's xtide-data, read with libtcd) written
// into station records by the chart writer, as a chart's table holds them.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/chartlib/tides/tests/tc_station_fixture.h"
#include "engine/chartlib/tides/tests/tc_xtide_stations_fixture.h"

// The fixture's station whose name starts with `prefix`.
inline const TcXtideStation& XtideStation(const char* prefix) {
    for (const TcXtideStation& s : kXtideStations) {
        if (std::strncmp(s.name, prefix, std::strlen(prefix)) == 0) {
            return s;
        }
    }
    ADD_FAILURE() << "no fixture station " << prefix;
    return kXtideStations[0];
}

inline const TcXtideSubordinate& XtideSubordinate(const char* prefix) {
    for (const TcXtideSubordinate& s : kXtideSubordinates) {
        if (std::strncmp(s.name, prefix, std::strlen(prefix)) == 0) {
            return s;
        }
    }
    ADD_FAILURE() << "no fixture subordinate " << prefix;
    return kXtideSubordinates[0];
}

// Pairs in constituent-table order; rows the station lacks have amplitude 0,
// which the tide and the current loaders both skip.
inline std::vector<chartwriter::TcPair> XtidePairs(const TcXtideStation& s) {
    int rows = 0;
    for (int i = 0; i < s.count; ++i) {
        rows = std::max(rows, s.constituents[i].row + 1);
    }
    std::vector<chartwriter::TcPair> pairs(static_cast<size_t>(rows), {0.0f, 0.0f});
    for (int i = 0; i < s.count; ++i) {
        pairs[s.constituents[i].row] = {s.constituents[i].amplitude, s.constituents[i].phaseDeg};
    }
    return pairs;
}

// Adds a tide station and a site offering it; the port code.
inline int32_t AddXtideTide(TcTableBuilder& b, const TcXtideStation& s, uint32_t* offset) {
    chartwriter::TcHarmonicTide tide;
    tide.meridianMinutes = s.meridianMinutes;
    tide.z0 = s.datum;
    tide.pairs = XtidePairs(s);
    *offset = b.AddTide(chartwriter::TcStation(chartwriter::TcTypeWord(0, s.feet ? 1 : 0),
                                               chartwriter::EncodeHarmonicTide(tide)));
    return b.AddTideSite(s.name, *offset);
}

// A subordinate of the station at `referenceOffset`, which must be in feet
// when `feet` is set.
inline int32_t AddXtideSubordinate(TcTableBuilder& b, const TcXtideSubordinate& s, bool feet,
                                   uint32_t referenceOffset) {
    chartwriter::TcSubordinateTide sub;
    sub.hwTime = s.hwMinutes;
    sub.hwRatio = s.hwRatio;
    sub.hwHeight = s.hwAdd;
    sub.lwTime = s.lwMinutes;
    sub.lwRatio = s.lwRatio;
    sub.lwHeight = s.lwAdd;
    const uint32_t offset = b.AddTide(
        chartwriter::TcStation(chartwriter::TcTypeWord(0, feet ? 1 : 0),
                               chartwriter::EncodeSubordinateTide(sub), 0, referenceOffset));
    return b.AddTideSite(s.name, offset);
}

inline int32_t AddXtideCurrent(TcTableBuilder& b, const TcXtideStation& s) {
    chartwriter::TcHarmonicCurrent current;
    current.meridianMinutes = s.meridianMinutes;
    current.floodDirection = s.floodDeg;
    current.ebbDirection = s.ebbDeg;
    current.constant = s.datum;
    current.pairs = XtidePairs(s);
    const uint32_t offset = b.AddCurrent(chartwriter::TcStation(
        chartwriter::TcTypeWord(0), chartwriter::EncodeHarmonicCurrent(current)));
    return b.AddCurrentSite(s.name, offset);
}
