#pragma once
// A tiles manager that only counts the notices it receives, for tests where
// none may arrive.

#include <cstdint>
#include <vector>

#include "engine/downloads/orv_tiles_manager.h"

namespace downloads_fakes {

class CountingTiles final : public Orvane::OrvTilesManager {
public:
    CountingTiles() : Orvane::OrvTilesManager(nullptr, false, true) {}
    ~CountingTiles() override { Shutdown(); }
    void StatusUpdate(std::int32_t, Orvane::DWNLMGR_REQUEST_STATUS) override { ++notices; }
    void ErrorUpdate(std::int32_t, const std::vector<Orvane::DWNLMGR_STATUS_CODE>&) override {
        ++notices;
    }
    void ProgressUpdate(std::int32_t, std::uint64_t, std::uint64_t) override { ++notices; }
    void UpdatesInfoReceived(std::uint64_t, std::uint64_t) override { ++notices; }
    void NotifyOverlayCoverageInfo(std::uint64_t, std::uint64_t, OrvTilesDownloadMask) override {
        ++notices;
    }
    int notices = 0;
};

}  // namespace downloads_fakes
