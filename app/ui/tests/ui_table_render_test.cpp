/*
 * Builds a small device page from table and toolbar models, lets the builders turn them into
 * views, renders the page and compares the picture with a stored reference. Data goes one way:
 * rows are filled with keyed values, grouped into sections and put in a table model, which a table
 * builder serves to the table view as data source and delegate. The toolbar model goes through its
 * own builder into the footer view. Row pictures come from a temporary image bundle that is
 * registered globally, so it must be registered before the rows are built and cleared before the
 * test returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ui/ui_cell_actions.h"
#include "app/ui/ui_table_builder.h"
#include "app/ui/ui_table_cell_builder.h"
#include "app/ui/ui_toolbar_builder.h"
#include "design/lumetta_palettes.h"
#include "host/bundle/host_bundle.h"
#include "host/graphics/host_image.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_stack_view.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

// A plotter-link page as its table and toolbar models describe it, rendered
// with the host compositor and compared with a reference checked by eye
// (scripts/update-references writes a new one).

namespace brisel {
namespace {

// The style string is stored as the cell's identifier, next to the type. Selection is allowed
// because the table builder refuses to select a row whose model does not permit it.
std::shared_ptr<UICellModel> RenderRow(const char* type, const char* style, double height) {
    auto cell = std::make_shared<UICellModel>();
    cell->setType(type);
    cell->setIdentifier(style);
    cell->setHeight(height);
    cell->setSelectionAllowed(true);
    return cell;
}

// Stands in as a live target for the button row's stored action. The test presses nothing, so the
// body stays empty.
class NoAction : public UIActionTarget {
public:
    void performAction(std::string_view, const std::optional<host::UserInfoValue>&) override {}
};

// Holders store variant values, so the text is wrapped first; it is taken by value so that a
// temporary can be moved in.
void Put(UIDataHolder& holder, const char* key, std::string text) {
    holder.setData(host::UserInfoValue(std::move(text)), key);
}

TEST(TableRender, DeviceTableAboveATwoButtonToolbar) {
    // Declared first and so destroyed last: the virtual clock outlasts the views and models made
    // below.
    host::ScopedVirtualClock clock;
    // Set here rather than assumed, since this is a static setting that an earlier test in the
    // same process may have changed.
    host::Font::setFixedMetricMode(false);
    // The rows' pictures: plain coloured shapes.
    testsupport::TempDir images;
    const struct {
        const char* name;
        int side;
        host::Color color;
    } pictures[] = {{"device", 40, lumetta::CommonPalette::blue()},
                    {"orange_check_20", 20, lumetta::CommonPalette::orange()},
                    {"left", 60, lumetta::CommonPalette::green()},
                    {"centre", 60, lumetta::CommonPalette::red()},
                    {"right", 60, lumetta::CommonPalette::icons_purple()}};
    for (const auto& p : pictures) {
        // The file name is the picture's name plus ".png", while the rows give the bare name.
        // Stopping here on a failed write keeps a missing file from showing up later as a puzzling
        // image difference.
        ASSERT_TRUE(host::Image::filled(p.side, p.side, p.color)
                        ->writePNG((images.path() / (std::string(p.name) + ".png")).string()));
    }
    // The bundle is a local registered by raw pointer, so the registration has to be undone before
    // this function returns.
    host::Bundle bundle(images.path().string());
    UITableCellBuilder::SetImagesBundle(&bundle);

    auto page = std::make_shared<host::View>(host::Rect{0, 0, 320, 640});
    page->setBackgroundColor(lumetta::CommonPalette::primary_background());
    // Table and footer share the page's height: 470 + 170 = 640. The five rows below take 70 + 70
    // + 60 + 60 + 130 = 390 of the table's 470.
    auto table = std::make_shared<host::TableView>(host::Rect{0, 0, 320, 470});
    page->addSubview(table);
    auto footer = std::make_shared<host::View>(host::Rect{0, 470, 320, 170});
    page->addSubview(footer);

    auto model = std::make_shared<UITableModel>();
    auto device = std::make_shared<UITableCollapsibleSectionModel>();
    auto head = RenderRow(kTypeDeviceCollapsible, kIDStyleSubtitle, 70);
    head->setIsContainerMainCell(true);
    Put(*head, kPSTitle, "Chart plotter");
    Put(*head, kPSSubTitle, "Connected");
    Put(*head, kPSIconName, "device");
    auto accessory = std::make_shared<UICellAccessoryModel>();
    accessory->setType(kCellAccessoryTypeSwitch);
    // The switch state lives in the accessory's data, under the key that
    // UITableBuilder::accessoryViewAction writes when the switch is flipped.
    accessory->setData(host::UserInfoValue(true), kPSSwithcStatus);
    head->setAccessoryModel(accessory);
    device->addCell(head);
    auto progress = RenderRow(kTypeProgressStandard, kIDStyleProgress, 70);
    Put(*progress, kPSTitle, "Sync charts");
    Put(*progress, kPSSubTitle, "12 of 30");
    // 12 of 30 is 0.4, so the bar agrees with the subtitle.
    progress->setData(host::UserInfoValue(0.4), kPSProgressValue);
    device->addCell(progress);
    model->addSection(device);

    auto actions = std::make_shared<UITableSectionModel>();
    auto button = RenderRow(kTypeButton, kIDStyleDefault, 60);
    Put(*button, kPSTitle, "Sync now");
    button->setData(host::UserInfoValue(true), kPSButtonEnabled);
    // The model keeps a weak reference to the target, so this local is what keeps it alive.
    auto target = std::make_shared<NoAction>();
    // The action is stored in an accessory model, not in the row's own data, because
    // accessoryViewAction runs the action it finds on the accessory.
    auto buttonActions = std::make_shared<UICellAccessoryModel>();
    Put(*buttonActions, kPSButtonSEL, "sync");
    buttonActions->setData(ActionTargetValue(target), kPSButtonTarget);
    button->setAccessoryModel(buttonActions);
    actions->addCell(button);
    auto warning = RenderRow(kTypeWarningCardInfo, kIDStyleDefault, 60);
    Put(*warning, kPSTitle, "Update needed");
    Put(*warning, kPSButtonTitle, "Update");
    actions->addCell(warning);
    auto three = RenderRow(kTypeThreeImages, kIDStyleThreeImages, 130);
    Put(*three, kPSLeftIconName, "left");
    Put(*three, kPSCenterIconName, "centre");
    Put(*three, kPSRightIconName, "right");
    Put(*three, kPSLeftTitle, "Wi-Fi");
    Put(*three, kPSCenterTitle, "Plotter");
    Put(*three, kPSRightTitle, "Phone");
    actions->addCell(three);
    model->addSection(actions);
    model->setSeparatorStyle(0);

    auto builder = UITableBuilder::Make();
    builder->setTableView(table);
    // Hands the model a weak link back to the builder, which works because Make() returns a
    // builder owned by a shared pointer.
    builder->setTableModel(model);
    table->setDataSource(builder);
    table->setTableDelegate(builder);
    table->separatorStyle = host::TableView::SeparatorStyle::None;
    model->reloadData();

    auto toolbar = std::make_shared<ToolbarModel>();
    for (const char* title : {"Connect", "Forget device"}) {
        auto item = std::make_shared<UIButtonModel>();
        item->setText(title);
        // "Connect" gets colour 1 and "Forget device" colour 6, so the reference covers two button
        // looks.
        item->setColor(title[0] == 'C' ? 1 : 6);
        toolbar->addButton(item);
    }
    auto toolbarBuilder = ToolbarBuilder::Make();
    toolbarBuilder->setModel(toolbar);
    // Starts at 0, so the 110 expected below can come from nothing but the toolbar's reload.
    auto height = std::make_shared<host::LayoutConstraint>("footerHeight", 0);
    toolbarBuilder->setToolbarView(footer, height);
    toolbar->reloadToolbar();
    EXPECT_EQ(height->constant(), 110);
    // Layout and queued main-queue work must be done before rendering, or the picture would show a
    // half-built page.
    page->layoutIfNeeded();
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    options.scale = 1;
    const host::ImageRef image = host::RenderView(*page, options);
    // Cleared ahead of the assertion, which returns early on failure and would leave a pointer to
    // a destroyed bundle.
    UITableCellBuilder::SetImagesBundle(nullptr);
    ASSERT_NE(image, nullptr);
    testsupport::ExpectImageMatchesReference(image, "app/ui/tests/data/table_model_toolbar.png");
}

}  // namespace
}  // namespace brisel
