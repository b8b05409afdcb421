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

}  // namespace
