#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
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
#include "tests/support/fixture_files.h"
#include "tests/support/reference_files.h"

// A small screen rendered whole and compared with a reference image
// (data/host_render_screen.png), which was checked by eye when it was made.
// A missing reference fails; after a deliberate change of the drawing,
// scripts/update-references writes a new one, to be checked by eye again.
// QUENMAR_RENDER_OUT=<folder> also writes the rendered image there.

namespace host {
namespace {

// From the source tree's root, whatever folder the test runs in.
const std::filesystem::path kReference =
    testsupport::SourcePath("host/render/tests/data/host_render_screen.png");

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

// Channels may differ by `channelTolerance`; at most `pixelShare` of the
// pixels may differ by more (anti-aliasing of text on another FreeType).
bool SimilarImages(const Image& a, const Image& b, int channelTolerance, double pixelShare,
                   std::string& why) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        why = "sizes differ";
        return false;
    }
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    std::size_t off = 0;
    for (std::size_t i = 0; i < pa.size(); i += 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (std::abs(int(pa[i + k]) - int(pb[i + k])) > channelTolerance) {
                ++off;
                break;
            }
        }
    }
    const double share = static_cast<double>(off) / static_cast<double>(pa.size() / 4);
    why = std::to_string(off) + " pixels differ";
    return share <= pixelShare;
}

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

    if (const char* out = std::getenv("QUENMAR_RENDER_OUT")) {
        image->writePNG((std::filesystem::path(out) / "host_render_screen.png").string());
    }
    if (testsupport::UpdatingReferences()) {
        std::filesystem::create_directories(kReference.parent_path());
        EXPECT_TRUE(image->writePNG(kReference.string()));
        std::cout << "wrote the reference " << kReference << ": check it by eye\n";
    } else {
        ImageRef reference = Image::fromFile(kReference.string());
        EXPECT_NE(reference, nullptr)
            << "no reference image " << kReference << " (scripts/update-references writes one)";
        std::string why;
        if (reference != nullptr) {
            EXPECT_TRUE(SimilarImages(*image, *reference, 8, 0.005, why)) << why;
        }
    }
    Screen::main().resetToDevice();
}

}  // namespace
}  // namespace host
