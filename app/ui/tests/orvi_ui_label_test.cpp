/*
 * Checks OrviUILabel, a view that holds one label for a value and another for its unit. The
 * setters format a number, time, speed limit or track entry, then either place the unit in its own
 * label or append it to the value's text. The fixture fixes the font metrics and the locale, so
 * widths and texts can be worked out by hand. Results are read back as runs of text with their
 * font sizes, and as frames.
 */
#include "app/ui/orvi_ui_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/orvi_attributed_texts.h"
#include "engine/userdata/orvi_track_info_data.h"
#include "host/device/host_locale.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"

namespace brisel {
namespace {

// A stretch of text in one font size, comparable as a whole so that a label's expected content can
// be written as a list.
struct LabelRun {
    std::string text;
    double size;
    bool operator==(const LabelRun&) const = default;
};

// Turns a label's attributed text into runs, joining neighbours of equal size. Splits that differ
// only in colour or offset therefore do not show up. A label without attributed text gives an
// empty list.
std::vector<LabelRun> RunsIn(const host::Label& label) {
    std::vector<LabelRun> runs;
    if (!label.attributedText()) return runs;
    const host::AttributedString& text = *label.attributedText();
    for (const auto& run : text.runs()) {
        // A run without a font counts as size 0, which keeps it apart from runs that have a real
        // size.
        const double size = run.attributes.font ? run.attributes.font->pointSize() : 0;
        if (!runs.empty() && runs.back().size == size)
            runs.back().text += text.text().substr(run.start, run.length);
        else
            runs.push_back({text.text().substr(run.start, run.length), size});
    }
    return runs;
}

host::TextAttributes Bold(double size) {
    host::TextAttributes attributes;
    attributes.font = host::Font::named("HelveticaNeue-Bold", size);
    attributes.color = host::Color::whiteColor();
    return attributes;
}

class ValueLabel : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed metrics make a character 0.6 of the point size wide, so "kts" at 10 points is 3 x
        // 6 = 18. The setting is global, as is the locale, and TearDown undoes both.
        host::Font::setFixedMetricMode(true);
        host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
    }
    void TearDown() override {
        host::Font::setFixedMetricMode(false);
        host::SetCurrentLocale(std::nullopt);
    }
    std::shared_ptr<OrviUILabel> label = OrviUILabel::Make({{0, 0}, {200, 60}});
};

TEST_F(ValueLabel, SetUpFillsTheViewWithTheValueLabel) {
    EXPECT_TRUE(label->autoShrink());
    // The two subviews are the value label and the unit label. The unit's frame stays empty until
    // a setter places it.
    EXPECT_EQ(label->subviews().size(), 2u);
    EXPECT_EQ(label->valueLabel().frame(), (host::Rect{{0, 0}, {200, 60}}));
    EXPECT_EQ(label->valueLabel().textAlignment(), host::TextAlignment::Center);
    EXPECT_EQ(label->valueLabel().minimumScaleFactor(), 0.5);
    EXPECT_EQ(label->valueLabel().textColor(), host::Color::whiteColor());
    EXPECT_EQ(label->unitLabel().frame(), host::Rect{});
    EXPECT_EQ(label->unitLabel().textAlignment(), host::TextAlignment::Right);
    // Resizing the view has to carry the value label along, with its origin still at zero.
    label->setFrame({{10, 10}, {300, 80}});
    EXPECT_EQ(label->valueLabel().frame(), (host::Rect{{0, 0}, {300, 80}}));
}

TEST_F(ValueLabel, UnitAtTheTopRightOverTheDecimalsOrRaisedBesideAWholeValue) {
    struct Case {
        const char* name;
        float value;
        std::vector<LabelRun> valueRuns;
        host::Rect unitFrame;
        bool unitInLabel;
    };
    // Fixed metrics: "12.5" at 40 and 24 points is 76.8 wide, "kts" at 10
    // points 18; its right edge meets the centred value's.
    const Case cases[] = {
        {"decimal value", 12.5f, {{"12", 40}, {".5", 24}}, {{120, 0}, {18, 18}}, true},
        {"whole value with its point", 12.0f, {{"12", 40}, {".0", 24}}, {{120, 0}, {18, 18}}, true},
        {"no point: appended raised", 1500, {{"1500", 40}, {" kts", 10}}, {}, false},
    };
    for (const Case& c : cases) {
        // One label serves the three cases in turn, so the last one also shows that the unit frame
        // left by the earlier two is cleared.
        label->setValue(c.value, "kts", Bold(40));
        EXPECT_EQ(RunsIn(label->valueLabel()), c.valueRuns) << c.name;
        // The value is centred in 200 points, so its right edge is at 100 + 38.4 = 138.4. Taking
        // off the unit's 18 gives 120.4, which is placed at 120.
        EXPECT_EQ(label->unitLabel().frame(), c.unitFrame) << c.name;
        if (c.unitInLabel) {
            EXPECT_EQ(RunsIn(label->unitLabel()), (std::vector<LabelRun>{{"kts", 10}})) << c.name;
        } else {
            // Raised to the capitals: cap height 28 minus the unit's 9 points.
            EXPECT_DOUBLE_EQ(
                label->valueLabel().attributedText()->runs().back().attributes.baselineOffset,
                28 - 9);
        }
    }
    // A value near the right edge keeps the unit inside the label.
    auto narrow = OrviUILabel::Make({{0, 0}, {70, 60}});
    // At 76.8 points the value is wider than this label, so the unit is held at 70 - 18 = 52.
    narrow->setValue(12.5f, "kts", Bold(40));
    EXPECT_EQ(narrow->unitLabel().frame(), (host::Rect{{52, 0}, {18, 18}}));
}

TEST_F(ValueLabel, NumberValuesAndTheMissingNumber) {
    // A missing number shows as "-:-" with the unit appended, although the top right was asked
    // for.
    label->setNumberValue(std::nullopt, "m", Bold(40), kValueLabelUnitAtTopRight);
    EXPECT_EQ(RunsIn(label->valueLabel()), (std::vector<LabelRun>{{"-:-", 40}, {" m", 10}}));
    EXPECT_EQ(label->unitLabel().frame(), host::Rect{});
    // Type 4 numbers take a fifth of the size: 60 points give 12.
    label->setNumberValue(3.25f, "m", Bold(60), kValueLabelUnitAtTopRight);
    EXPECT_EQ(RunsIn(label->unitLabel()), (std::vector<LabelRun>{{"m", 12}}));
    label->setDepthValue(std::nullopt, "m", Bold(40));
    EXPECT_EQ(label->valueLabel().attributedText()->text(), "-:-");
    label->setDepthValue(3.25f, "m", Bold(40));
    // The value 3.25 lies exactly between two tenths and has to become 3.3, so halves round up
    // here and not to the even digit. The depth's unit is appended at 14 points.
    EXPECT_EQ(RunsIn(label->valueLabel()),
              (std::vector<LabelRun>{{"3", 40}, {".3", 24}, {" m", 14}}));
}

TEST_F(ValueLabel, SettersByKind) {
    struct Case {
        const char* name;
        std::function<void(OrviUILabel&)> set;
        const char* text;
    };
    // 41.6 rounds to 42, and a negative speed keeps its sign. 3725 seconds are 1 hour, 2 minutes
    // and 5 seconds, of which the seconds are dropped.
    const Case cases[] = {
        {"integer", [](OrviUILabel& l) { l.setIntValue(41.6f, "%", Bold(30)); }, "42 %"},
        {"speed not clamped", [](OrviUILabel& l) { l.setSpeedValue(-2, "kn", Bold(30)); },
         "-2.0 kn"},
        {"duration", [](OrviUILabel& l) { l.setTimeValue(3725, Bold(30)); }, "1h 02m"},
        {"degrees", [](OrviUILabel& l) { l.setDegreesValue(271, Bold(30)); }, "271\u00b0T"},
        {"time of day",
         [](OrviUILabel& l) {
             // The timestamp is 32700 seconds past midnight UTC, which is 9:05. Passing the zone
             // keeps the machine's own setting out of the result. The expected text has a narrow
             // no-break space before AM.
             l.setTimeDate(host::Date(std::chrono::seconds(1767603900)), Bold(30),
                           host::TimeZone::Utc());
         },
         "9:05\u202fAM"},
    };
    for (const Case& c : cases) {
        c.set(*label);
        ASSERT_TRUE(label->valueLabel().attributedText()) << c.name;
        EXPECT_EQ(label->valueLabel().attributedText()->text(), c.text) << c.name;
    }
    // The time setter respects the switched-off shrinking, while the degrees setter turns it on
    // regardless. The order of the calls lets the second check see that change.
    label->setAutoShrink(false);
    label->setTimeValue(5, Bold(30));
    EXPECT_FALSE(label->valueLabel().adjustsFontSizeToFitWidth());
    label->setDegreesValue(5, Bold(30));
    EXPECT_TRUE(label->valueLabel().adjustsFontSizeToFitWidth());
    EXPECT_EQ(label->unitLabel().text(), "");
}

TEST_F(ValueLabel, SpeedLimitsInTheFixedLook) {
    // A numeric limit loses its fraction, so 12.7 shows as 12, unlike setIntValue, which rounds.
    label->setSpeedLimitsValue(12.7, 0);
    EXPECT_EQ(label->valueLabel().numberOfLines(), 1);
    EXPECT_EQ(label->valueLabel().minimumScaleFactor(), 0.5);
    EXPECT_EQ(RunsIn(label->valueLabel()), (std::vector<LabelRun>{{"12", 25}}));
    EXPECT_EQ(label->valueLabel().attributedText()->runs()[0].attributes.color,
              host::Color::blackColor());
    // A text limit may need more room than a number, so it gets two lines and may shrink to 0.2 of
    // its size.
    label->setSpeedLimitsValue(std::string("No limit"), 0);
    EXPECT_EQ(label->valueLabel().numberOfLines(), 2);
    EXPECT_EQ(label->valueLabel().minimumScaleFactor(), 0.2);
    EXPECT_EQ(RunsIn(label->valueLabel()), (std::vector<LabelRun>{{"No limit", 25}}));
    // The empty alternative clears both the plain and the attributed text, so the previous limit
    // does not stay on screen.
    label->setSpeedLimitsValue(std::monostate{}, 0);
    EXPECT_EQ(label->valueLabel().text(), "");
    EXPECT_FALSE(label->valueLabel().attributedText());
}

TEST_F(ValueLabel, AlignmentOfTheTwoLabels) {
    struct Case {
        host::TextAlignment given;
        host::TextAlignment value;
        host::TextAlignment unit;
    };
    // Left and right apply to both labels. Otherwise the value is centred and the unit stays at
    // the right, and natural alignment counts as centred.
    const Case cases[] = {
        {host::TextAlignment::Left, host::TextAlignment::Left, host::TextAlignment::Left},
        {host::TextAlignment::Right, host::TextAlignment::Right, host::TextAlignment::Right},
        {host::TextAlignment::Center, host::TextAlignment::Center, host::TextAlignment::Right},
        {host::TextAlignment::Natural, host::TextAlignment::Center, host::TextAlignment::Right},
    };
    for (const Case& c : cases) {
        label->setTextAlignment(c.given);
        EXPECT_EQ(label->valueLabel().textAlignment(), c.value);
        EXPECT_EQ(label->unitLabel().textAlignment(), c.unit);
    }
    label->setTextColor(host::Color::redColor());
    EXPECT_EQ(label->unitLabel().textColor(), host::Color::redColor());
}

// Compares with a tolerance, since sums of widths such as 7.8 are not exact in binary and Rect
// equality could fail on the last bit.
void ExpectFrameNear(const host::Rect& actual, const host::Rect& expected, const char* name) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9) << name;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9) << name;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << name;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << name;
}

TEST_F(ValueLabel, TrackInformationPlacesTheUnitBesideTheDecimals) {
    struct Case {
        const char* name;
        double width;
        // Selects the unit's place: 1 puts it beside the decimals, 2 appends it to the value and 0
        // leaves it out.
        std::uint32_t layout;
        const char* unit;
        const char* value;
        host::Rect unitFrame;
    };
    // 40 points: "12.5" is 48 + 2 x 14.4 = 76.8 wide, ".5" 28.8; the unit at
    // 13 points is 7.8 a character wide and 13 high.
    const Case cases[] = {
        {"beside the decimals", 200, 1, "kn", "12.5", {{110, 0}, {23.4, 13}}},
        {"value wider than the label", 60, 1, "kn", "12.5", {{45, 0}, {15, 13}}},
        {"near the edge the unit takes the decimals' room",
         100,
         1,
         "knots",
         "12.5",
         {{60, 0}, {40.4, 13}}},
        {"appended", 200, 2, "kn", "12.5 kn", {}},
        {"not shown", 200, 0, "kn", "12.5", {}},
    };
    for (const Case& c : cases) {
        // Entry 1 holds the whole part, 2 the decimals and 3 the unit. The data is passed by
        // pointer and declared before the view, so it outlives it.
        const OrviTrackInfoData speed(1, {{1, "12"}, {2, "5"}, {3, c.unit}});
        auto view = OrviUILabel::Make({{0, 0}, {c.width, 60}});
        view->setTrackInfoData(&speed, c.layout, Bold(40));
        EXPECT_EQ(view->valueLabel().attributedText()->text(), c.value) << c.name;
        // At 200 points the decimals start at 138.4 - 28.8 = 109.6, placed at 110. At 100 points
        // they start at 88.4 - 28.8 = 59.6, placed at 60, and the unit gets the remaining 100 -
        // 59.6 = 40.4. In the 60-point label the unit ends at the edge, 45 + 15.
        ExpectFrameNear(view->unitLabel().frame(), c.unitFrame, c.name);
        EXPECT_EQ(view->baselineAdjustment(), BaselineAdjustment::AlignCenters) << c.name;
    }
}

}  // namespace
}  // namespace brisel
