// Dynamic tide and current icons: the state from the day's predictions and
// events, the icon classes, and the label values.

#include "engine/portrayal/orv_pltk_bluep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/draw/tests/support/recording_2d_engine.h"
#include "engine/foundation/geo/orv_talvek_convert.h"
#include "engine/portrayal/orv_pltk.h"

using namespace Orvane;

namespace bluep_test {

// Canned predictions: every sample of the day has the same value, and the
// day's events are given.
struct TideFakeData {
    // The one height served for every sample, so the predicted height at the context's time is
    // this value whichever sample is picked.
    float height = 0.0f;
    std::vector<TideSample_tag> tideEvents;
    CurrentSample_tag current{4, 0, 0.0f, 0.0f};
    std::vector<CurrentSample_tag> currentEvents;
    // The value the tests treat as success. The series fakes return it after filling the samples,
    // so a test can set a failing status and still supply data, which shows that the status
    // decides and not the samples.
    uint32_t seriesStatus = 0x80000000u;
    int32_t filter = 1;
    // Keeps each filter in the order it was set, so a test can check the temporary value as well
    // as the one left at the end.
    std::vector<int32_t> filtersSet;
};

// The fakes are installed as plain functions and cannot carry state of their own, so they share
// this one object. SetUp has to reset it, or the data of one test would leak into the next.
TideFakeData& TideFake() {
    static TideFakeData fake;
    return fake;
}

uint32_t FakeOffset(tag_BPTable*, int32_t) { return 0x80000000u; }
int32_t FakeGetFilter(const tag_BPTable*) { return TideFake().filter; }
uint32_t FakeSetFilter(tag_BPTable*, int32_t q) {
    TideFake().filter = q;
    TideFake().filtersSet.push_back(q);
    return 0x80000000u;
}
uint32_t FakeTideSeries(tag_BPTable*, int32_t, const ut_datetime_tag*, int32_t hours, int32_t step,
                        TideSample_tag* out, int32_t capacity) {
    // The step counts twentieths of an hour, that is 3 minutes: 24 hours at step 1 make 480
    // samples, at step 2 they make 240. The capacity is checked before the first write, so a short
    // buffer is refused untouched.
    const int32_t n = hours * 20 / step;
    if (n > capacity) return 0x8000u;
    for (int32_t i = 0; i < n; ++i) out[i] = {3, 0, TideFake().height};
    return TideFake().seriesStatus;
}
uint32_t FakeDailyTides(tag_BPTable*, int32_t, uint32_t, TideSample_tag* out) {
    // Writes at most five events and leaves the other slots as the caller prepared them. No count
    // is returned, so the caller must be able to recognise unused slots by itself.
    for (std::size_t i = 0; i < TideFake().tideEvents.size() && i < 5; ++i)
        out[i] = TideFake().tideEvents[i];
    return 0x80000000u;
}
uint32_t FakeCurrentSeries(tag_BPTable*, int32_t, const ut_datetime_tag*, int32_t hours,
                           int32_t step, CurrentSample_tag* out, int32_t capacity) {
    const int32_t n = hours * 20 / step;
    if (n > capacity) return 0x8000u;
    for (int32_t i = 0; i < n; ++i) out[i] = TideFake().current;
    return TideFake().seriesStatus;
}
uint32_t FakeDailyCurrents(tag_BPTable*, int32_t, uint32_t, CurrentSample_tag* out) {
    // Same contract as the tide events, but with room for eleven entries.
    for (std::size_t i = 0; i < TideFake().currentEvents.size() && i < 11; ++i)
        out[i] = TideFake().currentEvents[i];
    return 0x80000000u;
}

class Bluep : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the shared data before the fakes are installed. The time is noon, so in the tests
        // below an event at 100000 has passed and one at 140000 is still to come.
        TideFake() = TideFakeData{};
        const PltkTideAccess fake{FakeOffset,       FakeGetFilter,  FakeSetFilter,
                                  FakeTideSeries,   FakeDailyTides, FakeCurrentSeries,
                                  FakeDailyCurrents};
        before_ = PltkSetTideAccess(&fake);
        context_.date = 261218;
        context_.time = 120000;
    }
    // Puts back the table that was active before, so tests that run later in the same process do
    // not get canned predictions.
    void TearDown() override { PltkSetTideAccess(&before_); }

    PltkTideAccess before_{};
    PL_BPCONTEXT context_;
    OrvPltkBluep day_{DisplayMode::Day};
};

TEST_F(Bluep, TideHalfwayAndRisingTowardsHighWater) {
    TideFake().height = 1.0f;
    // Low water 0.2 was at 8 o'clock and high water 1.8 comes at 14, so at noon the tide is
    // rising. The height 1.0 lies halfway: (1.0 - 0.2) / (1.8 - 0.2) = 0.5, which gives icon 2.
    // The zoom changes the set alone.
    TideFake().tideEvents = {{1, 80000, 0.2f}, {0, 140000, 1.8f}};
    struct Case {
        float zoom;
        int set;
    };
    for (const Case c : {Case{1.0f, 66}, Case{0.2f, 67}, Case{0.4f, 68}}) {
        context_.zoomFactor = c.zoom;
        PL_DYNTC_TIDE_INFO info;
        EXPECT_EQ(day_.GetDynamicTideInfo(&context_, 42, &info), 0x80000000u);
        EXPECT_EQ(info.portCode, 42);
        EXPECT_EQ(info.state, kBpTideRising);
        EXPECT_FLOAT_EQ(info.highest, 1.8f);
        EXPECT_FLOAT_EQ(info.lowest, 0.2f);
        EXPECT_EQ(info.bitmapIndex, 2);
        EXPECT_EQ(info.bitmapSet, c.set);
    }
    // The site filter is put back.
    EXPECT_EQ(TideFake().filter, 1);
    // Filter 5 was set first for the query, and the check above found 1 again afterwards. A return
    // path that skipped the restore would leave the site on the wrong filter.
    EXPECT_EQ(TideFake().filtersSet.front(), 5);
}

TEST_F(Bluep, TideStatesAndIcons) {
    struct Case {
        const char* what;
        float now;
        std::vector<TideSample_tag> events;
        int state;
        int index;
    };
    // At the day's highest the height alone cannot tell the direction, so the time of high water
    // decides: at 100000 it is over and the tide falls, at 130000 it is still rising. Falling
    // icons run on with the drop: 1.4 is three quarters up and gives 4, 0.3 is near the bottom and
    // gives 7.
    const std::vector<Case> cases = {
        {"at the day's highest after high water",
         1.8f,
         {{0, 100000, 1.8f}, {1, 160000, 0.2f}},
         kBpTideFalling,
         4},
        {"at the highest before it: rising",
         1.8f,
         {{1, 60000, 0.2f}, {0, 130000, 1.8f}},
         kBpTideRising,
         3},
        {"falling a quarter down", 1.4f, {{0, 100000, 1.8f}, {1, 160000, 0.2f}}, kBpTideFalling, 4},
        {"falling near low water", 0.3f, {{0, 100000, 1.8f}, {1, 160000, 0.2f}}, kBpTideFalling, 7},
        {"no events: no state", 1.0f, {}, kBpTideNone, 2},
    };
    for (const Case& c : cases) {
        TideFake().height = c.now;
        TideFake().tideEvents = c.events;
        PL_DYNTC_TIDE_INFO info;
        day_.GetDynamicTideInfo(&context_, 1, &info);
        EXPECT_EQ(info.state, c.state) << c.what;
        EXPECT_EQ(info.bitmapIndex, c.index) << c.what;
        // The set is checked for the neutral icon alone; for the other states it depends on the
        // zoom, which the first tide test covers.
        if (c.state == kBpTideNone) {
            EXPECT_EQ(info.bitmapSet, 65) << c.what;
        }
    }
    // The night display and easy view.
    TideFake().height = 1.0f;
    TideFake().tideEvents = {{1, 80000, 0.2f}, {0, 140000, 1.8f}};
    context_.easyView = kToggleOn;
    PL_DYNTC_TIDE_INFO info;
    // The same half-risen tide as in the day test: its icon 2 becomes 10 at night, an offset of 8.
    OrvPltkBluep(DisplayMode::Night).GetDynamicTideInfo(&context_, 1, &info);
    EXPECT_EQ(info.bitmapIndex, 10);
    EXPECT_EQ(info.bitmapSet, 85);
}

TEST_F(Bluep, NoPredictionKeepsTheNeutralIcon) {
    // Samples and events are both supplied, so the failing status is the one reason for the
    // neutral icon. The status is also passed back to the caller unchanged.
    TideFake().seriesStatus = 0x10010017u;
    TideFake().tideEvents = {{1, 80000, 0.2f}, {0, 140000, 1.8f}};
    PL_DYNTC_TIDE_INFO tide;
    EXPECT_EQ(day_.GetDynamicTideInfo(&context_, 1, &tide), 0x10010017u);
    EXPECT_EQ(tide.state, kBpTideNone);
    EXPECT_EQ(tide.bitmapSet, 65);
    EXPECT_EQ(tide.bitmapIndex, 2);
    TideFake().current = {4, 120000, 270.0f, 1.0f};
    PL_DYNTC_CURRENT_INFO current;
    context_.easyView = kToggleOn;
    EXPECT_EQ(day_.GetDynamicCurrInfo(&context_, 1, &current), 0x10010017u);
    EXPECT_EQ(current.bitmapSet, 94);
    EXPECT_EQ(current.bitmapIndex, 3);
    EXPECT_FLOAT_EQ(current.direction, 270.0f);  // copied all the same
}

TEST_F(Bluep, ADayOutsideTheMonthIsRefused) {
    for (uint32_t date : {261200u, 261238u, 261299u}) {
        context_.date = date;
        PL_DYNTC_TIDE_INFO tide;
        // A marker value: finding -5 again after the call shows that a refused date leaves the
        // output structure alone. The days tried are 00, 38 and 99, the last two digits of the
        // date.
        tide.portCode = -5;
        EXPECT_EQ(day_.GetDynamicTideInfo(&context_, 1, &tide), kBpBadDate) << date;
        EXPECT_EQ(tide.portCode, -5);
        PL_DYNTC_CURRENT_INFO current;
        EXPECT_EQ(day_.GetDynamicCurrInfo(&context_, 1, &current), kBpBadDate);
    }
    EXPECT_TRUE(TideFake().filtersSet.empty());
}

TEST_F(Bluep, CurrentStates) {
    struct Case {
        const char* what;
        float rate;
        std::vector<CurrentSample_tag> events;
        int state;
    };
    // Kinds 0 and 1 are treated as maxima, 2 and 3 as slack water. The rate now is 1.0, so after a
    // maximum of 2.0 the current is weakening, while before that same maximum it is strengthening.
    const std::vector<Case> cases = {
        {"after a stronger maximum: weakening",
         1.0f,
         {{0, 100000, 90.0f, 2.0f}},
         kBpCurrentWeakening},
        {"after a weaker maximum: strengthening",
         1.0f,
         {{1, 100000, 90.0f, 0.5f}},
         kBpCurrentStrengthening},
        {"after slack water", 1.0f, {{2, 100000, 0.0f, 0.0f}}, kBpCurrentStrengthening},
        {"before a stronger maximum", 1.0f, {{0, 140000, 90.0f, 2.0f}}, kBpCurrentStrengthening},
        {"before a weaker maximum", 1.0f, {{0, 140000, 90.0f, 0.5f}}, kBpCurrentWeakening},
        {"before slack water", 1.0f, {{3, 140000, 0.0f, 0.0f}}, kBpCurrentWeakening},
        {"an event of another kind", 1.0f, {{4, 100000, 0.0f, 0.0f}}, kBpCurrentNone},
    };
    for (const Case& c : cases) {
        TideFake().current = {4, 120000, 90.0f, c.rate};
        TideFake().currentEvents = c.events;
        PL_DYNTC_CURRENT_INFO info;
        day_.GetDynamicCurrInfo(&context_, 1, &info);
        EXPECT_EQ(info.state, c.state) << c.what;
        EXPECT_FLOAT_EQ(info.rate, c.rate) << c.what;
    }
}

TEST_F(Bluep, CurrentRateClassesAndSets) {
    struct Case {
        float rate;
        int index;
    };
    // Class 13 is kept for a rate that rounds to 0.0, such as 0.04. From 0.1 upwards the classes
    // start at 0, and from 2.4 they stay at 12, so even 12.4 has an icon.
    const Case kCases[] = {{0.04f, 13}, {0.1f, 0},  {0.2f, 1},   {1.0f, 5},
                           {2.3f, 11},  {2.4f, 12}, {9.96f, 12}, {12.4f, 12}};
    for (const Case& c : kCases) {
        PL_DYNTC_CURRENT_INFO info;
        // State and rate are filled in by hand because the icon is chosen from these fields alone;
        // no prediction is read here.
        info.state = kBpCurrentStrengthening;
        info.rate = c.rate;
        day_.BpGetDynamicCurrentIcon(&context_, &info);
        EXPECT_EQ(info.bitmapIndex, c.index) << c.rate;
    }
    struct SetCase {
        float zoom;
        int state;
        PL_TOGGLE easy;
        int set;
    };
    const SetCase kSets[] = {
        {0.2f, kBpCurrentStrengthening, kToggleOff, 71},
        {0.2f, kBpCurrentWeakening, kToggleOff, 74},
        {0.4f, kBpCurrentStrengthening, kToggleOff, 70},
        {0.4f, kBpCurrentWeakening, kToggleOff, 73},
        {1.0f, kBpCurrentStrengthening, kToggleOff, 69},
        {1.0f, kBpCurrentWeakening, kToggleOn, 91},
    };
    for (const SetCase& c : kSets) {
        context_.zoomFactor = c.zoom;
        context_.easyView = c.easy;
        PL_DYNTC_CURRENT_INFO info;
        info.state = c.state;
        info.rate = 1.0f;
        OrvPltkBluep(DisplayMode::Night).BpGetDynamicCurrentIcon(&context_, &info);
        EXPECT_EQ(info.bitmapSet, c.set) << c.zoom << " " << c.state;
        // Rate 1.0 is class 5, and the night icons follow the fourteen day icons, 0 to 13, hence
        // the offset.
        EXPECT_EQ(info.bitmapIndex, 5 + 14);
    }
}

TEST_F(Bluep, TheRendererAsksForItsDisplayMode) {
    TideFake().height = 1.0f;
    TideFake().tideEvents = {{1, 80000, 0.2f}, {0, 140000, 1.8f}};
    OrvPltk pltk;
    PL_DYNTC_TIDE_INFO day;
    EXPECT_EQ(pltk.GetDynamicTideInfoBlueP(&context_, 3, &day), 0x80000000u);
    EXPECT_EQ(day.bitmapIndex, 2);
    // The mode is changed on the same renderer between two calls, so the second call must use the
    // new mode and not one remembered from construction.
    pltk.SetDisplayMode(DisplayMode::Night);
    PL_DYNTC_TIDE_INFO night;
    pltk.GetDynamicTideInfoBlueP(&context_, 3, &night);
    EXPECT_EQ(night.bitmapIndex, 10);
    TideFake().current = {4, 120000, 45.0f, 1.0f};
    TideFake().currentEvents = {{2, 100000, 0.0f, 0.0f}};
    PL_DYNTC_CURRENT_INFO current;
    EXPECT_EQ(pltk.GetDynamicCurrInfoBlueP(&context_, 3, &current), 0x80000000u);
    EXPECT_EQ(current.bitmapIndex, 5 + 14);
    char text[8];
    // 2.25 is exact in binary, so this is a true tie, and the even digit wins: "2.2" and not
    // "2.3". The same holds for 3.25 in the label test below.
    OrvPltk::Pltk2DigitsPlusPoint(2.25f, text, sizeof(text));
    EXPECT_STREQ(text, "2.2");
}

TEST(BluepLabels, ValuesAreWrittenAsTheLabelShowsThem) {
    struct Case {
        float value;
        const char* text;
    };
    // The number of decimals follows the value before rounding: 9.96 is still below ten and is
    // written as "10.0", while 12.4 loses its decimal.
    const Case kCases[] = {{9.96f, "10.0"}, {12.4f, "12"}, {0.04f, "0.0"}, {3.25f, "3.2"}};
    for (const Case& c : kCases) {
        char buffer[16] = "untouched";
        OrvPltkBluep::pl_2DigitsPlusPoint(c.value, buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_FLOAT_EQ(OrvPltkBluep::Rndup(9.96f), 10.0f);
    EXPECT_FLOAT_EQ(OrvPltkBluep::Rndup(12.4f), 12.0f);

    char small[7] = "abcdef";
    // A size of 7 is refused and the buffer left as it was, although "1.5" would fit. Callers must
    // offer at least 8 bytes, as the buffers in the other calls do.
    OrvPltkBluep::pl_2DigitsPlusPoint(1.5f, small, sizeof(small));
    EXPECT_STREQ(small, "abcdef");
    OrvPltkBluep::pl_2DigitsPlusPoint(1.5f, nullptr, 8);
    // A huge value stays inside the buffer it is given.
    char bounded[9];
    // The array is one byte longer than the size passed in, and that last byte is the guard. 3e38
    // has 39 digits, so the text must be cut to seven characters and a terminator, leaving the 'x'
    // in place.
    std::memset(bounded, 'x', sizeof(bounded));
    OrvPltkBluep::pl_2DigitsPlusPoint(3e38f, bounded, 8);
    EXPECT_EQ(std::strlen(bounded), 7u);
    EXPECT_EQ(bounded[8], 'x');
    EXPECT_TRUE(std::isnan(OrvPltkBluep::Rndup(std::nanf(""))));
}

TEST(BluepLabels, IntegerAndDecimalParts) {
    struct Case {
        float value;
        int n;
        int integer;
        int decimal;
    };
    // The value is rounded before it is split, so 2.996 to two places becomes 3 and 0 and not 2
    // and 100. Both parts carry the sign, and a tie goes away from zero: -1.25 to one place gives
    // -1 and -3.
    const Case kCases[] = {
        {3.14159f, 2, 3, 14}, {2.996f, 2, 3, 0}, {7.5f, 0, 8, 0}, {-1.25f, 1, -1, -3}};
    for (const Case& c : kCases) {
        int i = 0;
        int d = 0;
        OrvPltkBluep::BpExtractIntDecVals(c.value, c.n, i, d);
        EXPECT_EQ(i, c.integer) << c.value;
        EXPECT_EQ(d, c.decimal) << c.value;
    }
}

TEST(BluepDrawing, IconsOfThePortServiceSetsAndArrows) {
    // Declared before the renderer so that the engine the renderer creates is a recorded one. It
    // is also destroyed after the renderer, because locals go in reverse order.
    testsupport::RecordingEngines engines;
    OrvPltk pltk(64, 64, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1);
    Orv2DEngine* engine = pltk.GetContext();
    // Set 66 is not drawn here and returns false. The log is cleared afterwards so that the search
    // below can match nothing but calls made for set 65.
    EXPECT_FALSE(OrvPltkBluep::BpDrawIcon(engine, 10, 10, 66, 1));
    engines.Clear();
    OrvPltkBluep::BpDrawIcon(engine, 30, 30, 65, 1);
    auto calls = engines.CallsOf("main");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PrintBitmapWithType 65 1"), calls.end());

    engines.Clear();
    // An arrow whose two ends coincide counts as done: it returns true but sends nothing to the
    // engine.
    EXPECT_TRUE(OrvPltkBluep::BpDrawArrow(engine, 5, 5, 5, 5));
    EXPECT_TRUE(engines.CallsOf("main").empty());
    OrvPltkBluep::BpDrawArrow(engine, 5, 5, 40, 40);
    calls = engines.CallsOf("main");
    // DrawArrow must be the last call recorded, after the position 5 5 has been set, since the
    // arrow starts from the current position.
    EXPECT_EQ(calls.back(), "DrawArrow");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetAbsPosition 5 5"), calls.end());
}

}  // namespace bluep_test
