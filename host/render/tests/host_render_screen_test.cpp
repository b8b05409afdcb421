#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/controller/host_alert_controller.h"
#include "host/controller/host_navigation_controller.h"
#include "host/graphics/host_graphics_context.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_table_view.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"

// A small screen rendered whole and compared with a reference image
// (data/host_render_screen.png), which was checked by eye when it was made.
// A missing reference fails; after a deliberate change of the drawing,
// scripts/update-references writes a new one, to be checked by eye again.
// QUENMAR_RENDER_OUT=<folder> also writes the rendered image there.

namespace host {
namespace {

class Harbours : public TableViewDataSource {
public:
    int numberOfRows(TableView&, int) override { return 3; }
    TableViewCellRef cellForRow(TableView& table, IndexPath p) override {
        static const char* const kNames[] = {"Skerryvore", "Port Ellen", "Tobermory"};
        static const char* const kDetails[] = {"12 berths", "40 berths", "Fuel, water"};
        auto cell = table.dequeueReusableCell("harbour");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, "harbour");
        }
        cell->textLabel().setText(kNames[p.row]);
        cell->detailTextLabel()->setText(kDetails[p.row]);
        cell->accessoryType = TableViewCell::Accessory::DisclosureIndicator;
        return cell;
    }
};

// A round blue anchor-like mark, drawn here so the test needs no image file.
ImageRef MarkImage() {
    GraphicsContext c({20, 20}, 1);
    c.setFillColor(Color::systemBlue());
    c.fillEllipse({0, 0, 20, 20});
    c.setFillColor(Color::whiteColor());
    c.fillEllipse({6, 6, 8, 8});
    return c.makeImage();
}

class ScreenController : public ViewController {
public:
    std::shared_ptr<Harbours> harbours = std::make_shared<Harbours>();

    void viewDidLoad() override {
        setTitle("Harbours");
        navigationItem().setRightBarButtonItem(
            std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Edit, nullptr));
        View& root = *view();
        root.setBackgroundColor(Color::white(0.95));

        auto label = std::make_shared<Label>(Rect{16, 12, 358, 22});
        label->setText("Nearby harbours");
        label->setFont(Font::boldSystemFont(17));
        root.addSubview(label);

        auto button = std::make_shared<Button>(Rect{16, 44, 200, 36}, ButtonType::System);
        button->setTitle("Show on chart");
        button->setImage(MarkImage());
        button->setImageEdgeInsets({0, 0, 0, 8});
        button->setBackgroundColor(Color::whiteColor());
        button->layer().setCornerRadius(8);
        root.addSubview(button);

        auto table = std::make_shared<TableView>(Rect{0, 96, 390, 3 * 60});
        table->rowHeight = 60;
        table->setDataSource(harbours);
        table->setScrollEnabled(false);
        root.addSubview(table);
    }
};

TEST(RenderScreenTest, NavigationBarLabelButtonTableAndAlert_MatchTheReference) {
    ScopedVirtualClock clock;
    Font::setFixedMetricMode(false);
    ScreenMetrics phone;  // a phone in portrait, independent of the machine's profile
    Screen::main().setMetrics(phone);

    auto window = std::make_shared<Window>();
    auto screen = std::make_shared<ScreenController>();
    auto nav = std::make_shared<NavigationController>(screen);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    auto alert = AlertController::make("Leave route?", "The route you are editing is not saved.",
                                       AlertControllerStyle::Alert);
    alert->addAction(std::make_shared<AlertAction>("Cancel", AlertAction::Style::Cancel, nullptr));
    alert->addAction(
        std::make_shared<AlertAction>("Leave", AlertAction::Style::Destructive, nullptr));
    ASSERT_TRUE(nav->present(alert, false));
    main_queue::runUntilIdle();

    RenderOptions options;
    options.scale = 1;
    ImageRef image = RenderView(*window, options);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixelWidth(), 390);
    ASSERT_EQ(image->pixelHeight(), 844);

    // What must hold whatever the reference says: the screen is dimmed by the
    // alert, whose card is light and sits in the middle.
    const Color dimmed = image->pixelAt(5, 600);
    const Color card = image->pixelAt(195, 400);
    EXPECT_LT(dimmed.red, 0.7);
    EXPECT_GT(card.red, 0.85);

    testsupport::ExpectImageMatchesReference(image,
                                             "host/render/tests/data/host_render_screen.png");
    Screen::main().resetToDevice();
}

}  // namespace
}  // namespace host
