#pragma once
// The process-wide chart registry: the data set of known chart files and the
// chart slots loaded into drawing contexts. Every operation runs under the
// registry's own mutex, which is taken after any lock a caller holds (a
// context's owner locks its context before calling in).
//
// Loading is minimal so far: a slot is handed out for any chart file that
// exists; chart areas come only from what tests set. The chart readers come
// with the chart registry itself.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvContext;

class OrvChart {
public:
    // Created on first use, destroyed at exit.
    static OrvChart& GetInstance();

    // Stores the flag when it differs from the stored one; every data set's
    // source list follows it.
    void EnableDataPriority(bool enable);
    bool IsDataPriorityEnabled() const;

    // Registers the chart file in the data set (or finds it there) and loads
    // it into a new slot of the context. The slot handle (0 or more), or a
    // negative value when the file cannot be loaded; a file registered by
    // this call is then taken out of the data set again.
    int AddChart(OrvContext& context, const UNI::String& path, unsigned loadFlags, DataOrigin origin,
                 bool clone);
    // Releases the slot; a handle that holds no chart is left alone.
    void ReleaseChart(OrvContext& context, int handle);
    // The chart's south-west and north-east corners (whole Mercator metres);
    // false, nothing written, when the context has no extents for the handle.
    bool ChartExtents(OrvContext& context, int handle, OrvGeoPoint& southWest, OrvGeoPoint& northEast);

    struct ChartTypeInfo {
        uint32_t type = 0;  // 1: fishing-map chart
    };
    // Type 1 for "qz3"/"QZ3" files and for other files whose byte 8 is a
    // blank; 0 for "ugd"/"UGD" files and all others. False, type untouched,
    // when a file that has to be read cannot be opened or is shorter.
    bool getChartType(const UNI::String& path, ChartTypeInfo& type);

    // For tests. The next add of the path (in that context, or in any when
    // null) fails with `result`; the chart's corners as the registry would
    // read them; the calls made; whether a file is in the data set.
    // ClearForTests forgets all of it (not the contexts' slots).
    void FailAddChartForTests(const UNI::String& path, const OrvContext* onlyIn = nullptr, int result = -1);
    void SetChartExtentsForTests(const UNI::String& path, int32_t westX, int32_t southY, int32_t eastX,
                                 int32_t northY);
    struct CallForTests {
        enum Kind { Add, Release } kind;
        const OrvContext* context;
        UNI::String path;  // for a release: the slot's chart, empty when it held none
        unsigned loadFlags;
        DataOrigin origin;
        int handle;  // for an add: its result
    };
    std::vector<CallForTests> GetCallsForTests() const;
    bool IsInDataSetForTests(const UNI::String& path) const;
    void ClearForTests();

    OrvChart(const OrvChart&) = delete;
    OrvChart& operator=(const OrvChart&) = delete;

private:
    friend class OrvContext;

    struct Extents {
        int32_t westX, southY, eastX, northY;
    };
    struct ForcedFailure {
        UNI::String path;
        const OrvContext* context;
        int result;
    };

    OrvChart() = default;
    void ReleaseAllSlots(OrvContext& context);

    mutable std::mutex mMutex;
    bool mDataPriority = false;
    std::map<UNI::String, DataOrigin> mDataSet;
    std::map<UNI::String, Extents> mExtentsForTests;
    std::vector<ForcedFailure> mFailuresForTests;
    std::vector<CallForTests> mCallsForTests;
};

}  // namespace Orvane
