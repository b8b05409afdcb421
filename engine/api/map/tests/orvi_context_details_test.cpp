// The drawing context's chart-detail lists, icon settings, depth arrays and
// the small queries, with the method codes each reports to its owner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_draw_text_thread.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/geo/orv_units.h"
#include "engine/foundation/utl_date_time.h"

namespace {

// Keeps the codes in the order they were reported. Tests compare the whole list, so an extra or
// repeated report fails as surely as a missing one.
class CodeRecorder : public OrviContextOwner {
public:
    void contextDidCallMethod(OrviContext&, std::int32_t code) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// The check for an empty list is needed because std::all_of is true for no elements, and a context
// without a drawer answers with an empty list.
bool AllOn(const std::vector<std::int32_t>& values) {
    return !values.empty() &&
           std::all_of(values.begin(), values.end(), [](std::int32_t v) { return v == 1; });
}

class ContextDetails : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        // Made after the base SetUp, so the facade environment is in place when the drawer is
        // created.
        context = std::make_unique<OrviContext>(8, 8, owner, false);
        ASSERT_TRUE(context->orvDraw_Create(false, false, true, 1.0f, 7, false));
        // Making the drawer reports codes of its own; dropping them lets each test see just the
        // calls it makes.
        owner->codes.clear();
    }
    // Declared before the context, so it is destroyed after it and can still take reports while
    // the context goes away.
    std::shared_ptr<CodeRecorder> owner = std::make_shared<CodeRecorder>();
    std::unique_ptr<OrviContext> context;
};

TEST_F(ContextDetails, SwitchingAllOnTurnsOnTheStandardListAndReportsCodeTwo) {
    ASSERT_TRUE(context->orvDraw_SetChartDetailsAll());
    EXPECT_TRUE(AllOn(context->chartDetailValues()));
    EXPECT_EQ(owner->codes, std::vector<std::int32_t>{OrviContext::kSetChartDetailsAll});
}

TEST_F(ContextDetails, AskingForAllDetailsSwitchesTheAdvancedListOn) {
    // A list with every detail off, as a drawing that cleared some leaves it.
    ASSERT_TRUE(context->orvDraw_SetChartDetailsAll());
    // The length is taken from the drawer, so the list of zeros has one entry per detail however
    // many there are.
    const std::size_t count = context->chartDetailValues().size();
    ASSERT_TRUE(context->orvDraw_SetChartDetails(std::vector<std::int32_t>(count, 0)));
    ASSERT_FALSE(AllOn(context->chartDetailValues()));
    owner->codes.clear();

    // Despite its name this call changes state: it switches the advanced list on and then returns
    // it. That is why the result must equal a fresh drawer's, although every detail was just set
    // to 0.
    const std::vector<std::int32_t> all = context->orvDraw_GetChartDetailsAll();
    // The list a fresh drawer gets, where the detail manager may keep an
    // option that excludes another off.
    OrviContext fresh(8, 8, {}, false);
    ASSERT_TRUE(fresh.orvDraw_Create(false, false, true, 1.0f, 7, false));
    EXPECT_EQ(all, fresh.orvDraw_GetChartDetailsAll());
    // A count above half is asked for rather than AllOn, since an option that excludes another may
    // stay off. The cast keeps the comparison signed, as std::count returns a signed number.
    EXPECT_GT(std::count(all.begin(), all.end(), 1), static_cast<std::ptrdiff_t>(all.size() / 2));
    // The text drawing clears entry 47 of this list: it is the long one.
    EXPECT_GT(all.size(), 47u);
    EXPECT_EQ(owner->codes, std::vector<std::int32_t>{OrviContext::kGetChartDetailsAll});
}

TEST_F(ContextDetails, SettingDetailsReportsCodeThreeAndResettingKeepsThemSilently) {
    ASSERT_TRUE(context->orvDraw_SetChartDetailsAll());
    std::vector<std::int32_t> values = context->chartDetailValues();
    // One entry is made to differ from the all-on list. If the reset went back to all on, entry 0
    // would be 1 again and the comparison below would fail.
    values[0] = 0;
    owner->codes.clear();
    context->orvDraw_SetChartDetails(values);
    EXPECT_EQ(owner->codes, std::vector<std::int32_t>{OrviContext::kSetChartDetails});
    owner->codes.clear();
    context->orvDraw_ResetChartDetails();
    EXPECT_EQ(context->chartDetailValues(), values);
    EXPECT_TRUE(owner->codes.empty());
}

TEST_F(ContextDetails, IconSettingsAndTheDateTimeReachTheDrawerWithTheirCodes) {
    // The answer is false even with a drawer, and the call is still reported. The code in the
    // owner's list, not the return value, shows that the setting was passed on.
    EXPECT_FALSE(context->orvDraw_SetDateTime(Velmarsh::UTL::DateTime()));
    context->orvDraw_SetBpIconVisibility(259, 3);
    context->orvDraw_EnableDynamicIcon(260, true);
    EXPECT_EQ(owner->codes, (std::vector<std::int32_t>{OrviContext::kSetDateTime,
                                                       OrviContext::kSetBpIconVisibility,
                                                       OrviContext::kEnableDynamicIcon}));
}

TEST_F(ContextDetails, DepthArraysAreTheDrawersListsReversed) {
    struct Case {
        bool contours;
        std::int32_t code;
    };
    // Two kinds of list in three units give six combinations, each with its own expected code for
    // the kind.
    for (const Case c : {Case{false, OrviContext::kGetDepthsArray},
                         Case{true, OrviContext::kGetContoursDepthsArray}}) {
        for (const Orvane::DepthUnit unit :
             {Orvane::DepthUnit::Meters, Orvane::DepthUnit::Feet, Orvane::DepthUnit::Fathoms}) {
            // Adding 10 for the contour lists keeps the trace numbers of the two kinds apart in a
            // failure message.
            SCOPED_TRACE(static_cast<int>(unit) + (c.contours ? 10 : 0));
            owner->codes.clear();
            const auto values =
                c.contours
                    ? context->orvDraw_GetContoursDepthsArrayForDepthUnit(static_cast<int>(unit))
                    : context->orvDraw_GetDepthsArrayForDepthUnit(static_cast<int>(unit));
            ASSERT_TRUE(values);
            // The same lists read from a drawer of the same kind.
            Orvane::OrvContext engine(8, 8);
            // Built with the same flags, pixel format 7 and scale 1 as the fixture's drawer, so
            // both hold the same lists. The engine context is declared first and outlives the
            // drawer that refers to it.
            Orvane::OrvDraw draw(engine, false, false, true,
                                 static_cast<Velmarsh::Daz::Image::PixelFormat>(7), 1, false);
            const unsigned* table = nullptr;
            unsigned count = 0;
            if (c.contours) {
                draw.GetContoursDepths(unit, &table, count);
            } else {
                draw.GetSafetyDepths(unit, &table, count);
            }
            // At least two entries are needed, because a list of one looks the same reversed.
            ASSERT_GT(count, 1u);
            // The table pointer comes from the drawer, so the values are copied while the drawer
            // is still alive and reversed in the copy.
            std::vector<std::int32_t> expected(table, table + count);
            std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(*values, expected);
            EXPECT_EQ(owner->codes, std::vector<std::int32_t>{c.code});
        }
    }
}

TEST_F(ContextDetails, VersionRangeAndImageAnswerWithADrawer) {
    EXPECT_FALSE(OrviContext::orvDraw_getTalVekVersion().empty());
    // Zero or more means a drawer answered; without one the same call returns -1, as the next test
    // checks.
    EXPECT_GE(context->orvDraw_GetOrvaneRage(), 0.0f);
    EXPECT_NE(context->orvDraw_GetImage(), nullptr);
}

TEST(OrviContextDetailsTest, WithoutDrawerNothingIsSetOrReported) {
    auto owner = std::make_shared<CodeRecorder>();
    // An owner is given but orvDraw_Create is never called, so the empty code list at the end
    // shows that refused calls are not reported.
    OrviContext context(8, 8, owner, false);
    EXPECT_FALSE(context.orvDraw_SetChartDetailsAll());
    EXPECT_TRUE(context.orvDraw_GetChartDetailsAll().empty());
    EXPECT_TRUE(context.chartDetailValues().empty());
    context.orvDraw_ResetChartDetails();
    EXPECT_FALSE(context.orvDraw_SetDateTime(Velmarsh::UTL::DateTime()));
    EXPECT_FALSE(context.orvDraw_SetBpIconVisibility(259, 3));
    context.orvDraw_EnableDynamicIcon(259, true);
    // The depth arrays come back as an empty optional-like result, distinct from a list without
    // entries.
    EXPECT_FALSE(context.orvDraw_GetDepthsArrayForDepthUnit(1));
    EXPECT_FALSE(context.orvDraw_GetContoursDepthsArrayForDepthUnit(1));
    EXPECT_FLOAT_EQ(context.orvDraw_GetOrvaneRage(), -1.0f);
    EXPECT_EQ(context.orvDraw_GetImage(), nullptr);
    EXPECT_TRUE(owner->codes.empty());
}

class ContextCreation : public quenmar_test::FacadeTest {
protected:
    // A drawing context made after the map settings switched dynamic tide
    // and current icons on or off; its owner records the method codes.
    std::unique_ptr<OrviContext> MakeDrawer(bool dynamic,
                                            const std::shared_ptr<CodeRecorder>& owner) {
        // Starts from the current settings so that only the tide and current switch changes. They
        // are stored before the context is made, because orvDraw_Create reads them at that moment.
        OrviMapSettings settings = Quenmar::mapSettings();
        settings.setDynamicTideAndCurrentEnabled(dynamic);
        Quenmar::setMapSettings(settings);
        auto context = std::make_unique<OrviContext>(8, 8, owner, false);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(context->orvDraw_Create(false, false, true, 1.0f, 7, false));
        return context;
    }
};

TEST_F(ContextCreation, MakingTheDrawerSetsTheTideAndCurrentIconsFromTheMapSettings) {
    for (const bool dynamic : {true, false}) {
        SCOPED_TRACE(dynamic);
        auto owner = std::make_shared<CodeRecorder>();
        const std::unique_ptr<OrviContext> drawer = MakeDrawer(dynamic, owner);
        // Both categories enabled (or not), then both visibility ranges,
        // after every other setting.
        ASSERT_GE(owner->codes.size(), 4u);
        // Stepping back four from the end is valid only because the size was checked just before.
        // The recorder holds codes without arguments, so both settings are expected to give the
        // same four entries.
        const std::vector<std::int32_t> last(owner->codes.end() - 4, owner->codes.end());
        EXPECT_EQ(last, (std::vector<std::int32_t>{
                            OrviContext::kEnableDynamicIcon, OrviContext::kEnableDynamicIcon,
                            OrviContext::kSetBpIconVisibility, OrviContext::kSetBpIconVisibility}));
    }
}

TEST_F(ContextCreation, DynamicTideIconsOfTheTextDrawingShowTheMapsTime) {
    for (const bool dynamic : {true, false}) {
        SCOPED_TRACE(dynamic);
        auto owner = std::make_shared<CodeRecorder>();
        const std::unique_ptr<OrviContext> drawer = MakeDrawer(dynamic, owner);
        OrviContext& context = *drawer;
        // Removes what the creation reported, so the count below covers prepare alone.
        owner->codes.clear();
        // With dynamic icons on, prepare answers true and sets the date and time once; with them
        // off it answers false and sets none.
        EXPECT_EQ(OrviTextDrawer().prepare(context, 0, 3, false, 3600.0), dynamic);
        const auto sets = std::count(owner->codes.begin(), owner->codes.end(),
                                     static_cast<std::int32_t>(OrviContext::kSetDateTime));
        EXPECT_EQ(sets, dynamic ? 1 : 0);
    }
}

// The text drawing's contour settings: the deepest contour drawn (all of
// them, or the one the user chose), then the density step.
TEST_F(ContextCreation, TheTextDrawingDrawsContoursDownToTheChosenDepth) {
    struct Case {
        bool all;
        std::int32_t depth;
        float deepest;
    };
    for (const Case c : {Case{true, 30, 255.0f}, Case{false, 30, 30.0f}}) {
        SCOPED_TRACE(c.all);
        OrviMapSettings settings = Quenmar::mapSettings();
        settings.setDepthContoursAll(c.all);
        settings.setDepthContours(c.depth);
        Quenmar::setMapSettings(settings);
        // Created after the settings are stored, with a new context for each case, so no contour
        // depth is carried over from the case before.
        OrviContext context(8, 8, {}, false);
        ASSERT_TRUE(context.orvDraw_Create(false, false, true, 1.0f, 7, false));
        OrviTextDrawer().prepare(context, 0, 3, false, 0);
        const auto contours = context.contourDepthsForTests();
        ASSERT_TRUE(contours);
        // The expected depth is worked out from the settings read back: 255 when all contours are
        // on, otherwise the stored contour depth.
        EXPECT_FLOAT_EQ(contours->first,
                        Quenmar::mapSettings().depthContoursAll()
                            ? 255.0f
                            : static_cast<float>(Quenmar::mapSettings().depthContours()));
        EXPECT_GE(contours->first, 10.0f) << "contours stop above the 10 m line";
        // Outside the community-depth mode the density is the last step (0).
        EXPECT_FLOAT_EQ(contours->second, OrviContext::getDepthStepValueForStep(3));
    }
    // The loop ended with a single chosen depth in the settings, so the 255 found here comes from
    // the S-57 display options and not from the user's choice.
    OrviContext s57(8, 8, {}, false);
    ASSERT_TRUE(s57.orvDraw_Create(false, false, true, 1.0f, 7, false));
    OrviSetS57DisplayOptions(s57);
    ASSERT_TRUE(s57.contourDepthsForTests());
    EXPECT_FLOAT_EQ(s57.contourDepthsForTests()->first, 255.0f);
}

}  // namespace
