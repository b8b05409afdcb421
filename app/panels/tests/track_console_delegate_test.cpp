// The track console's value source and the console balloon's handler.
#include "app/panels/track_console_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    EXPECT_EQ(speed.title, "Speed");
    for (const char* key : {"key_Empty", "key_Unknown"}) {
        SCOPED_TRACE(key);
        const OrviLayoutValue none = source.valueForKey(key);
        EXPECT_TRUE(none.value.empty());
        EXPECT_TRUE(none.unit.empty());
        // A value key is never shown as a caption.
        EXPECT_TRUE(none.title.empty());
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

OrviLayoutItem BalloonItem(const std::string& key) {
    OrviLayoutItem item;
    item.key = key;
    return item;
}

// A layout-view balloon covers the receiver (it catches the touches beside
// it): it keeps that frame and its plate goes above the console.
TEST(ConsoleBalloonHandlerTest, ALayoutBalloonsPlateStandsAboveTheTappedItemInsideTheScreen) {
    host::View root(host::Rect(0, 0, 390, 844));
    // A console of three equal items, 130 points each, at the bottom.
    auto console = std::make_shared<OrviLayoutView>(host::Rect(0, 700, 390, 100), "console");
    console->setLayoutItems({BalloonItem("SOG"), BalloonItem("COG"), BalloonItem("DST")}, 3);
    console->prepareView();
    root.addSubview(console);
    struct Case {
        const char* name;
        const char* key;
        host::Rect plate;  // in the balloon, which is the screen
    };
    const Case cases[] = {
        // Centred on the item's middle (65, 195, 325), 6 points over the
        // console's top, the sides kept on screen.
        {"first item, held at the left", "SOG", host::Rect(0, 700 - 72 - 6, 160, 72)},
        {"middle item", "COG", host::Rect(115, 622, 160, 72)},
        {"last item, held at the right", "DST", host::Rect(230, 622, 160, 72)},
        // A key the console lacks: centred on the whole console.
        {"unknown item", "MAXS", host::Rect(115, 622, 160, 72)},
    };
    ConsoleBalloonHandler handler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto balloon = std::make_shared<OrviLayoutView>(root.bounds(), c.key);
        balloon->setContentFrame(host::Rect(0, 0, 160, 72));
        balloon->setLayoutItems({BalloonItem(c.key)}, 1);
        balloon->prepareView();
        handler.presentBalloon(balloon, *console, root);
        EXPECT_EQ(balloon->superview(), &root);
        EXPECT_EQ(balloon->frame(), root.bounds());
        EXPECT_EQ(balloon->contentFrame(), c.plate);
        EXPECT_EQ(balloon->collectionView()->frame(), c.plate);
    }

    // A console at the top of the screen: the plate stays on screen.
    console->setFrame(host::Rect(0, 20, 390, 100));
    auto high = std::make_shared<OrviLayoutView>(root.bounds(), "COG");
    high->setContentFrame(host::Rect(0, 0, 160, 72));
    handler.presentBalloon(high, *console, root);
    EXPECT_EQ(high->contentFrame(), host::Rect(115, 0, 160, 72));
}

}  // namespace
}  // namespace brisel
