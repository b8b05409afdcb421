/*
 * Keeps the installed adder in one process-wide atomic pointer, so it is set and read without a
 * lock.
 */
#include "engine/foundation/middleware/orv_ugc_chart_hook.h"

#include <atomic>

namespace Orvane {

namespace {
std::atomic<UgcChartAdder> gAdder{nullptr};
}  // namespace

void SetUgcChartAdder(UgcChartAdder adder) { gAdder.store(adder); }

UgcChartAdder GetUgcChartAdder() { return gAdder.load(); }

}  // namespace Orvane
