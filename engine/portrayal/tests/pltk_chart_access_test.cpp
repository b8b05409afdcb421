// The portrayal's road into the chart library: a chart's texts are read
// whether or not the calling thread already holds the read-cache lock (a
// point walk reads the names of its annotations inside the lock it holds).

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/tests/chartlib_cache_fixture.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "tests/support/generous_wait.h"
#include "tools/chartwriter/attribute_writer.h"

namespace {

class ChartAccessTexts : public ChartCacheTest {
protected:
    int WriteNames() {
        chartwriter::TextLanguage local{"LL", false, {}, {}};
        local.records.push_back({{chartwriter::NarrowText(16, "Golden Gate")}, {}, {}});
        return RegisterFile(chartwriter::WriteChartWithTexts(chartwriter::ChartSpec{}, {local}),
                            "names", ".qz2");
    }

    // The text of id 16 read on a thread of its own, with or without the
    // cache lock held there first; nothing when the read does not come back.
    std::optional<std::string> ReadOnThread(int chart, bool holdLock) {
        auto done = std::make_shared<std::promise<std::string>>();
        std::future<std::string> text = done->get_future();
        std::thread([done, chart, holdLock] {
            if (holdLock) lock_all_cache(ch2_ChartCache());
            std::string out;
            Orvane::PltkDefaultChartAccess().resource_text(chart, 16, out);
            if (holdLock) unlock_all_cache();
            done->set_value(out);
        }).detach();  // a read that waits for ever must not hold the test up
        if (text.wait_for(testsupport::kGenerousWait) != std::future_status::ready) {
            return std::nullopt;
        }
        return text.get();
    }
};

TEST_F(ChartAccessTexts, ANameIsReadWithAndWithoutTheCacheLockHeld) {
    const int chart = WriteNames();
    ASSERT_GE(chart, 0);
    for (const bool holdLock : {false, true}) {
        SCOPED_TRACE(holdLock);
        const std::optional<std::string> text = ReadOnThread(chart, holdLock);
        ASSERT_TRUE(text) << "the read waited for the lock its own thread holds";
        EXPECT_EQ(*text, "Golden Gate");
    }
    EXPECT_FALSE(cache_lock_held_by_this_thread());
}

// A feature already read is rasterised with the read-cache lock let go, so
// that the other tile context's layer walk can read meanwhile; the walk has
// the lock again for its next read.
class ChartAccessRelease : public ChartCacheTest {};

TEST_F(ChartAccessRelease, AReleasedScopeLetsAnotherThreadReadAndTakesTheLockBack) {
    Orvane::PltkCacheLock layer;
    ASSERT_TRUE(cache_lock_held_by_this_thread());
    {
        const Orvane::PltkCacheReleased released;
        EXPECT_FALSE(cache_lock_held_by_this_thread());
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> taken = done->get_future();
        std::thread([done] {
            lock_all_cache(ch2_ChartCache());
            unlock_all_cache();
            done->set_value();
        }).detach();  // a thread that waits for ever must not hold the test up
        EXPECT_EQ(taken.wait_for(testsupport::kGenerousWait), std::future_status::ready)
            << "the other thread could not take the lock";
    }
    EXPECT_TRUE(cache_lock_held_by_this_thread());
}

// The calls reach the table in use (the benchmark times the lock through
// one), and a released scope outside any locked layer does nothing.
std::vector<std::string>* gCalls = nullptr;

TEST(ChartAccessReleaseCalls, AReleasedScopeUnlocksAndRelocksOnlyInsideALockedLayer) {
    std::vector<std::string> calls;
    gCalls = &calls;
    Orvane::PltkChartAccess table = Orvane::PltkDefaultChartAccess();
    table.lock_cache = [] { gCalls->push_back("lock"); };
    table.unlock_cache = [] { gCalls->push_back("unlock"); };
    const Orvane::PltkChartAccess before = Orvane::PltkSetChartAccess(&table);
    { const Orvane::PltkCacheReleased outside; }
    EXPECT_TRUE(calls.empty());
    {
        Orvane::PltkCacheLock layer;
        calls.push_back("read");
        {
            const Orvane::PltkCacheReleased released;
            calls.push_back("draw");
        }
        calls.push_back("read");
    }
    { const Orvane::PltkCacheReleased after; }
    (void)Orvane::PltkSetChartAccess(&before);
    gCalls = nullptr;
    const std::vector<std::string> expected = {"lock", "read", "unlock", "draw",
                                               "lock", "read", "unlock"};
    EXPECT_EQ(calls, expected);
}

}  // namespace
