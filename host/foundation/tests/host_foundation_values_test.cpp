/*
 * Pins down the contracts of four small value types: an observable value, a weakly held delegate,
 * a callback that may be unset, and an error with a fallback description. Each test drives one
 * type through its empty and its filled state. The observable tests log what the observers hear,
 * so order and omissions show up in one comparison.
 */
#include "host/foundation/host_error.h"
#include "host/foundation/host_observable.h"
#include "host/foundation/host_optional_callback.h"
#include "host/foundation/host_weak_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ObservableTest, Set_TellsObserversOldAndNewInOrder) {
    host::Observable<int> status(0);
    std::vector<std::string> heard;
    status.observe([&](const int& old, const int& now) {
        heard.push_back("a " + std::to_string(old) + "->" + std::to_string(now));
    });
    status.observe([&](const int& old, const int& now) {
        heard.push_back("b " + std::to_string(old) + "->" + std::to_string(now));
    });
    status.set(4);
    // A plain set tells the observers even when the value is equal, which gives the two "4->4"
    // entries; setIfChanged(4) adds none.
    status.set(4);
    EXPECT_FALSE(status.setIfChanged(4));
    EXPECT_TRUE(status.setIfChanged(6));
    EXPECT_EQ(heard, (std::vector<std::string>{"a 0->4", "b 0->4", "a 4->4", "b 4->4", "a 4->6",
                                               "b 4->6"}));
    EXPECT_EQ(status.get(), 6);
}

TEST(ObservableTest, ObserverRemovedDuringNotification_IsNotCalledAfterwards) {
    host::Observable<std::string> text;
    std::vector<std::string> heard;
    // Declared before the first observer because that lambda captures it by reference; it holds
    // the real token by the time set() runs the lambda.
    host::Observable<std::string>::Token second = 0;
    const auto first = text.observe([&](const std::string&, const std::string& now) {
        heard.push_back("first " + now);
        text.removeObserver(second);
    });
    second = text.observe(
        [&](const std::string&, const std::string& now) { heard.push_back("second " + now); });
    text.set("x");
    EXPECT_TRUE(text.removeObserver(first));
    // False because the first observer already removed this token while "x" was being told.
    EXPECT_FALSE(text.removeObserver(second));
    text.set("y");
    EXPECT_EQ(heard, std::vector<std::string>{"first x"});
    EXPECT_EQ(text.observerCount(), 0u);
}

// Both methods add to the one counter, so a call without arguments and one with 10 leave 1 + 10 =
// 11.
struct SetupDelegate {
    int ended = 0;
    void applicationDidEndSetup() { ++ended; }
    void progress(int percent) { ended += percent; }
};

TEST(WeakDelegateTest, IsEmptyOnceTheTargetDies) {
    host::WeakDelegate<SetupDelegate> delegate;
    EXPECT_TRUE(delegate.empty());
    EXPECT_FALSE(delegate.call(&SetupDelegate::applicationDidEndSetup));
    {
        auto target = std::make_shared<SetupDelegate>();
        delegate = target;
        EXPECT_TRUE(delegate.call(&SetupDelegate::applicationDidEndSetup));
        EXPECT_TRUE(delegate.call(&SetupDelegate::progress, 10));
        EXPECT_EQ(target->ended, 11);
        EXPECT_EQ(delegate.lock(), target);
    }
    // The delegate never kept its target alive.
    EXPECT_TRUE(delegate.empty());
    EXPECT_FALSE(static_cast<bool>(delegate));
    EXPECT_EQ(delegate.lock(), nullptr);
    EXPECT_FALSE(delegate.call(&SetupDelegate::applicationDidEndSetup));
}

TEST(OptionalCallbackTest, UnsetCallbacksAnswerNothingOrTheFallback) {
    host::OptionalCallback<void()> didEnd;
    host::OptionalCallback<bool(int)> shouldUnload;
    EXPECT_FALSE(didEnd.isSet());
    EXPECT_FALSE(didEnd());
    // An unset callback gives nullopt, which stays distinct from a callback that answered false.
    EXPECT_EQ(shouldUnload(3), std::nullopt);
    EXPECT_TRUE(shouldUnload.callOr(true, 3));

    int calls = 0;
    didEnd = [&] { ++calls; };
    shouldUnload = [](int tiles) { return tiles > 5; };
    EXPECT_TRUE(didEnd());
    EXPECT_EQ(calls, 1);
    // 3 > 5 is false, so the optional holds a value here; the fallback of true below is therefore
    // not used.
    EXPECT_EQ(shouldUnload(3), false);
    EXPECT_FALSE(shouldUnload.callOr(true, 3));
    shouldUnload.reset();
    EXPECT_FALSE(static_cast<bool>(shouldUnload));
}

TEST(ErrorTest, DescriptionFallsBackFromMessageToReasonToDomainAndCode) {
    const host::Error withMessage("viewer", 3, "The file could not be read.");
    EXPECT_EQ(withMessage.description(), "The file could not be read.");

    host::UserInfo info;
    info.setString(host::kErrorFailureReasonKey, "no track");
    // The empty message counts as none, so the description moves on to the reason in the user
    // info.
    const host::Error withReason("viewer", 4, "", info);
    EXPECT_EQ(withReason.description(), "no track");
    EXPECT_EQ(withReason.failureReason(), "no track");

    const host::Error bare("auth", -1);
    EXPECT_EQ(bare.description(), "auth error -1");
    EXPECT_EQ(bare.failureReason(), std::nullopt);
    EXPECT_EQ(bare, host::Error("auth", -1));
    EXPECT_NE(bare, withReason);
}

}  // namespace
