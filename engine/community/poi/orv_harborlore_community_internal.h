#pragma once
// The unit settings behind HarborloreCommunity, for the community
// test-support library that reads them back.

#include <atomic>
#include <mutex>

#include "engine/community/poi/orv_harborlore_community.h"

namespace Orvane::CommunityInternal {

struct UnitState {
    std::mutex mutex;
    HarborloreCommunity::UnitCallsForTests calls{0, DepthUnit::Meters, 0,
                                                 DistanceUnit::NauticalMiles, 0};
};

// Created on first use, destroyed at exit.
UnitState& Units();

// The installed points-of-interest manager (not owned), null by default.
std::atomic<IHLCManager*>& ManagerSlot();

// The categories the catalogue allows on billboards.
void SetBillboardAllowed(int objectCode, bool allowed);
void ClearBillboardAllowed();

}  // namespace Orvane::CommunityInternal
