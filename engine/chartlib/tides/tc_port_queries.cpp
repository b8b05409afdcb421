/*
 * Answers tide and current queries for a port by finding its station service, loading the station
 * record and running the prediction family that the service's method number selects. Each by-code
 * query runs inside a read boundary around a worker function that may throw, and the worker holds
 * the cache lock from the service lookup to the end of the prediction. By-name queries first turn
 * the name into a port code and then call the by-code query. Current directions are corrected for
 * magnetic variation after the prediction, and the queries without sign then drop the sign of the
 * speed.
 */
#include "engine/chartlib/tides/tc_port_queries.h"

#include <cmath>
#include <optional>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_admiralty_stream.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_noaa_current.h"
#include "engine/chartlib/tides/tc_noaa_tide.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

// Sizes of the callers' daily arrays. The presets below write this many records, so a smaller
// array would be overrun.
constexpr int kDailyTides = 5;
constexpr int kDailyCurrents = 11;
constexpr uint8_t kNoTideEvent = 6;
constexpr uint8_t kNoCurrentEvent = 8;

// The port's station service as the port-services table describes it.
struct Service {
    // Filled in stages by FindService: the item first, then the offset of the port's record, then
    // the remaining fields read from that record.
    int32_t item = 0;
    uint32_t offset = 0;
    uint16_t typeWord = 0;
    uint16_t length = 0;
    uint16_t referenceType = 0;
    uint32_t referenceOffset = 0;
    // A reference offset of 0 means the station depends on no other one.
    bool isPrimary() const { return referenceOffset == 0; }
};

// Keeps the section used for the item lookup together with the site filter of the same service, so
// that a query cannot mix the two.
struct ServiceKind {
    uint16_t section;
    int32_t filter;
};
constexpr ServiceKind kTides{kBPTideStations, TIDE};
constexpr ServiceKind kCurrents{kBPCurrentStations, CURRENT};

// Finds the port's service of `kind`. The read cache's lock is taken around
// the item lookup, left free while the filter is set, and on TC_OK held (in
// *lock) for the rest of the query. `noService` is the code for a port (or
// table) without the service.
uint32_t FindService(tag_BPTable* table, int32_t port, ServiceKind kind, uint32_t noService,
                     std::optional<ChartCacheLock>* lock, Service* s) {
    uint32_t status;
    {
        const ChartCacheLock itemLock(ch2_ChartCache());
        status = bp_GetItemId(table, kind.section, &s->item);
    }
    // Only real errors pass through; another status that is not BP_OK means the table lacks this
    // section, which the caller reports with its own code.
    if (status != BP_OK) {
        return bp_IsError(status) ? status : noService;
    }
    status = bp_SetFilterQualifier(table, kind.filter);
    if (bp_IsError(status)) {
        return status;
    }
    // Built inside the caller's optional so that it outlives this function. Returns below this
    // point, failures included, leave it held until the caller's optional is destroyed.
    lock->emplace(ch2_ChartCache());
    status = bp_CheckPortDataService(table, port, s->item, &s->offset);
    if (bp_IsError(status)) {
        return status;
    }
    // The lookup can succeed and still find nothing: offset 0 marks a port without this service.
    if (s->offset == 0) {
        return noService;
    }
    return bp_GetPortServiceDataInfo(table, s->item, s->offset, &s->typeWord, &s->length,
                                     &s->referenceType, &s->referenceOffset);
}

// The steps every query starts with: the date (and time) split and checked,
// then the port's service found. On TC_OK the lock is held.
uint32_t StartQuery(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                    uint32_t* date, uint32_t* time, ServiceKind kind, uint32_t noService,
                    std::optional<ChartCacheLock>* lock, Service* s) {
    // Runs before the table is touched, so a bad date is refused without taking the lock. Daily
    // queries pass a null `datetime` and supply the day through *date.
    const uint32_t status = tc_SplitDateTime(datetime, date, time, nullptr, nullptr);
    if (status != TC_OK) {
        return status;
    }
    return FindService(table, port, kind, noService, lock, s);
}

bool IsHarmonic(int method) { return method == 0 || method == 4; }
bool IsAdmiraltyTide(int method) { return method == 2 || method == 8 || method == 9; }

// Gives only the verdict on the size and drops the count. The series queries call it first, so a
// refusal comes before any table access and before `out` is written.
uint32_t CheckSeries(int32_t hours, int32_t step, int32_t capacity) {
    int32_t count = 0;
    return tc_SeriesSize(hours, step, capacity, &count);
}

// Runs `harmonic` or `admiralty` on the freshly loaded work record of the
// port's tide station.
template <typename Harmonic, typename Admiralty>
uint32_t RunTide(tag_BPTable* table, const Service& s, uint32_t date, uint32_t time,
                 Harmonic harmonic, Admiralty admiralty) {
    // Exactly one callback runs, and only after its record has loaded; its status becomes the
    // result. A method in neither family gives TC_UNSUPPORTED with no callback run.
    const int method = tc_TypeMethod(s.typeWord);
    if (IsHarmonic(method)) {
        // The record lives only for this call, so a callback must not keep a pointer to it.
        TcGlobals_tag work;
        tc_InitGlobalsStruct(&work, 0, table);
        const uint32_t status =
            tc_NOAATideDataLoad(&work, s.item, s.offset, s.referenceOffset, s.length, s.typeWord);
        return status == TC_OK ? harmonic(&work) : status;
    }
    if (IsAdmiraltyTide(method)) {
        BaPort_tag work;
        tc_InitGlobalTideStruct(&work, table);
        uint32_t status =
            tc_BATideDataLoad(&work, s.item, s.offset, s.referenceOffset, s.length, s.typeWord);
        if (status != TC_OK) {
            return status;
        }
        // This family needs its parameters set for the date after the load and before the
        // prediction. Daily queries pass time 0 here.
        status = tc_GetTideParamByDate(&work, date, time);
        return status == TC_OK ? admiralty(&work) : status;
    }
    return TC_UNSUPPORTED;
}

// Counterpart of RunTide for currents. It takes no date, since the callbacks carry their own and
// no parameter step follows the load. The loaders also receive the reference type, which the tide
// loaders do not.
template <typename Harmonic, typename Admiralty>
uint32_t RunCurrent(tag_BPTable* table, const Service& s, Harmonic harmonic, Admiralty admiralty) {
    const int method = tc_TypeMethod(s.typeWord);
    if (IsHarmonic(method)) {
        TcGlobals_tag work;
        tc_InitGlobalsStruct(&work, 1, table);
        const uint32_t status = tc_NOAACurrentDataLoad(&work, s.item, s.offset, s.referenceOffset,
                                                       s.referenceType, s.length, s.typeWord);
        return status == TC_OK ? harmonic(&work) : status;
    }
    // Narrower than the tide test: methods 8 and 9 are accepted for tides but give TC_UNSUPPORTED
    // here.
    if (method == 2) {
        BaPort_tag work;
        // One loader call fills the port record and the stream record together, and the callback
        // needs both.
        BaStream_tag stream;
        tc_InitGlobalTideStruct(&work, table);
        const uint32_t status =
            tc_BACurrentDataLoad(&work, &stream, s.item, s.offset, s.referenceOffset,
                                 s.referenceType, s.length, s.typeWord);
        return status == TC_OK ? admiralty(&work, &stream) : status;
    }
    return TC_UNSUPPORTED;
}

// The first port whose name matches, among the sites of `filter`.
uint32_t PortByName(tag_BPTable* table, const char* name, int32_t filter, int32_t* port) {
    // The filter must be set before the name lookup, because it limits which sites can match.
    uint32_t status = bp_SetFilterQualifier(table, filter);
    if (bp_IsError(status)) {
        return status;
    }
    // Slot 0 receives the number of matches and slot 1 the first port code, so two slots serve a
    // request for one port.
    int32_t list[2] = {0, 0};
    BPAddrRange_tag range{0, 0};
    status = bp_GetPortCodesByName(table, name, 0, &range, 1, list, 1);
    if (bp_IsError(status)) {
        return status;
    }
    // No match under BP_OK or BP_MORE becomes BP_NAME_NOT_FOUND; another status that is not an
    // error is returned as it stands.
    if (list[0] < 1) {
        return status == BP_OK || status == BP_MORE ? BP_NAME_NOT_FOUND : status;
    }
    *port = list[1];
    return TC_OK;
}

// Unused records are whole: zero values of the no-event type, never what the
// caller's array held before.
void PresetTides(TideSample_tag* out) {
    for (int i = 0; i < kDailyTides; ++i) {
        out[i] = TideSample_tag{};
        out[i].type = kNoTideEvent;
    }
}
// Same rule for the longer list of current records.
void PresetCurrents(CurrentSample_tag* out) {
    for (int i = 0; i < kDailyCurrents; ++i) {
        out[i] = CurrentSample_tag{};
        out[i].type = kNoCurrentEvent;
    }
}

}  // namespace

// Multiplies before dividing, in 64 bits: 25 hours at step 7 give 500 / 7 = 71, and 1 hour at step
// 30 gives 0. Step 0 and results outside 32 bits also return 0, which the queries refuse like
// other empty series.
int32_t tc_SeriesCount(int32_t hours, int32_t step) {
    if (step == 0) {
        return 0;
    }
    const int64_t count = static_cast<int64_t>(hours) * 20 / step;
    return count > INT32_MAX || count < INT32_MIN ? 0 : static_cast<int32_t>(count);
}

// Does the work and may throw when the cache cannot read the file. The lock is a local, so
// unwinding frees it before the boundary in the public function turns the failure into a status.
static uint32_t GetTideByPortCodeOrThrow(tag_BPTable* table, int32_t port,
                                         const ut_datetime_tag* datetime, TideSample_tag* out) {
    uint32_t date = 0;
    uint32_t time = 0;
    // Declared at function level so that the lock covers the prediction too, not just the service
    // lookup.
    std::optional<ChartCacheLock> lock;
    Service s;
    uint32_t status =
        StartQuery(table, port, datetime, &date, &time, kTides, TC_NO_DATA, &lock, &s);
    if (status != TC_OK) {
        return status;
    }
    return RunTide(
        table, s, date, time,
        [&](TcGlobals_tag* w) { return tc_NOAATide(w, s.isPrimary(), date, time, out); },
        [&](BaPort_tag* w) { return tc_BATide(w, s.isPrimary() ? 1 : 0, date, time, out); });
}

uint32_t tc_GetTideByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                              TideSample_tag* out) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetTideByPortCodeOrThrow(table, port, datetime, out); });
}

static uint32_t GetTidesByPortCodeOrThrow(tag_BPTable* table, int32_t port,
                                          const ut_datetime_tag* datetime, int32_t hours,
                                          int32_t step, TideSample_tag* out, int32_t capacity) {
    // The size is judged before the date and the port, so a bad step is reported even when those
    // are wrong as well.
    uint32_t status = CheckSeries(hours, step, capacity);
    if (status != TC_OK) {
        return status;
    }
    uint32_t date = 0;
    uint32_t time = 0;
    std::optional<ChartCacheLock> lock;
    Service s;
    status = StartQuery(table, port, datetime, &date, &time, kTides, TC_NO_DATA, &lock, &s);
    if (status != TC_OK) {
        return status;
    }
    return RunTide(
        table, s, date, time,
        [&](TcGlobals_tag* w) {
            return tc_NOAATides(w, s.isPrimary(), date, time, hours, step, out, capacity);
        },
        [&](BaPort_tag* w) {
            // This family takes the primary flag as an integer, 1 or 0, where the harmonic
            // functions take a bool.
            return tc_BATides(w, s.isPrimary() ? 1 : 0, date, time, hours, step, out, capacity);
        });
}

uint32_t tc_GetTidesByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                               int32_t hours, int32_t step, TideSample_tag* out, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetTidesByPortCodeOrThrow(table, port, datetime, hours, step, out, capacity);
    });
}

static uint32_t DailyTidesByPortCodeOrThrow(tag_BPTable* table, int32_t port, uint32_t date,
                                            TideSample_tag* out) {
    // Done before the first step that can fail, so the caller gets five whole records even when
    // the port has no tide service.
    PresetTides(out);
    uint32_t time = 0;
    std::optional<ChartCacheLock> lock;
    Service s;
    // The null `datetime` makes this a whole-day query; the day goes in through the address of the
    // local parameter.
    uint32_t status = StartQuery(table, port, nullptr, &date, &time, kTides, TC_NO_DATA, &lock, &s);
    if (status != TC_OK) {
        return status;
    }
    return RunTide(
        table, s, date, 0,
        [&](TcGlobals_tag* w) { return tc_NOAADailyTides(w, s.isPrimary(), date, out); },
        [&](BaPort_tag* w) { return tc_BADailyTides(w, s.isPrimary() ? 1 : 0, date, out); });
}

uint32_t tc_DailyTidesByPortCode(tag_BPTable* table, int32_t port, uint32_t date,
                                 TideSample_tag* out) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return DailyTidesByPortCodeOrThrow(table, port, date, out); });
}

static uint32_t GetCurrentByPortCodeOrThrow(tag_BPTable* table, int32_t port,
                                            const ut_datetime_tag* datetime,
                                            CurrentSample_tag* out) {
    uint32_t date = 0;
    uint32_t time = 0;
    std::optional<ChartCacheLock> lock;
    Service s;
    uint32_t status =
        StartQuery(table, port, datetime, &date, &time, kCurrents, TC_NO_DATA, &lock, &s);
    if (status != TC_OK) {
        return status;
    }
    status = RunCurrent(
        table, s,
        [&](TcGlobals_tag* w) { return tc_NOAACurrent(w, s.isPrimary(), date, time, out); },
        [&](BaPort_tag* w, BaStream_tag* stream) {
            // The admiralty current functions get no primary flag; the port and stream records are
            // all they take about the station.
            return tc_BACurrent(w, stream, date, time, out);
        });
    // Corrects the direction in place once the prediction has succeeded; a record without an event
    // is left alone.
    if (status == TC_OK && out->type != kNoCurrentEvent) {
        out->direction = tc_MagneticVariation(table, out->direction);
    }
    return status;
}

uint32_t tc_GetCurrentByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                                 CurrentSample_tag* out) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return GetCurrentByPortCodeOrThrow(table, port, datetime, out); });
}

static uint32_t GetCurrentsWithSignByPortCodeOrThrow(tag_BPTable* table, int32_t port,
                                                     const ut_datetime_tag* datetime, int32_t hours,
                                                     int32_t step, CurrentSample_tag* out,
                                                     int32_t capacity) {
    uint32_t status = CheckSeries(hours, step, capacity);
    if (status != TC_OK) {
        return status;
    }
    uint32_t date = 0;
    uint32_t time = 0;
    std::optional<ChartCacheLock> lock;
    Service s;
    status = StartQuery(table, port, datetime, &date, &time, kCurrents, TC_NO_DATA, &lock, &s);
    if (status != TC_OK) {
        return status;
    }
    status = RunCurrent(
        table, s,
        [&](TcGlobals_tag* w) {
            // The flag is the reverse of the one tc_NOAACurrent gets: true here means the port has
            // a reference station. The type word goes along too.
            return tc_NOAACurrents(w, !s.isPrimary(), s.typeWord, date, time, hours, step, out,
                                   capacity);
        },
        [&](BaPort_tag* w, BaStream_tag* stream) {
            return tc_BACurrents(w, stream, date, time, hours, step, out, capacity);
        });
    // A variation of exactly 0 skips the whole pass. Otherwise the loop covers the same count the
    // size check accepted, which keeps it within `capacity`.
    if (status == TC_OK && tc_table_area(table)->magneticVariation != 0.0f) {
        const int32_t count = tc_SeriesCount(hours, step);
        for (int32_t i = 0; i < count; ++i) {
            if (out[i].type != kNoCurrentEvent) {
                out[i].direction = tc_MagneticVariation(table, out[i].direction);
            }
        }
    }
    return status;
}

uint32_t tc_GetCurrentsWithSignByPortCode(tag_BPTable* table, int32_t port,
                                          const ut_datetime_tag* datetime, int32_t hours,
                                          int32_t step, CurrentSample_tag* out, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetCurrentsWithSignByPortCodeOrThrow(table, port, datetime, hours, step, out,
                                                    capacity);
    });
}

// Runs the signed query to its end, with the lock already released, and then rewrites the results:
// a speed of -1.5 becomes 1.5. When the query fails, `out` is not touched here.
uint32_t tc_GetCurrentsByPortCode(tag_BPTable* table, int32_t port, const ut_datetime_tag* datetime,
                                  int32_t hours, int32_t step, CurrentSample_tag* out,
                                  int32_t capacity) {
    const uint32_t status =
        tc_GetCurrentsWithSignByPortCode(table, port, datetime, hours, step, out, capacity);
    if (status == TC_OK) {
        const int32_t count = tc_SeriesCount(hours, step);
        for (int32_t i = 0; i < count; ++i) {
            out[i].speed = std::fabs(out[i].speed);
        }
    }
    return status;
}

static uint32_t DailyCurrentsByPortCodeOrThrow(tag_BPTable* table, int32_t port, uint32_t date,
                                               CurrentSample_tag* out) {
    // Runs ahead of the service lookup, so each failure in it still leaves eleven whole no-event
    // records.
    PresetCurrents(out);
    uint32_t time = 0;
    std::optional<ChartCacheLock> lock;
    Service s;
    // Unlike the other queries, a missing service is reported here as TC_NO_CURRENT_SERVICE, not
    // TC_NO_DATA.
    uint32_t status =
        StartQuery(table, port, nullptr, &date, &time, kCurrents, TC_NO_CURRENT_SERVICE, &lock, &s);
    if (status != TC_OK) {
        return status;
    }
    status = RunCurrent(
        table, s,
        [&](TcGlobals_tag* w) {
            // As in the series query, the flag is true for a port with a reference station.
            return tc_NOAADailyCurrents(w, !s.isPrimary(), s.typeWord, date, out);
        },
        [&](BaPort_tag* w, BaStream_tag* stream) {
            return tc_BADailyCurrents(w, stream, date, out);
        });
    if (status == TC_OK) {
        // The prediction returns no count of events, so the whole array is scanned and the type
        // tells which records are in use. Those get their direction corrected and lose the sign of
        // their speed.
        for (int i = 0; i < kDailyCurrents; ++i) {
            if (out[i].type != kNoCurrentEvent) {
                out[i].direction = tc_MagneticVariation(table, out[i].direction);
                out[i].speed = std::fabs(out[i].speed);
            }
        }
    }
    return status;
}

uint32_t tc_DailyCurrentsByPortCode(tag_BPTable* table, int32_t port, uint32_t date,
                                    CurrentSample_tag* out) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return DailyCurrentsByPortCodeOrThrow(table, port, date, out); });
}

// Takes no lock itself; the by-code query takes it once the name is resolved.
uint32_t tc_GetTideByPortName(tag_BPTable* table, const char* name, const ut_datetime_tag* datetime,
                              TideSample_tag* out) {
    int32_t port = 0;
    const uint32_t status = PortByName(table, name, TIDE, &port);
    return status == TC_OK ? tc_GetTideByPortCode(table, port, datetime, out) : status;
}

uint32_t tc_GetTidesByPortName(tag_BPTable* table, const char* name,
                               const ut_datetime_tag* datetime, int32_t hours, int32_t step,
                               TideSample_tag* out, int32_t capacity) {
    int32_t port = 0;
    // The name is resolved before the series size is checked, so an unknown name together with a
    // bad step reports the name's status.
    const uint32_t status = PortByName(table, name, TIDE, &port);
    return status == TC_OK
               ? tc_GetTidesByPortCode(table, port, datetime, hours, step, out, capacity)
               : status;
}

uint32_t tc_DailyTidesByPortName(tag_BPTable* table, const char* name, uint32_t date,
                                 TideSample_tag* out) {
    // The by-code query presets the array as well, but it is not reached when the name lookup
    // fails, so the records are prepared here first.
    PresetTides(out);
    int32_t port = 0;
    const uint32_t status = PortByName(table, name, TIDE, &port);
    return status == TC_OK ? tc_DailyTidesByPortCode(table, port, date, out) : status;
}

uint32_t tc_GetCurrentByPortName(tag_BPTable* table, const char* name,
                                 const ut_datetime_tag* datetime, CurrentSample_tag* out) {
    int32_t port = 0;
    const uint32_t status = PortByName(table, name, CURRENT, &port);
    return status == TC_OK ? tc_GetCurrentByPortCode(table, port, datetime, out) : status;
}

// Goes through the query that removes the sign, so speeds come back non-negative and the record
// type has to tell flood from ebb.
uint32_t tc_GetCurrentsByPortName(tag_BPTable* table, const char* name,
                                  const ut_datetime_tag* datetime, int32_t hours, int32_t step,
                                  CurrentSample_tag* out, int32_t capacity) {
    int32_t port = 0;
    const uint32_t status = PortByName(table, name, CURRENT, &port);
    return status == TC_OK
               ? tc_GetCurrentsByPortCode(table, port, datetime, hours, step, out, capacity)
               : status;
}

uint32_t tc_DailyCurrentsByPortName(tag_BPTable* table, const char* name, uint32_t date,
                                    CurrentSample_tag* out) {
    // Needed for the same reason as in the daily tides by name: a failed lookup returns before the
    // by-code preset.
    PresetCurrents(out);
    int32_t port = 0;
    const uint32_t status = PortByName(table, name, CURRENT, &port);
    return status == TC_OK ? tc_DailyCurrentsByPortCode(table, port, date, out) : status;
}
