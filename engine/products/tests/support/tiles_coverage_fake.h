#pragma once
// A coverage store whose installed files are a set the test sets, as the
// tile installer's would be.

#include <cstdint>
#include <mutex>
#include <set>

#include "engine/products/tiles_coverage.h"

namespace tmtest {

class InstalledSetCoverage : public TilesDataDownloader::TilesCoverage {
public:
    bool IsTileInstalled(unsigned int mapId) const override {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mInstalled.count(mapId) != 0;
    }
    void SetInstalledForTests(std::set<uint32_t> installed) {
        const std::lock_guard<std::mutex> lock(mMutex);
        mInstalled = std::move(installed);
    }

private:
    mutable std::mutex mMutex;
    std::set<uint32_t> mInstalled;
};

}  // namespace tmtest
