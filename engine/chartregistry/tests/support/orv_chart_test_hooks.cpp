// The test hooks of the chart registry. They live here, in the chartregistry
// test-support library that only test programs link, so the shipped engine
// carries none of them. A program that uses one of them links this file, and
// with it the watcher below, installed before main so that every add and
// release is recorded from the start.

#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_internal.h"
#include "engine/chartregistry/orv_chart_slot.h"

namespace Orvane {

namespace {

// Its state is guarded by the registry's mutex: the registry calls it with
// the mutex held, and the hooks below take it.
class Recorder final : public ChartRegistryInternal::ChartWatcher {
public:
    struct ForcedFailure {
        UNI::String path;
        const OrvContext* context;  // null: any
        int result;
    };
    struct Corners {
        int32_t westX, southY, eastX, northY;
    };

    bool ForcedAddResult(const UNI::String& path, const OrvContext& context, int& result) override {
        for (auto failure = failures.begin(); failure != failures.end(); ++failure) {
            if (failure->path == path &&
                (failure->context == &context || failure->context == nullptr)) {
                result = failure->result;
                failures.erase(failure);
                return true;
            }
        }
        return false;
    }

    bool Extents(const UNI::String& path, int32_t& westX, int32_t& southY, int32_t& eastX,
                 int32_t& northY) override {
        const auto found = corners.find(path);
        if (found == corners.end()) return false;
        westX = found->second.westX;
        southY = found->second.southY;
        eastX = found->second.eastX;
        northY = found->second.northY;
        return true;
    }

    void Added(const OrvContext& context, const UNI::String& path, unsigned loadFlags,
               DataOrigin origin, int result) override {
        calls.push_back(OrvChart::CallForTests{OrvChart::CallForTests::Add, &context, path,
                                               loadFlags, origin, result});
    }

    void Released(const OrvContext& context, const UNI::String& path, int handle) override {
        calls.push_back(OrvChart::CallForTests{OrvChart::CallForTests::Release, &context, path, 0,
                                               DataOrigin::Basemap, handle});
    }

    std::vector<ForcedFailure> failures;
    std::map<UNI::String, Corners> corners;
    std::vector<OrvChart::CallForTests> calls;
};

// Never destroyed: the registry may still call it while the program exits.
Recorder& TheRecorder() {
    static Recorder* const recorder = new Recorder;
    return *recorder;
}

[[maybe_unused]] const bool gRecorderInstalled =
    (ChartRegistryInternal::SetChartWatcher(&TheRecorder()), true);

}  // namespace

void OrvChart::FailAddChartForTests(const UNI::String& path, const OrvContext* onlyIn, int result) {
    std::lock_guard<std::mutex> guard(mMutex);
    TheRecorder().failures.push_back(Recorder::ForcedFailure{path, onlyIn, result});
}

void OrvChart::SetChartExtentsForTests(const UNI::String& path, int32_t westX, int32_t southY,
                                       int32_t eastX, int32_t northY) {
    std::lock_guard<std::mutex> guard(mMutex);
    TheRecorder().corners[path] = Recorder::Corners{westX, southY, eastX, northY};
}

std::vector<OrvChart::CallForTests> OrvChart::GetCallsForTests() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return TheRecorder().calls;
}

bool OrvChart::IsInDataSetForTests(const UNI::String& path) const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mDataSet.count(path) != 0;
}

void OrvChart::ClearForTests() {
    std::lock_guard<std::mutex> guard(mMutex);
    for (auto chart = mDataSet.begin(); chart != mDataSet.end();) {
        if (chart->second->slots != 0) {
            ++chart;
            continue;
        }
        CloseChartNoLock(*chart->second);
        chart = mDataSet.erase(chart);
    }
    Recorder& recorder = TheRecorder();
    recorder.corners.clear();
    recorder.failures.clear();
    recorder.calls.clear();
    mChartFolders.clear();
}

void OrvChart::CloseParkedChartsForTests() {
    std::lock_guard<std::mutex> guard(mMutex);
    while (!mParked.empty()) CloseChartNoLock(*mParked.front());
}

}  // namespace Orvane
