// The quick-info manager's queue: a request is answered on the manager's own
// thread with the installed search, its objects kept as the previous
// request's until dropped; a newer request replaces one still waiting and
// overtakes one running, whose answer is then not given; the object lock is
// held while a request runs.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_item_quick_info_manager.h"
#include "engine/foundation/worker/orv_list.h"

namespace quick_info_manager {

using Orvane::OrvFeatureFilter;
using Orvane::OrvFeatureInfo;
using Orvane::OrvGeoPoint;
using Orvane::OrvList;

// A bound against a hang, not a timing check: every wait is for an event
// the test itself causes.
constexpr auto kHang = std::chrono::seconds(20);

struct Answer {
    std::uint64_t number = 0;
    std::vector<int> categories;
    std::thread::id thread;
};

// One feature a request, whose category is the request's x.
void OneFeature(const OrvGeoPoint& point, std::int32_t, const OrvFeatureFilter&,
                OrvList<OrvFeatureInfo*>& out) {
    auto* info = new OrvFeatureInfo();
    info->SetCategoryID(static_cast<int>(point.x));
    out.push_back(info);
}

TEST(QuickInfoManager, AnswersOnItsOwnThreadAndKeepsThePreviousObjects) {
    OrviItemQuickInfoManager manager;
    manager.setSearch(OneFeature);
    std::promise<Answer> answered;
    const std::uint64_t number = manager.requestQuickInfo(
        OrvGeoPoint(14, 0), 16, OrvFeatureFilter(),
        [&](std::uint64_t n, const OrviItemQuickInfoManager::Results& results) {
            Answer a{n, {}, std::this_thread::get_id()};
            for (const auto& info : results) a.categories.push_back(info->GetCategoryID());
            answered.set_value(a);
        });
    auto future = answered.get_future();
    ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
    const Answer answer = future.get();
    EXPECT_EQ(answer.number, number);
    EXPECT_EQ(answer.categories, std::vector<int>{14});
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    // The previous request's objects stay until they are dropped.
    std::lock_guard idle(manager.lock());
    EXPECT_TRUE(manager.hasPreviousQIRequest());
    ASSERT_EQ(manager.previousQIRequest().size(), 1u);
    manager.deletePreviousQIRequest();
    EXPECT_FALSE(manager.hasPreviousQIRequest());
    EXPECT_TRUE(manager.previousQIRequest().empty());
    manager.deletePreviousQIRequest();  // nothing left: nothing happens
    EXPECT_FALSE(manager.hasPreviousQIRequest());
}

TEST(QuickInfoManager, WithoutASearchTheAnswerIsEmpty) {
    OrviItemQuickInfoManager manager;
    std::promise<std::size_t> answered;
    manager.requestQuickInfo(OrvGeoPoint(1, 1), 16, OrvFeatureFilter(),
                             [&](std::uint64_t, const OrviItemQuickInfoManager::Results& r) {
                                 answered.set_value(r.size());
                             });
    auto future = answered.get_future();
    ASSERT_EQ(future.wait_for(kHang), std::future_status::ready);
    EXPECT_EQ(future.get(), 0u);
    std::lock_guard idle(manager.lock());
    EXPECT_FALSE(manager.hasPreviousQIRequest());
}

TEST(QuickInfoManager, ANewerRequestReplacesTheWaitingOneAndOvertakesTheRunningOne) {
    OrviItemQuickInfoManager manager;
    std::promise<void> firstRunning;
    std::promise<void> releaseFirst;
    std::shared_future<void> release = releaseFirst.get_future().share();
    std::mutex seenMutex;
    std::vector<int> searched;
    manager.setSearch([&](const OrvGeoPoint& point, std::int32_t radius,
                          const OrvFeatureFilter& filter, OrvList<OrvFeatureInfo*>& out) {
        {
            std::lock_guard guard(seenMutex);
            searched.push_back(static_cast<int>(point.x));
        }
        if (point.x == 1) {
            firstRunning.set_value();
            release.wait();
        }
        OneFeature(point, radius, filter, out);
    });
    std::mutex answersMutex;
    std::vector<std::uint64_t> answers;
    std::promise<void> lastAnswered;
    const auto record = [&](std::uint64_t n, const OrviItemQuickInfoManager::Results&) {
        std::lock_guard guard(answersMutex);
        answers.push_back(n);
        if (n == 3) lastAnswered.set_value();
    };
    manager.requestQuickInfo(OrvGeoPoint(1, 0), 16, OrvFeatureFilter(), record);
    ASSERT_EQ(firstRunning.get_future().wait_for(kHang), std::future_status::ready);
    // While the first runs, its lock is held: the map manager would wait.
    std::thread probe([&] { EXPECT_FALSE(manager.lock().try_lock()); });
    probe.join();
    manager.requestQuickInfo(OrvGeoPoint(2, 0), 16, OrvFeatureFilter(), record);
    const std::uint64_t last =
        manager.requestQuickInfo(OrvGeoPoint(3, 0), 16, OrvFeatureFilter(), record);
    EXPECT_EQ(last, 3u);
    releaseFirst.set_value();
    ASSERT_EQ(lastAnswered.get_future().wait_for(kHang), std::future_status::ready);
    std::lock_guard idle(manager.lock());
    {
        std::lock_guard guard(answersMutex);
        EXPECT_EQ(answers, std::vector<std::uint64_t>{3});
    }
    {
        std::lock_guard guard(seenMutex);
        EXPECT_EQ(searched, (std::vector<int>{1, 3}));
    }
    ASSERT_EQ(manager.previousQIRequest().size(), 1u);
    EXPECT_EQ(manager.previousQIRequest().front()->GetCategoryID(), 3);
}

}  // namespace quick_info_manager
