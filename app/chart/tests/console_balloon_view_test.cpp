// The console balloon: the console's values in the console cells of its
// interface file, on its plate over the chart.
#include "app/chart/views/console_balloon_view.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/panels/console_collection_view_cell.h"
#include "host/render/host_compositor.h"
#include "host/view/host_color.h"
#include "tests/support/host_reference_image.h"

namespace {

using brisel::ConsoleBalloonView;
using brisel::ConsoleCollectionViewCell;

constexpr const char* kBalloonReference = "app/chart/tests/data/console_balloon.png";

// The track console's captions and units, with the readings a test sets.
class ConsoleValues final : public brisel::OrviLayoutValueSource {
public:
    // An unknown key gives a default value; a known key without a reading gives its caption and
    // unit around an empty text; with a reading, that text stands between the two. The balloon
    // shows the empty text as dashes, which the DPT row checks.
    brisel::OrviLayoutValue valueForKey(const std::string& key) const override {
        static const std::map<std::string, std::pair<std::string, std::string>> kCaptions{
            {"SOG", {"Speed", "kn"}}, {"COG", {"Course", "\u00B0"}}, {"DST", {"Distance", "NM"}},
            {"TIME", {"Time", "h"}},  {"DPT", {"Depth", "m"}},       {"MAXS", {"Max speed", "kn"}}};
        const auto caption = kCaptions.find(key);
        if (caption == kCaptions.end()) return {};
        const auto it = values.find(key);
        return {caption->second.first, it == values.end() ? "" : it->second,
                caption->second.second};
    }
    // DPT and MAXS have captions but no reading here; a test adds one by writing to this map and
    // calling reloadContent.
    std::map<std::string, std::string> values{
        {"SOG", "6.2"}, {"COG", "153"}, {"DST", "12.8"}, {"TIME", "1:42"}};
};

brisel::OrviLayoutItem ConsoleItem(const std::string& key) {
    brisel::OrviLayoutItem item;
    item.key = key;
    return item;
}

class ConsoleBalloonTest : public ::testing::Test {
protected:
    // The values and items are in place before prepareView. The balloon is laid out before its
    // collection view because the balloon's own layout gives the collection view its frame.
    void SetUp() override {
        balloon->setDelegate(values);
        balloon->setLayoutItems({ConsoleItem("SOG"), ConsoleItem("COG"), ConsoleItem("DST"),
                                 ConsoleItem("TIME"), ConsoleItem("DPT"), ConsoleItem("MAXS")},
                                2);
        balloon->prepareView();
        balloon->layoutIfNeeded();
        balloon->collectionView()->layoutIfNeeded();
    }
    // Null both for a row without a cell and for a cell of another class, so assert the result
    // before reading labels through it.
    std::shared_ptr<ConsoleCollectionViewCell> Cell(int row) const {
        return std::dynamic_pointer_cast<ConsoleCollectionViewCell>(
            balloon->collectionView()->cellForItem({0, row}));
    }

    std::shared_ptr<ConsoleValues> values = std::make_shared<ConsoleValues>();
    // Over the whole of its chart, as it is opened; the plate is where the
    // test puts it.
    std::shared_ptr<ConsoleBalloonView> balloon = [] {
        auto view =
            std::make_shared<ConsoleBalloonView>(host::Rect(0, 0, 280, 190), "TrackConsole");
        // Leaves a margin of 20 points on every side: 20 + 240 + 20 is the width of 280 and 20 +
        // 150 + 20 the height of 190.
        view->setContentFrame(host::Rect(20, 20, 240, 150));
        return view;
    }();
};

TEST_F(ConsoleBalloonTest, EveryItemIsAConsoleCellOfTheInterfaceFile) {
    EXPECT_EQ(balloon->identifier(), "TrackConsole");
    ASSERT_EQ(balloon->collectionView()->numberOfItems(0), 6);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const auto cell = Cell(row);
        ASSERT_TRUE(cell) << "not a console cell";
        EXPECT_EQ(cell->reuseIdentifier(), ConsoleBalloonView::kCellIdentifier);
        EXPECT_EQ(cell->key(), balloon->layoutItems()[row].key);
    }
    EXPECT_EQ(Cell(0)->valueLabel()->text(), "6.2");
    EXPECT_EQ(Cell(4)->valueLabel()->text(), "--");
    // A new reading shows after the reload, in the same kind of cell.
    values->values["DPT"] = "8.5";
    balloon->reloadContent();
    balloon->collectionView()->layoutIfNeeded();
    ASSERT_TRUE(Cell(4));
    EXPECT_EQ(Cell(4)->valueLabel()->text(), "8.5");
    EXPECT_EQ(Cell(4)->reuseIdentifier(), ConsoleBalloonView::kCellIdentifier);
}

TEST_F(ConsoleBalloonTest, DrawsItsValuesOnARoundedPlateAndLeavesTheRestOfTheChartInSight) {
    // MAXS stays without a reading, so the reference image includes one cell of dashes.
    values->values["DPT"] = "8.5";
    balloon->reloadContent();
    host::View chart(host::Rect(0, 0, 280, 190));
    chart.setBackgroundColor(host::Color::rgba(0.62, 0.8, 0.9));
    chart.addSubview(balloon);
    host::RenderOptions options;
    // Two pixels a point, so the pixel coordinates below are double the plate's points.
    options.scale = 2;
    const auto image = host::RenderView(chart, options);
    ASSERT_TRUE(image);
    // The rounded corner and everything beside the plate leave the chart
    // showing; the plate is dark inside.
    EXPECT_GT(image->pixelAt(41, 41).red, 0.5);
    // Pixel (10, 10) is point (5, 5), outside the plate that starts at 20, and pixel (550, 370) is
    // point (275, 185), past the plate's end at (260, 170). The chart's red is 0.62, hence the
    // limit of 0.5.
    EXPECT_GT(image->pixelAt(10, 10).red, 0.5);
    EXPECT_GT(image->pixelAt(550, 370).red, 0.5);
    EXPECT_LT(image->pixelAt(60, 200).red, 0.2);
    testsupport::ExpectImageMatchesReference(image, kBalloonReference);
}

TEST_F(ConsoleBalloonTest, ThePlateStaysInsideTheBalloonWhateverItIsGiven) {
    struct Case {
        const char* name;
        host::Rect given;
        host::Rect kept;
    };
    // A plate that fits keeps its size and is moved back: at x 250 with a width of 100 it would
    // end at 350, so it goes to 280 - 100 = 180, and y becomes 190 - 50 = 140. One larger than the
    // balloon is cut to 280 by 190 at the origin.
    const Case cases[] = {
        {"inside", host::Rect(30, 40, 100, 50), host::Rect(30, 40, 100, 50)},
        {"past the right and bottom", host::Rect(250, 170, 100, 50), host::Rect(180, 140, 100, 50)},
        {"past the left and top", host::Rect(-30, -10, 100, 50), host::Rect(0, 0, 100, 50)},
        {"larger than the balloon", host::Rect(10, 10, 400, 300), host::Rect(0, 0, 280, 190)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        balloon->setContentFrame(c.given);
        // The limit is applied as soon as the frame is set; the collection view follows at the
        // next layout.
        EXPECT_EQ(balloon->contentFrame(), c.kept);
        balloon->layoutIfNeeded();
        EXPECT_EQ(balloon->collectionView()->frame(), c.kept);
    }
    // A balloon not yet placed shows one value's plate at its top left.
    const ConsoleBalloonView fresh(host::Rect(0, 0, 390, 844), "SOG");
    EXPECT_EQ(fresh.contentFrame(), host::Rect(host::Point{0, 0}, ConsoleBalloonView::kPlateSize));
}

}  // namespace
