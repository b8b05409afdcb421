/*
 * Checks the command-line parser and the screen-name resolver by their results and their error
 * texts. The parser fills an options object from a list of arguments; the resolver turns a name
 * into a storyboard and identifier pair out of those registered. Both return false and set a
 * message on bad input. Messages are compared whole, so a new option or a changed limit also
 * changes the texts expected here.
 */
#include "app/shell/brisel_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brisel {
namespace {

TEST(BriselOptions, EveryOptionReadsItsValue) {
    BriselOptions o;
    std::string error;
    ASSERT_TRUE(ParseBriselOptions({"--render", "out.png", "--first-page", "first.png", "--screen",
                                    "Brisel/MapView", "--center", "37.81,-122.48", "--zoom", "8",
                                    "--size", "1920x1080", "--scale", "2", "--data", "/tmp/home"},
                                   &o, &error))
        << error;
    EXPECT_EQ(o.renderPath, "out.png");
    EXPECT_EQ(o.firstPagePath, "first.png");
    EXPECT_EQ(o.screen, "Brisel/MapView");
    EXPECT_DOUBLE_EQ(*o.centerLatitude, 37.81);
    EXPECT_DOUBLE_EQ(*o.centerLongitude, -122.48);
    EXPECT_DOUBLE_EQ(*o.zoom, 8);
    EXPECT_EQ(o.size, (host::Size{1920, 1080}));
    EXPECT_DOUBLE_EQ(*o.scale, 2);
    EXPECT_EQ(o.data, "/tmp/home");
    EXPECT_FALSE(o.help);
    // Parsing an empty list into the same object must clear what the previous call set; values do
    // not carry over between calls.
    ASSERT_TRUE(ParseBriselOptions({}, &o, &error));
    EXPECT_FALSE(o.renderPath || o.firstPagePath || o.screen || o.zoom || o.size || o.scale ||
                 o.data);
    ASSERT_TRUE(ParseBriselOptions({"--help"}, &o, &error));
    EXPECT_TRUE(o.help);
    EXPECT_FALSE(o.fakeGps);
    // The fake GPS switch is a bare word without a value, so the argument after it is still read
    // as an option.
    ASSERT_TRUE(ParseBriselOptions({"UI_TEST_FAKE_GPS_ON", "--zoom", "8"}, &o, &error)) << error;
    EXPECT_TRUE(o.fakeGps);
    EXPECT_DOUBLE_EQ(*o.zoom, 8);
}

TEST(BriselOptions, ErrorsNameTheOptionAndWhatItAllows) {
    // Most values sit just past a limit or are malformed: latitude 86 against 85, side 99 against
    // 100, "8m" with trailing text. A missing value and an empty one get different messages. The
    // message repeats the value as given, which is why " 2" yields two spaces.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--fly"},
         "--fly: unknown option (allowed: --render, --first-page, --screen, --center, --zoom, "
         "--size, --scale, --data, --help, UI_TEST_FAKE_GPS_ON)"},
        {{"--render"}, "--render: needs a value"},
        {{"--render", ""}, "--render: needs a file name"},
        {{"--first-page", ""}, "--first-page: needs a file name"},
        {{"--center", "37.8"},
         "--center 37.8: allowed LAT,LON in degrees, latitude -85..85 "
         "and longitude -180..180"},
        {{"--center", "86,0"},
         "--center 86,0: allowed LAT,LON in degrees, latitude -85..85 "
         "and longitude -180..180"},
        {{"--center", "1,2,3"},
         "--center 1,2,3: allowed LAT,LON in degrees, latitude -85..85 "
         "and longitude -180..180"},
        {{"--center", "nan,0"},
         "--center nan,0: allowed LAT,LON in degrees, latitude -85..85 "
         "and longitude -180..180"},
        {{"--zoom", "0"}, "--zoom 0: allowed a number of metres a point above 0"},
        {{"--zoom", "8m"}, "--zoom 8m: allowed a number of metres a point above 0"},
        {{"--size", "99x500"}, "--size 99x500: allowed WxH in points, each side 100..4096"},
        {{"--size", "500"}, "--size 500: allowed WxH in points, each side 100..4096"},
        {{"--size", "500x5000"}, "--size 500x5000: allowed WxH in points, each side 100..4096"},
        {{"--scale", "0.5"}, "--scale 0.5: allowed pixels a point, 1..4"},
        {{"--scale", " 2"}, "--scale  2: allowed pixels a point, 1..4"},
        {{"--data", ""}, "--data: needs a folder"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the comparison.
        BriselOptions o;
        std::string error;
        EXPECT_FALSE(ParseBriselOptions(c.arguments, &o, &error)) << c.arguments[0];
        EXPECT_EQ(error, c.error);
    }
}

TEST(BriselOptions, AScreenIsNamedWholeOrByAnIdentifierOfOneStoryboard) {
    // LogoVC is in two storyboards and MapView in one, so only MapView can be named without its
    // storyboard.
    const std::vector<std::pair<std::string, std::string>> registered = {
        {"Brisel", "MapView"}, {"Main_iPhone", "LogoVC"}, {"Other", "LogoVC"}};
    std::pair<std::string, std::string> found;
    std::string error;
    ASSERT_TRUE(ResolveScreenName("MapView", registered, &found, &error));
    EXPECT_EQ(found, registered[0]);
    ASSERT_TRUE(ResolveScreenName("Other/LogoVC", registered, &found, &error));
    // The full name picks the third entry, not the earlier one with the same identifier.
    EXPECT_EQ(found, registered[2]);
    EXPECT_FALSE(ResolveScreenName("LogoVC", registered, &found, &error));
    EXPECT_EQ(error,
              "--screen LogoVC: more than one storyboard has it (allowed: Brisel/MapView, "
              "Main_iPhone/LogoVC, Other/LogoVC)");
    // With nothing registered, the message says so in place of a list.
    EXPECT_FALSE(ResolveScreenName("Chart", {}, &found, &error));
    EXPECT_EQ(error, "--screen Chart: no such screen (allowed: none registered)");
}

}  // namespace
}  // namespace brisel
