/*
 * Tests the notification centre's filtering, delivery order, removal, main-queue posting and use
 * from several threads, then the typed reads of the user information. Most cases register
 * callbacks that append to a list or raise a counter, post, and compare the outcome, so a missing,
 * extra or misplaced call shows. Observers and senders are mostly plain variables whose addresses
 * serve as identities.
 */
#include "host/foundation/host_notification_center.h"

#include "host/runloop/host_main_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    host::NotificationCenter center_;
    std::vector<std::string> heard_;
    // Only the addresses of these two matter; as separate members they differ although the values
    // are equal.
    const int mapManager_ = 0;
    const int settingsModel_ = 0;

    host::NotificationCenter::Callback record(const std::string& who) {
        // Copies the label, since the callback outlives the argument. A callback labelled "me"
        // that hears "a" records "me:a".
        return [this, who](const host::Notification& n) { heard_.push_back(who + ":" + n.name); };
    }
};

TEST_F(NotificationCenterTest, Filtering_ByNameAndSender) {
    const int a = 0;
    const int b = 0;
    const void* anyone = nullptr;
    struct Case {
        const char* observedName;
        const void* observedObject;
        const char* postedName;
        const void* postedObject;
        bool heard;
    };
    // Null is a wildcard only on the observing side: a post without a sender does not reach an
    // observer that asked for &a.
    const Case kCases[] = {
        {"GeoPointDidUpdate", anyone, "GeoPointDidUpdate", &a, true},
        {"GeoPointDidUpdate", anyone, "GeoPointDidUpdate", nullptr, true},
        {"GeoPointDidUpdate", anyone, "setup_did_change", &a, false},
        {"GeoPointDidUpdate", &a, "GeoPointDidUpdate", &a, true},
        {"GeoPointDidUpdate", &a, "GeoPointDidUpdate", &b, false},
        {"GeoPointDidUpdate", &a, "GeoPointDidUpdate", nullptr, false},
        {"", &a, "setup_did_change", &a, true},  // any name from one sender
        {"", &a, "setup_did_change", &b, false},
        {"", anyone, "whatever", nullptr, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.observedName) + " / " + c.postedName);
        // A new centre for each row keeps earlier registrations, which refer to that row's own
        // counter, from being called again.
        host::NotificationCenter center;
        int heard = 0;
        center.addObserver(this, c.observedName, c.observedObject,
                           [&](const host::Notification&) { ++heard; });
        center.post(c.postedName, c.postedObject);
        EXPECT_EQ(heard, c.heard ? 1 : 0);
    }
}

TEST_F(NotificationCenterTest, Delivery_SynchronousInRegistrationOrderWithUserInfo) {
    std::vector<std::int64_t> interactions;
    for (int i = 0; i < 3; ++i) {
        center_.addObserver(
            this, "GeoPointDidUpdate", nullptr, [&, i](const host::Notification& n) {
                EXPECT_EQ(n.object, &mapManager_);
                // The hundreds give the observer and the rest the value it read, so one list
                // checks order and user information together. With the value missing, observer 1
                // would record 100 - 99 = 1 instead of 102.
                interactions.push_back(i * 100 +
                                       n.userInfo.getInt("userInteractionType").value_or(-99));
            });
    }
    host::UserInfo info;
    info.setInt("userInteractionType", 2);
    center_.post("GeoPointDidUpdate", &mapManager_, info);
    EXPECT_EQ(interactions, (std::vector<std::int64_t>{2, 102, 202}));
}

TEST_F(NotificationCenterTest, RemoveObserver_DropsAllOfItsRegistrationsOnly) {
    const int other = 0;
    center_.addObserver(this, "a", nullptr, record("me"));
    center_.addObserver(this, "b", &settingsModel_, record("me"));
    center_.addObserver(&other, "a", nullptr, record("other"));
    center_.removeObserver(this);
    center_.post("a");
    // Names the sender the second registration asked for, so that registration would be heard if
    // it had survived.
    center_.post("b", &settingsModel_);
    EXPECT_EQ(heard_, std::vector<std::string>{"other:a"});
    // The count shows that the entries are gone from the list, not merely silenced.
    EXPECT_EQ(center_.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, RemoveObserverByNameAndObject_LeavesTheOtherRegistrations) {
    center_.addObserver(this, "a", &mapManager_, record("map"));
    center_.addObserver(this, "a", &settingsModel_, record("settings"));
    center_.addObserver(this, "b", nullptr, record("any"));
    // Takes only the first registration: the second differs in its object and the third in its
    // name.
    center_.removeObserver(this, "a", &mapManager_);
    center_.post("a", &mapManager_);
    center_.post("a", &settingsModel_);
    center_.post("b");
    EXPECT_EQ(heard_, (std::vector<std::string>{"settings:a", "any:b"}));
    // With a null object the removal covers any sender, so the settings registration goes while
    // "b" stays.
    center_.removeObserver(this, "a", nullptr);
    heard_.clear();
    center_.post("a", &settingsModel_);
    center_.post("b");
    EXPECT_EQ(heard_, std::vector<std::string>{"any:b"});
}

TEST_F(NotificationCenterTest, RemovalDuringDelivery_SelfAndLaterObserversAreNotCalledAgain) {
    const int first = 0;
    const int second = 0;
    const int third = 0;
    center_.addObserver(&first, "n", nullptr, [&](const host::Notification&) {
        heard_.push_back("first");
        // The running callback is still held by the post's own list, so it can go on using its
        // captures after this.
        center_.removeObserver(&first);  // itself
        // Erasing alone would not stop this one, as the post has already copied it; the flag
        // checked before each call does.
        center_.removeObserver(&third);  // a later one, already chosen for this post
    });
    center_.addObserver(&second, "n", nullptr, [&](const host::Notification&) {
        heard_.push_back("second");
        // Registered during delivery: hears only later posts.
        center_.addObserver(&second, "n", nullptr,
                            [&](const host::Notification&) { heard_.push_back("added"); });
    });
    center_.addObserver(&third, "n", nullptr,
                        [&](const host::Notification&) { heard_.push_back("third"); });
    center_.post("n");
    // "added" is absent because the post chose its targets before that registration existed.
    EXPECT_EQ(heard_, (std::vector<std::string>{"first", "second"}));
    heard_.clear();
    // Drops both the original "second" and the "added" registration, which share observer and
    // name, so the next post reaches just the one registered below.
    center_.removeObserver(&second, "n", nullptr);
    center_.addObserver(&second, "n", nullptr, record("second"));
    center_.post("n");
    EXPECT_EQ(heard_, std::vector<std::string>{"second:n"});
}

TEST_F(NotificationCenterTest, ObserverDestroyedInsideItsCallback_IsSafe) {
    auto owner = std::make_unique<std::string>("owner");
    // Kept as a bare address, because the object is gone by the end of the first post; the centre
    // compares it and does not dereference it.
    const void* identity = owner.get();
    center_.addObserver(identity, "n", nullptr, [&, identity](const host::Notification&) {
        center_.removeObserver(identity);
        // Runs after the registration was removed and still reads a capture, which works only
        // while the post keeps the callback alive.
        owner.reset();
    });
    center_.post("n");
    // Finds no observer left.
    center_.post("n");
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(center_.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, RemoveByToken_RemovesThatRegistration) {
    // Both registrations share observer, name and sender, so only the token tells them apart.
    const auto token = center_.addObserver(this, "n", nullptr, record("token"));
    center_.addObserver(this, "n", nullptr, record("kept"));
    center_.removeObserver(token);
    center_.post("n");
    EXPECT_EQ(heard_, std::vector<std::string>{"kept:n"});
}

TEST_F(NotificationCenterTest, PostOnMainQueue_DeliversOnMainWhenTheLoopRuns) {
    bool onMain = false;
    center_.addObserver(
        this, "kInternetConnectionChangedNotification", nullptr,
        [&](const host::Notification&) { onMain = host::main_queue::isMainThread(); });
    std::thread monitor(
        [&] { center_.postOnMainQueue("kInternetConnectionChangedNotification", this); });
    // Joining first means the task is queued before the checks, and no other thread touches the
    // flag while it is read.
    monitor.join();
    EXPECT_FALSE(onMain);
    // Runs the queued post on this thread. Had the monitor thread delivered it directly, the flag
    // would still be false afterwards.
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(onMain);
}

TEST_F(NotificationCenterTest, ConcurrentPostsAndRegistrations_AreSafe) {
    // Atomic because callbacks run on the posting threads, up to four at once.
    std::atomic<int> heard{0};
    center_.addObserver(this, "tick", nullptr, [&](const host::Notification&) { ++heard; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread uses the address of its own local as identity, so its removals cannot
            // touch another thread's registrations or the "tick" observer.
            const int observer = t;
            for (int i = 0; i < 100; ++i) {
                center_.addObserver(&observer, "other", nullptr, [](const host::Notification&) {});
                center_.post("tick");
                center_.removeObserver(&observer);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Four threads post 100 times each, and the "tick" registration stays throughout, so no post
    // may miss it.
    EXPECT_EQ(heard.load(), 400);
    EXPECT_EQ(center_.observerCount(), 1u);
}

TEST(UserInfoTest, TypedReads_ConvertNumbersButNotOtherKinds) {
    struct Item {
        int value = 7;
    };
    // Held here as well, so the read below can be compared with the very same object.
    auto item = std::make_shared<Item>();
    host::UserInfo info;
    info.set("flag", true)
        .setInt("status", 13)
        .set("ratio", 2.75)
        .set("huge", 1e300)
        .setString("token", "abc")
        .set("origin", host::Point{1.5, -2.0})
        .setObject("SelectedItem", item);

    EXPECT_EQ(info.getBool("flag"), true);
    EXPECT_EQ(info.getInt("flag"), 1);
    EXPECT_EQ(info.getInt("status"), 13);
    EXPECT_EQ(info.getBool("status"), true);
    EXPECT_EQ(info.getDouble("status"), 13.0);
    // Truncated toward zero; rounding would give 3.
    EXPECT_EQ(info.getInt("ratio"), 2);
    // 1e300 lies far beyond the integer range and saturates.
    EXPECT_EQ(info.getInt("huge"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(info.getString("token"), "abc");
    // Text is not parsed as a number, nor is a number formatted as text.
    EXPECT_EQ(info.getInt("token"), std::nullopt);
    EXPECT_EQ(info.getString("status"), std::nullopt);
    EXPECT_EQ(info.getPoint("origin"), (host::Point{1.5, -2.0}));
    // Comparing shared pointers checks for the same object, not an equal copy.
    EXPECT_EQ(info.getObject<Item>("SelectedItem"), item);
    EXPECT_EQ(info.getObject<std::string>("SelectedItem"), nullptr);  // wrong type
    EXPECT_EQ(info.getBool("missing"), std::nullopt);
    EXPECT_TRUE(info.remove("token"));
    EXPECT_FALSE(info.contains("token"));
    // Seven entries were set and one removed; looking up "missing" did not add one.
    EXPECT_EQ(info.size(), 6u);
}

}  // namespace
