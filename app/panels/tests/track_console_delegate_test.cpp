// The track console's value source and the console balloon's handler.
#include "app/panels/track_console_delegate.h"

#include <gtest/gtest.h>

#include <memory>

namespace brisel {
namespace {

TEST(TrackConsoleDelegateTest, AValueShowsWithItsUnitAndAMissingOneShowsNone) {
    TrackConsoleDelegate source(
        {{"key_LastPointSpeed", OrviTrackInfoData(1, {{1, "6"}, {2, "5"}, {3, "kn"}})},
         {"key_Empty", OrviTrackInfoData()}});
    const OrviLayoutValue speed = source.valueForKey("key_LastPointSpeed");
    // The fraction digits once, after the point.
    EXPECT_EQ(speed.value, "6.5");
    EXPECT_EQ(speed.unit, "kn");
    EXPECT_FALSE(speed.title.empty());
    for (const char* key : {"key_Empty", "key_Unknown"}) {
        SCOPED_TRACE(key);
        const OrviLayoutValue none = source.valueForKey(key);
        EXPECT_TRUE(none.value.empty());
        EXPECT_TRUE(none.unit.empty());
    }
    source.setValues({});
    EXPECT_TRUE(source.valueForKey("key_LastPointSpeed").value.empty());
}

TEST(ConsoleBalloonHandlerTest, OneBalloonAtATimeAboveItsConsoleInsideTheReceiver) {
    host::View root(host::Rect(0, 0, 390, 844));
    auto console = std::make_shared<host::View>(host::Rect(10, 500, 100, 80));
    root.addSubview(console);
    ConsoleBalloonHandler handler;
    auto first = std::make_shared<host::View>(host::Rect(0, 0, 200, 60));
    handler.presentBalloon(first, *console, root);
    EXPECT_EQ(first->superview(), &root);
    // Centred over the console as far as the receiver allows, 6 points up.
    EXPECT_EQ(first->frame(), host::Rect(0, 500 - 60 - 6, 200, 60));

    auto second = std::make_shared<host::View>(host::Rect(0, 0, 40, 20));
    handler.presentBalloon(second, *console, root);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(handler.currentBalloon(), second);
    EXPECT_EQ(second->frame(), host::Rect(40, 474, 40, 20));
    handler.dismissCurrentBalloon();
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_FALSE(handler.currentBalloon());
    handler.presentBalloon(nullptr, *console, root);
    EXPECT_FALSE(handler.currentBalloon());
}

}  // namespace
}  // namespace brisel
