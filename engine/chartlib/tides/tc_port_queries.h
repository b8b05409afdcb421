#pragma once
// Tide and current queries by port code and by port name: find the port's
// tide (section 13) or current (section 14) service, load its station record
// and hand it to the prediction method its service type word names.
//
// Dates and times (in and out) are the table's local time
// (tc_SetLocalTimeOffset). Series are hours x 20 / step samples, step in
// units of 3 minutes; `capacity` is the number of records `out` holds: a
// step of 0 or below, a count of 0 or below or a count above the capacity is
// refused with TC_BAD_STEP and nothing is written. Each query takes the read
// cache's lock itself; callers must not hold it. Statuses of the port-services
// reader pass through; a file that cannot be read where the table points
// (a truncated file) gives BP_ERR_READ, as it does for the station loaders.

#include <cstdint>

struct tag_BPTable;
struct ut_datetime_tag;
struct TideSample_tag;
struct CurrentSample_tag;

// Samples of a series of `hours` at `step`, computed as the queries do
// (32-bit; may be 0 or negative, which the queries refuse).
int32_t tc_SeriesCount(int32_t hours, int32_t step);

uint32_t tc_GetTideByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                              TideSample_tag* out);
uint32_t tc_GetTidesByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                               int32_t hours, int32_t step, TideSample_tag* out, int32_t capacity);
// out holds 5 records; unused ones keep type 6.
uint32_t tc_DailyTidesByPortCode(tag_BPTable* table, int32_t port, uint32_t date,
                                 TideSample_tag* out);

uint32_t tc_GetCurrentByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                                 CurrentSample_tag* out);
// Ebb speeds negative.
uint32_t tc_GetCurrentsWithSignByPortCode(tag_BPTable* table, int32_t port,
                                          const ut_datetime_tag* datetime, int32_t hours,
                                          int32_t step, CurrentSample_tag* out, int32_t capacity);
// As the signed query, then every speed made non-negative (types 4 and 5
// still tell flood and ebb).
uint32_t tc_GetCurrentsByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                                  int32_t hours, int32_t step, CurrentSample_tag* out,
                                  int32_t capacity);
// out holds 11 records; unused ones keep type 8.
// TC_NO_CURRENT_SERVICE when the port has no current service.
uint32_t tc_DailyCurrentsByPortCode(tag_BPTable* table, int32_t port, uint32_t date,
                                    CurrentSample_tag* out);

// The same on the first port whose name matches `name`.
uint32_t tc_GetTideByPortName(tag_BPTable* table, const char* name, const ut_datetime_tag* datetime,
                              TideSample_tag* out);
uint32_t tc_GetTidesByPortName(tag_BPTable* table, const char* name,
                               const ut_datetime_tag* datetime, int32_t hours, int32_t step,
                               TideSample_tag* out, int32_t capacity);
uint32_t tc_DailyTidesByPortName(tag_BPTable* table, const char* name, uint32_t date,
                                 TideSample_tag* out);
uint32_t tc_GetCurrentByPortName(tag_BPTable* table, const char* name,
                                 const ut_datetime_tag* datetime, CurrentSample_tag* out);
uint32_t tc_GetCurrentsByPortName(tag_BPTable* table, const char* name,
                                  const ut_datetime_tag* datetime, int32_t hours, int32_t step,
                                  CurrentSample_tag* out, int32_t capacity);
uint32_t tc_DailyCurrentsByPortName(tag_BPTable* table, const char* name, uint32_t date,
                                    CurrentSample_tag* out);
