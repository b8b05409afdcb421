// The test hooks of the community library's front and of the community-content
// chart. They live here, in the community test-support library that only test
// programs link, so the shipped engine carries none of them.

#include <mutex>

#include "engine/community/poi/orv_harborlore_community_internal.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"

namespace Orvane {

using CommunityInternal::Units;
using CommunityInternal::UnitState;

void HarborloreCommunity::SetManagerForTests(IHLCManager* manager) {
    CommunityInternal::ManagerSlot().store(manager);
}

// Returns a copy made under the lock, so the caller can compare its fields while other threads go
// on changing the state.
HarborloreCommunity::UnitCallsForTests HarborloreCommunity::GetUnitCallsForTests() {
    UnitState& state = Units();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.calls;
}

// Resets just the two counters; the other recorded values, such as distanceSetting, keep what they
// held.
void HarborloreCommunity::ClearCallsForTests() {
    UnitState& state = Units();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.calls.depthUnitCalls = 0;
    state.calls.distanceUnitCalls = 0;
}

void OrvUGCChart::SetManagerForTests(OrvUGCManager* manager) {
    std::lock_guard<std::mutex> guard(mMutex);
    mManager = manager;
}

// Takes the mutex that the record walks hold while they call back, so it must not be called from a
// walk callback: std::mutex is not recursive.
void OrvUGCManager::AddRecordForTests(const OrvUGCRecord& record) {
    std::lock_guard<std::mutex> guard(mMutex);
    mRecords.push_back(record);
}

void OrvUGCManager::ClearRecordsForTests() {
    std::lock_guard<std::mutex> guard(mMutex);
    mRecords.clear();
}

void OrvUGCcatalog::SetBilboardUgcAllowedForTests(int objectCode, bool allowed) {
    CommunityInternal::SetBillboardAllowed(objectCode, allowed);
}

void OrvUGCcatalog::ClearForTests() { CommunityInternal::ClearBillboardAllowed(); }

void OrvUGCChart::SetAddResultForTests(bool result) {
    std::lock_guard<std::mutex> guard(mMutex);
    mAddResult = result;
}

std::vector<OrvUGCChart::ChartEntry> OrvUGCChart::GetChartsForTests() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mCharts;
}

// Restores the add result to true and empties the chart list but leaves mManager, so a test that
// installed a manager has to take it out with SetManagerForTests.
void OrvUGCChart::ClearForTests() {
    std::lock_guard<std::mutex> guard(mMutex);
    mAddResult = true;
    mCharts.clear();
}

}  // namespace Orvane
