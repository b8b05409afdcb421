#pragma once
// Station data of the tide and current predictor: the per-table settings
// (local time offset, magnetic variation), the date and value helpers, and
// the loaders that read a station's record out of a port-services table into
// a work record.
//
// The loaders read through the chart read cache and must be called with its
// lock held (engine/chartlib/cache/ch2_cache.h). They fill the table's
// predictor area (tc_table_area): the record buffer and the constituent
// store, which the work record's series then point into.

#include <cstdint>

#include "engine/chartlib/tides/tc_fixed.h"

struct tag_BPTable;
struct ut_datetime_tag;
struct TcGlobals_tag;
struct BaPort_tag;
struct BaStream_tag;

// Largest harmonic tide record: 36 header bytes and 150 pairs of 8 bytes,
// plus the 7 trailing bytes that still give 150 whole pairs.
inline constexpr uint32_t kTcLongestTideRecord = 1243;
// Most bytes of a subordinate current's own record that are read.
inline constexpr uint32_t kTcSubordinateCurrentBytes = 64;
// 2000-02-01 00:00 UTC, the earliest date a query accepts.
inline constexpr int32_t kTcFirstQueryDate = 949363200;
// Millimetres per foot, and per metre.
inline constexpr float kTcFeetFactor = 304.8f;
inline constexpr float kTcMetreFactor = 1000.0f;

// Service type word: units (bits 0-1), current kind (bits 2-3), method
// (bits 4-7).
inline constexpr int tc_TypeUnits(uint16_t typeWord) { return typeWord & 3; }
inline constexpr int tc_TypeMethod(uint16_t typeWord) { return (typeWord >> 4) & 0xF; }
inline constexpr int kTcUnitsFeet = 1;       // tides
inline constexpr int kTcUnitsHydraulic = 2;  // currents: constituents give the square of the speed

// ---- Settings ----

// Offset is a signed packed time offset HHMMSS (ut_timeofstosecs); every date
// and time passed to or returned by the queries of this table is read in it.
uint32_t tc_SetLocalTimeOffset(tag_BPTable* table, int32_t offset);
// Degrees; 0 means no correction.
uint32_t tc_SetMagneticVariation(tag_BPTable* table, float variation);
// The magnetic direction of a true direction: direction - variation reduced
// into [0, 360), the variation east-positive as qz_MagHead takes it (15 deg W
// is -15: 350 becomes 5). North (0) is corrected like any direction; negative
// values are markers (-1 for a slack) and come back unchanged.
float tc_MagneticVariation(tag_BPTable* table, float direction);
// Checks that the port has the tide (isCurrent 0) or current service and
// reads the head of its record; on success *out is the table's local offset
// in seconds.
uint32_t tc_GetTimeMeridian(tag_BPTable* table, int32_t port, int32_t isCurrent, int32_t* out);

// ---- Utilities ----

// Splits datetime (when not null) into *date and *time, checks that the date
// converts (0x10021) and lies at or after 2000-02-01 (0x1001001E); fills
// *month and *day when they are not null.
uint32_t tc_SplitDateTime(const ut_datetime_tag* datetime, uint32_t* date, uint32_t* time,
                          int* month, int* day);
int32_t tc_sign(double x);
// True when the four bytes at p are all 0xFF (the records' "no value").
bool IsNaF(const uint8_t* p);
// Reads one float at the cursor (advancing it), stores its bit pattern in
// *out and tells whether it is the no-value pattern.
bool IsNaN(const uint8_t** cursor, uint32_t* out);
// x x 65536 rounded half away from zero.
tc_fixed tc_ToFixed(double x);
float tc_ToFLOAT(tc_fixed v);

// Clear a work record and bind it to its table.
void tc_InitGlobalsStruct(TcGlobals_tag* work, int32_t isCurrent, tag_BPTable* table);
void tc_InitGlobalTideStruct(BaPort_tag* work, tag_BPTable* table);
// Reads the three values of common-data block 0 into the predictor area.
uint32_t tc_GetGlobalCommonConstituents(tag_BPTable* table);

// ---- Loaders (lock held) ----
//
// item: the service identifier of the station's section; offset: the port's
// record offset in it; referenceOffset: 0 for a primary station, else the
// reference's record offset (tides: in the same section; currents: in the
// section of referenceType); length: the record length from the service
// information; typeWord: the service type word.

uint32_t tc_NOAATideDataLoad(TcGlobals_tag* work, int32_t item, uint32_t offset,
                             uint32_t referenceOffset, uint16_t length, uint16_t typeWord);
uint32_t tc_NOAACurrentDataLoad(TcGlobals_tag* work, int32_t item, uint32_t offset,
                                uint32_t referenceOffset, uint16_t referenceType, uint16_t length,
                                uint16_t typeWord);
uint32_t tc_BATideDataLoad(BaPort_tag* work, int32_t item, uint32_t offset,
                           uint32_t referenceOffset, uint16_t length, uint16_t typeWord);
// The tidal-stream record into *stream and its standard port (when the
// reference offset is not 0) into *work.
uint32_t tc_BACurrentDataLoad(BaPort_tag* work, BaStream_tag* stream, int32_t item, uint32_t offset,
                              uint32_t referenceOffset, uint16_t referenceType, uint16_t length,
                              uint16_t typeWord);
