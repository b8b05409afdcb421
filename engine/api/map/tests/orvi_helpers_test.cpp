/*
 * Tests the map's small helpers: unit conversion, C string conversion, the app's folders and the
 * background task handler. The conversions are plain calls checked against known values, including
 * the answers for unknown codes and null pointers. The handler tests count the tasks held by the
 * shared host application, and drive the main queue by hand wherever the handler's work arrives
 * through it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/api/map/orvi_background_task_handler.h"
#include "engine/api/map/orvi_encode_utilities.h"
#include "engine/api/map/orvi_helper_functions.h"
#include "engine/api/map/orvi_units_converter.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_application.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_setting_value.h"

namespace {

struct ConversionCase {
    const char* name;
    // The temperature and depth conversions share this signature, so one table and one loop serve
    // both.
    float (*convert)(float, std::int32_t, std::int32_t);
    float value;
    std::int32_t from;
    std::int32_t to;
    float expected;
};

// Temperature codes are 1 for C and 2 for F; depth codes are 1 for m, 2 for ft and 3 for fa. An
// unknown code on either side must give -1 itself: with source 5 and target F, a -1 passed on to
// the second step would come out as 30.2. For 10 ft in fa, 10 ft is 3.048 m, and 3.048 times
// 0.54701999 is 1.667317.
const ConversionCase kConversions[] = {
    {"0 C is 32 F", OrviUnitsConverter::convertTemperatureValue, 0, 1, 2, 32.0f},
    {"100 F is 37.7778 C", OrviUnitsConverter::convertTemperatureValue, 100, 2, 1, 37.77778f},
    {"same unit", OrviUnitsConverter::convertTemperatureValue, 12.5f, 2, 2, 12.5f},
    {"unknown source", OrviUnitsConverter::convertTemperatureValue, 20, 5, 2, -1.0f},
    {"unknown target", OrviUnitsConverter::convertTemperatureValue, 20, 1, 0, -1.0f},
    {"10 m in ft", OrviUnitsConverter::convertDepthValue, 10, 1, 2, 32.80839895f},
    {"10 m in fa", OrviUnitsConverter::convertDepthValue, 10, 1, 3, 5.4701999f},
    {"10 ft in fa", OrviUnitsConverter::convertDepthValue, 10, 2, 3, 1.667317f},
    {"fa to m", OrviUnitsConverter::convertDepthValue, 5.4701999f, 3, 1, 10.0f},
    {"unknown depth source", OrviUnitsConverter::convertDepthValue, 10, 4, 2, -1.0f},
    {"unknown depth target", OrviUnitsConverter::convertDepthValue, 10, 2, 0, -1.0f},
};

TEST(OrviUnitsConverterTest, TwoUnitConversions) {
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.convert(c.value, c.from, c.to), c.expected, 1e-4f);
    }
}

TEST(OrviUnitsConverterTest, SingleStepsAnswerMinusOneForUnknownCodes) {
    // The codes tried lie just outside the known ranges, 1 to 2 for temperature and 1 to 3 for
    // depth.
    EXPECT_FLOAT_EQ(OrviUnitsConverter::convertTemperatureValueToUnit(10, 3), -1.0f);
    EXPECT_FLOAT_EQ(OrviUnitsConverter::convertTemperatureValueFromUnit(10, 0), -1.0f);
    EXPECT_FLOAT_EQ(OrviUnitsConverter::convertDepthDistanceValueToUnit(10, 4), -1.0f);
    EXPECT_FLOAT_EQ(OrviUnitsConverter::convertDepthDistanceValueFromUnit(10, 0), -1.0f);
    // The FromUnit step leads to metres: 32.80839895 ft is 10 m.
    EXPECT_NEAR(OrviUnitsConverter::convertDepthDistanceValueFromUnit(32.80839895f, 2), 10.0f,
                1e-5f);
}

TEST(OrviUnitsConverterTest, UnitNames) {
    // The degree sign is the two UTF-8 bytes C2 B0. The literal is split because C, like F below,
    // is a hex digit and would otherwise be read as part of the \xB0 escape.
    EXPECT_EQ(OrviUnitsConverter::getStringFromTemperatureUnit(1),
              "\xC2\xB0"
              "C");
    EXPECT_EQ(OrviUnitsConverter::getStringFromTemperatureUnit(2),
              "\xC2\xB0"
              "F");
    EXPECT_EQ(OrviUnitsConverter::getStringFromTemperatureUnit(3), "");
    EXPECT_EQ(OrviUnitsConverter::getStringFromDepthUnit(1), "m");
    EXPECT_EQ(OrviUnitsConverter::getStringFromDepthUnit(2), "ft");
    EXPECT_EQ(OrviUnitsConverter::getStringFromDepthUnit(3), "fa");
    EXPECT_EQ(OrviUnitsConverter::getStringFromDepthUnit(0), "");
    EXPECT_EQ(OrviUnitsConverter::getStringFromDepthUnit(4), "");
}

TEST(OrviEncodeUtilitiesTest, CStringsBecomeUtf8) {
    // Null gives no string at all, while the empty C string at the end of this test gives a
    // present but empty one.
    EXPECT_FALSE(OrviEncodeUtilities::orviNSStringFromCString(nullptr).has_value());
    EXPECT_EQ(OrviEncodeUtilities::orviNSStringFromCString("caf\xC3\xA9"), "caf\xC3\xA9");
    // Not valid UTF-8: read as ISO Latin-1.
    EXPECT_EQ(OrviEncodeUtilities::orviNSStringFromCString("caf\xE9"), "caf\xC3\xA9");
    // An overlong form is no valid UTF-8 either.
    EXPECT_EQ(OrviEncodeUtilities::orviNSStringFromCString("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    EXPECT_EQ(OrviEncodeUtilities::orviNSStringFromCString(""), "");
}

TEST(OrviEncodeUtilitiesTest, StringsBecomeCStrings) {
    const std::string text = "Porto";
    EXPECT_STREQ(OrviEncodeUtilities::orviCStringFromNSString(&text), "Porto");
    // The cast picks the overload, since a bare nullptr would fit both pointer types.
    EXPECT_STREQ(
        OrviEncodeUtilities::orviCStringFromNSString(static_cast<const std::string*>(nullptr)), "");
    const host::SettingValue number = host::SettingValue::Integer(7);
    const host::SettingValue string = host::SettingValue::String("Lido");
    // A setting that is not a string is not formatted: the integer 7 gives an empty string, not
    // "7".
    EXPECT_STREQ(OrviEncodeUtilities::orviCStringFromNSString(&number), "");
    EXPECT_STREQ(OrviEncodeUtilities::orviCStringFromNSString(&string), "Lido");
    EXPECT_STREQ(OrviEncodeUtilities::orviCStringFromNSString(
                     static_cast<const host::SettingValue*>(nullptr)),
                 "");
}

TEST(OrviHelperFunctionsTest, FoldersOfTheAppHome) {
    EXPECT_EQ(CacheDirectory(), host::AppHome::Shared().caches());
    EXPECT_EQ(LibraryDirectory(), host::AppHome::Shared().library());
}

// The application object is shared by all tests, so it is reset on both sides to keep a task left
// by one test out of another's count.
class BackgroundTaskHandlerTest : public testing::Test {
protected:
    void SetUp() override { host::Application::Shared().Reset(); }
    void TearDown() override { host::Application::Shared().Reset(); }
};

TEST_F(BackgroundTaskHandlerTest, SecondBeginHoldsTheSameTask) {
    // The counts below are read straight after each call, which works only on the main thread;
    // elsewhere begin() just queues its work.
    ASSERT_TRUE(host::main_queue::isMainThread());
    auto handler = BackgroundTaskHandler::Make();
    handler->begin();
    handler->begin();
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 1u);
    // One end() is enough after two begin() calls: the handler does not count nested begins.
    handler->end();
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 0u);
    EXPECT_FALSE(handler->holdsTask());
    handler->end();  // nothing held: nothing happens
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 0u);
}

TEST_F(BackgroundTaskHandlerTest, ExpiredTaskIsEndedAndALaterBeginStartsAnother) {
    // Virtual time lets the background allowance run out without a real wait.
    host::ScopedVirtualClock clock;
    host::Application& app = host::Application::Shared();
    auto handler = BackgroundTaskHandler::Make();
    handler->begin();
    app.EnterBackground();
    // One second past the allowance, so the task has expired whether or not the limit itself
    // counts.
    clock.advance(host::kBackgroundTimeAllowance + std::chrono::seconds(1));
    // Lets pending main queue work finish before the handler's state is read.
    host::main_queue::runUntilIdle();
    EXPECT_FALSE(handler->holdsTask());
    EXPECT_EQ(app.BackgroundTaskCount(), 0u);
    app.EnterForeground();
    // Expiry must clear the held task; otherwise this begin() would take it as still running and
    // start nothing.
    handler->begin();
    EXPECT_TRUE(handler->holdsTask());
    EXPECT_EQ(app.BackgroundTaskCount(), 1u);
    handler->end();
}

TEST_F(BackgroundTaskHandlerTest, OffTheMainThreadWorkGoesToTheMainQueue) {
    auto handler = BackgroundTaskHandler::Make();
    // The join makes sure begin() has returned before the count is read, so the 0 below shows that
    // the work was queued and not yet done.
    std::thread([handler] { handler->begin(); }).join();
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 0u);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 1u);
    std::thread([handler] { handler->end(); }).join();
    host::main_queue::runUntilIdle();
    EXPECT_EQ(host::Application::Shared().BackgroundTaskCount(), 0u);
}

}  // namespace
