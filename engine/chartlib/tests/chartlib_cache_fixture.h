#pragma once
// Shared set-up of the chart library tests: the process-wide read cache for
// the whole test suite, and files written into a temporary folder and
// registered with it, released again after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

class ChartCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }
    void TearDown() override {
        ChartCacheLock lock(ch2_ChartCache());
        for (int id : ids_) {
            BeforeRelease(id);
            remove_chart_by_id(ch2_ChartCache(), id);
        }
    }
    // Runs for each registered file before the cache lets it go.
    virtual void BeforeRelease(int /*id*/) {}

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes the bytes as "<stem><n><extension>" and registers the file;
    // returns its chart id.
    int RegisterFile(const std::vector<uint8_t>& bytes, const std::string& stem,
                     const std::string& extension) {
        const std::string path = Path(stem + std::to_string(ids_.size()) + extension);
        EXPECT_TRUE(chartwriter::WriteChartFile(path, bytes));
        ChartCacheLock lock(ch2_ChartCache());
        const int id = add_chart(ch2_ChartCache(), path.c_str());
        EXPECT_GE(id, 0);
        ids_.push_back(id);
        return id;
    }

    testsupport::TempDir dir_;
    std::vector<int> ids_;
};
