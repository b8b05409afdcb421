#pragma once
// What a tide or current query keeps while it runs: the predictor's area in
// the port-services table (settings, the station record last read, the
// constituent store, scratch) and the work record of the harmonic methods.

#include <cstdint>

#include "engine/chartlib/tides/tc_harmonic.h"

struct tag_BPTable;

inline constexpr uint32_t kTcRecordBytes = 2560;  // longest station record: rotary, 2 x 150 pairs
inline constexpr int kTcConstituentStore = 300;   // 0-149 main list, 150-299 second rotary list

// The predictor's part of tag_BPTable; cleared with the table.
struct TcTableArea_tag {
    int32_t localOffset;             // seconds east of UTC, for every date and time in and out
    float magneticVariation;         // degrees, 0 none
    uint32_t recordLength;           // the record buffer as the service-data read fills it:
    uint8_t record[kTcRecordBytes];  // byte count, then the bytes
    TideConstituent_tag constituents[kTcConstituentStore];
    int32_t constituentSlots;  // of the record last read
    uint32_t common[3];        // common-data block 0, kept and not used
    int32_t values[kTcChunkSamples];
    tc_fixed ratios[kTcMaxRatios];
};

// The area inside a table.
TcTableArea_tag* tc_table_area(tag_BPTable* table);

// Series queries step in units of 3 minutes.
inline constexpr int32_t kTcSampleStepS = 180;
// The size of a series of `hours` at `step` units: hours x 20 / step samples.
// TC_BAD_STEP for a step of 0 or below (or one too long to express in
// seconds), a count of 0 or below, or more samples than `capacity`.
uint32_t tc_SeriesSize(int32_t hours, int32_t step, int32_t capacity, int32_t* count);
// A local date and time as 32-bit local seconds: converted with the station
// meridian (which also checks the date), the meridian then added back. The
// TC_ functions read local seconds without sign, so they run to 2106 and the
// queries reach the end of the node tables; TC_DATE_RANGE for a time that
// does not fit that clock.
uint32_t tc_LocalSeconds(int64_t meridian, uint32_t date, uint32_t time, int32_t* local);

// Packed dates and times (DDMMYY, HHMMSS; years 1970 to 2069) in 64-bit
// seconds since 1970-01-01, where the chart library's 32-bit conversions stop
// at 2038-01-19. Seconds of date and time less `offset`; TC_DATE_CONVERSION
// for a date or a time that does not exist.
uint32_t tc_DateTimeSeconds(int64_t offset, uint32_t date, uint32_t time, int64_t* secs);
// Packed date and time of secs + offset; TC_DATE_CONVERSION outside the
// years a packed date can hold.
uint32_t tc_SecondsDateTime(int64_t secs, int64_t offset, uint32_t* date, uint32_t* time);

// A subordinate tide station: the reference's events shifted and scaled.
struct SecondaryTide_tag {
    const TideStation_tag* reference;
    int32_t hwTimeDifference;    // seconds
    int16_t hwHeightDifference;  // millimetres
    tc_fixed hwRatio;
    int32_t lwTimeDifference;
    int16_t lwHeightDifference;
    tc_fixed lwRatio;
    int64_t meridian;  // the subordinate's own
    int64_t localMinusMeridian;
};

// A subordinate current station.
struct SecondaryCurrent_tag {
    const TideStation_tag* reference;
    int32_t maxFloodDifference;  // seconds
    int32_t slackBeforeFloodDifference;
    int32_t maxEbbDifference;
    int32_t slackBeforeEbbDifference;
    tc_fixed floodRatio;
    tc_fixed ebbRatio;
    int16_t floodSpeedDifference;  // always 0
    int16_t ebbSpeedDifference;
    uint16_t floodDirection;  // arc minutes
    uint16_t ebbDirection;
    int64_t meridian;
    int64_t localMinusMeridian;
};

// A rotary current: two component series and how to turn them into a
// direction.
struct RotaryStation_tag {
    const TideStation_tag* first;   // north or major-axis component
    const TideStation_tag* second;  // east or minor-axis component
    uint16_t referenceAzimuth;      // arc minutes: 0, or the flood direction for major/minor axes
    uint16_t floodDirection;
    uint16_t ebbDirection;
};

// Subordinate values as they were read (a float of all ones is "no value"),
// kept for the daily fallback and the presence checks.
enum : int {
    // tides: minutes, 16.16 ratio as float, millimetres
    kSubHwTime = 0,
    kSubHwRatio,
    kSubHwHeight,
    kSubLwTime,
    kSubLwRatio,
    kSubLwHeight,
    // currents: minutes, ratios, degrees
    kSubSlackFloodTime = 0,
    kSubMaxFloodTime,
    kSubSlackEbbTime,
    kSubMaxEbbTime,
    kSubFloodRatio,
    kSubEbbRatio,
    kSubFloodDirection,
    kSubEbbDirection,
    kSubValues = 8,
};

// The work record of the harmonic (NOAA-style) methods, cleared and bound to
// its table by tc_InitGlobalsStruct.
struct TcGlobals_tag {
    tag_BPTable* table;
    int32_t isCurrent;
    uint16_t typeWord;  // the service type word
    float unitFactor;   // millimetres per stored unit, or the speed factor
    float levels[4];    // kept, not used by the predictions
    int64_t meridian;   // of the station record itself (the subordinate's own)
    int64_t localMinusMeridian;
    TideStation_tag station;  // primary or reference; first rotary component
    TideStation_tag second;   // second rotary component
    RotaryStation_tag rotary;
    SecondaryTide_tag secondaryTide;
    SecondaryCurrent_tag secondaryCurrent;
    float subValues[kSubValues];
    bool subPresent[kSubValues];
};
