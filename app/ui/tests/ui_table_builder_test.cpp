/*
 * Checks that table and toolbar models turn into the right views and that taps reach their
 * targets. Tests fill a model with sections, cells or buttons, have the builder rebuild, and then
 * inspect the views that result. Actions travel as an action name, a target and an optional object
 * stored in the model; a recording target logs what arrives. The table fixture also installs a
 * shared image bundle and a fixed font metric, both of which must be undone after each test. Model
 * changes show in the views only after a reload.
 */
#include "app/ui/ui_table_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/progress_table_view_cell.h"
#include "app/ui/orvi_check_box_view.h"
#include "app/ui/ui_cell_actions.h"
#include "app/ui/ui_table_cell_builder.h"
#include "app/ui/ui_toolbar_builder.h"
#include "design/lumetta_button_variants.h"
#include "host/bundle/host_bundle.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_clock.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_layer.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Records every action it runs, with the switch state its dictionary held
// at that moment.
class RecordingTarget : public UIActionTarget {
public:
    // The entry is built when the action runs, so a dictionary changed afterwards does not alter
    // the log. That makes the log evidence of what the dictionary held at the time of the call.
    void performAction(std::string_view name,
                       const std::optional<host::UserInfoValue>& object) override {
        std::string entry(name);
        if (auto dictionary = ActionObjectDictionaryFrom(object)) {
            // Three outcomes are possible: on, off, or nothing added when the dictionary has no
            // switch state. The optional keeps a missing state apart from false.
            if (auto on = dictionary->getBool(kPSSwithcStatus)) entry += *on ? " on" : " off";
        } else if (object && std::holds_alternative<std::string>(*object)) {
            entry += " " + std::get<std::string>(*object);
        }
        log.push_back(entry);
    }
    std::vector<std::string> log;
};

// The one flag sets both selection and highlighting; a test that needs them to differ changes one
// afterwards.
std::shared_ptr<UICellModel> Row(const char* type, const char* style, double height = 44,
                                 bool selectable = true) {
    auto cell = std::make_shared<UICellModel>();
    cell->setType(type);
    cell->setIdentifier(style);
    cell->setHeight(height);
    cell->setSelectionAllowed(selectable);
    cell->setHighlightAllowed(selectable);
    return cell;
}

void SetText(UIDataHolder& holder, const char* key, std::string text) {
    holder.setData(host::UserInfoValue(std::move(text)), key);
}

// Without a target the key is left unset rather than filled with a null, so the builder meets a
// model that has an action name alone.
void SetAction(UIDataHolder& holder, const std::shared_ptr<UIActionTarget>& target,
               const char* name) {
    SetText(holder, kPSButtonSEL, name);
    if (target) holder.setData(ActionTargetValue(target), kPSButtonTarget);
}

class TableBuilding : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixed metrics make text sizes independent of the machine's fonts, which the exact label
        // frames below rely on. The setting is global, so TearDown switches it back.
        host::Font::setFixedMetricMode(true);
        // The rows' images: 100-point squares and the warning row's check.
        for (const char* name : {"left", "centre", "right", "device", "orange_check_20"}) {
            // The files have to be written before the bundle is opened on their folder and the
            // rows look them up by name.
            const int side = std::string(name) == "orange_check_20" ? 20 : 100;
            ASSERT_TRUE(host::Image::filled(side, side, host::Color::redColor())
                            ->writePNG((images.path() / (std::string(name) + ".png")).string()));
        }
        bundle = std::make_unique<host::Bundle>(images.path().string());
        // The cell builder keeps this raw pointer in static state, while the fixture owns the
        // bundle.
        UITableCellBuilder::SetImagesBundle(bundle.get());
        // The table needs a parent view, because a reload moves it to the front among its
        // siblings.
        root->addSubview(table);
        builder->setTableView(table);
        builder->setTableModel(model);
        // The builder plays both roles: as data source it supplies the rows and as delegate it
        // answers for heights, selection and taps.
        table->setDataSource(builder);
        table->setTableDelegate(builder);
    }
    void TearDown() override {
        // Clears the shared pointer while the bundle still exists, so the next test cannot reach a
        // destroyed one.
        UITableCellBuilder::SetImagesBundle(nullptr);
        host::Font::setFixedMetricMode(false);
    }
    // Reloading alone may leave rows unbuilt; the layout pass makes the visible cells exist, so
    // that CellAt can return them.
    void Load() {
        builder->reloadData();
        table->layoutIfNeeded();
    }
    host::TableViewCellRef CellAt(host::IndexPath path) { return table->cellForRow(path); }

    host::ScopedVirtualClock clock;
    testsupport::TempDir images;
    // Declared after the temporary folder and so destroyed before it, which keeps the folder in
    // place for as long as the bundle lives.
    std::unique_ptr<host::Bundle> bundle;
    // As wide as a new cell, whose width the set-up lays out in.
    std::shared_ptr<host::View> root = std::make_shared<host::View>(host::Rect{0, 0, 340, 600});
    std::shared_ptr<host::TableView> table =
        std::make_shared<host::TableView>(host::Rect{0, 0, 320, 500});
    std::shared_ptr<UITableBuilder> builder = UITableBuilder::Make();
    std::shared_ptr<UITableModel> model = std::make_shared<UITableModel>();
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
};

// A collapsible device section: a head with a status and three content rows.
std::shared_ptr<UITableCollapsibleSectionModel> DeviceSection(int rows) {
    // The rows argument counts the head too, so DeviceSection(4) has a head and three content
    // rows.
    auto section = std::make_shared<UITableCollapsibleSectionModel>();
    for (int i = 0; i < rows; ++i) {
        auto cell = Row(i == 0 ? kTypeDeviceCollapsible : kTypeDeviceStandard, kIDStyleSubtitle,
                        i == 0 ? 60 : 44);
        if (i == 0) {
            // Marks the row that stays when the section collapses; the others disappear.
            cell->setIsContainerMainCell(true);
            cell->setData(host::UserInfoValue(true), kPSDeviceStatus);
            SetText(*cell, kPSIconName, "device");
        }
        SetText(*cell, kPSTitle, "Row " + std::to_string(i));
        section->addCell(cell);
    }
    return section;
}

// Besides the empty table, the delegate methods are called directly with paths that do not exist,
// and must answer with zero or a refusal rather than reach for a model.
TEST_F(TableBuilding, WithoutAModelTheTableIsEmpty) {
    builder->setTableModel(nullptr);
    Load();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_EQ(builder->heightForRow(*table, {0, 0}), 0);
    EXPECT_EQ(builder->heightForFooter(*table, 0), 0);
    EXPECT_FALSE(builder->willSelectRow(*table, {0, 0}));
}

TEST_F(TableBuilding, RowsThatForbidSelectionCannotBeSelectedEvenWhenHighlighted) {
    auto section = std::make_shared<UITableSectionModel>();
    auto locked = Row(kTypeCenteredText, kIDStyleDefault, 44, false);
    // Highlighting is turned back on so that the refusal can come only from the selection flag.
    // With both off, a tap could stop at the highlight and prove nothing about selection.
    locked->setHighlightAllowed(true);
    section->addCell(locked);
    section->addCell(Row(kTypeCenteredText, kIDStyleDefault));
    section->setHasFooter(true);
    section->setHeightForFooter(9);
    model->addSection(section);
    Load();
    table->tapRow({0, 0});
    EXPECT_FALSE(table->indexPathForSelectedRow());
    table->tapRow({0, 1});
    EXPECT_EQ(table->indexPathForSelectedRow(), (host::IndexPath{0, 1}));
    // The footer's height comes from the section model through the delegate.
    EXPECT_EQ(table->rectForFooter(0).height(), 9);
}

TEST_F(TableBuilding, TappingAnExpandedDeviceSectionCollapsesItAndTurnsTheHeadIcon) {
    auto section = DeviceSection(4);
    model->addSection(section);
    Load();
    ASSERT_EQ(table->numberOfRows(0), 4);
    // Expanded: the head's icon lies a quarter turned.
    const auto head = CellAt({0, 0});
    ASSERT_TRUE(head);
    // For a rotation, b is the sine of the angle, so a quarter turn gives 1. The tolerance absorbs
    // the rounding of the angle.
    EXPECT_NEAR(head->imageView().transform().b, 1, 1e-9);
    table->tapRow({0, 0});
    EXPECT_TRUE(section->collapsed());
    EXPECT_EQ(table->numberOfRows(0), 1);
    // The animation is read after the tap, so it shows that the rows were removed with an animated
    // update and not by a full reload.
    EXPECT_EQ(table->lastRowAnimation(), host::TableView::RowAnimation::Top);
    // The tapped head was refreshed: upright now.
    EXPECT_EQ(CellAt({0, 0})->imageView().transform(), host::AffineTransform::identity());
    // A content row that disappears with the collapse is not refreshed.
    table->tapRow({0, 0});
    ASSERT_EQ(table->numberOfRows(0), 4);
    // After the collapse the path {0, 2} lies beyond the single row left, so refreshing the tapped
    // row as is done for the head would address a row that no longer exists.
    table->tapRow({0, 2});
    EXPECT_EQ(table->numberOfRows(0), 1);
}

TEST_F(TableBuilding, SwitchesStoreTheirStateBeforeTheActionRuns) {
    struct Case {
        bool withTarget;
        std::vector<std::string> log;
    };
    // Without a target the log stays empty, yet the state must still be stored in the accessory
    // model and in the action's object.
    const Case cases[] = {{true, {"toggle on"}}, {false, {}}};
    for (const Case& c : cases) {
        target->log.clear();
        // Each case starts from an empty model; otherwise section 0 would still be the one from
        // the case before.
        model->clear();
        auto section = std::make_shared<UITableSectionModel>();
        auto cell = Row(kTypeDeviceCollapsible, kIDStyleSubtitle);
        auto accessory = std::make_shared<UICellAccessoryModel>();
        accessory->setType(kCellAccessoryTypeSwitch);
        // The stored state starts as false, so a true found later can only have come from the
        // switch.
        accessory->setData(host::UserInfoValue(false), kPSSwithcStatus);
        // The test keeps its own pointer to the dictionary handed to the accessory, so it can see
        // what the builder wrote into it.
        auto object = std::make_shared<host::UserInfo>();
        accessory->setData(ActionObjectDictionary(object), kPSButtonSELObject);
        SetAction(*accessory, c.withTarget ? target : nullptr, "toggle");
        cell->setAccessoryModel(accessory);
        section->addCell(cell);
        model->addSection(section);
        Load();
        auto* toggle = dynamic_cast<host::Switch*>(CellAt({0, 0})->accessoryView.get());
        ASSERT_NE(toggle, nullptr);
        toggle->setOn(true);
        toggle->sendActionsForControlEvents(host::ControlEventValueChanged);
        EXPECT_EQ(accessory->getDataForKey(kPSSwithcStatus), host::UserInfoValue(true));
        EXPECT_EQ(object->getBool(kPSSwithcStatus), true);
        // The entry reads \"toggle on\" only if the dictionary was updated before the action was
        // sent; the other order would log a bare \"toggle\".
        EXPECT_EQ(target->log, c.log);
    }
}

// An action name together with a target gives the row a detail button; a name alone gives none.
TEST_F(TableBuilding, DetailButtonsRunTheirActionOnlyWithATarget) {
    auto section = std::make_shared<UITableSectionModel>();
    auto withTarget = Row(kTypeTitleBold, kIDStyleSubtitle);
    SetAction(*withTarget, target, "details");
    SetText(*withTarget, kPSButtonSELObject, "plotter");
    auto nameOnly = Row(kTypeTitleBold, kIDStyleSubtitle);
    SetText(*nameOnly, kPSButtonSEL, "details");
    section->addCell(withTarget);
    section->addCell(nameOnly);
    model->addSection(section);
    Load();
    EXPECT_EQ(CellAt({0, 0})->accessoryType, host::TableViewCell::Accessory::DetailButton);
    EXPECT_EQ(CellAt({0, 1})->accessoryType, host::TableViewCell::Accessory::None);
    EXPECT_TRUE(table->tapAccessoryButton({0, 0}));
    // This row shows no button to tap, so the delegate method is called directly. It must do
    // nothing, which leaves a single entry in the log.
    builder->accessoryButtonTapped(*table, {0, 1});
    EXPECT_EQ(target->log, (std::vector<std::string>{"details plotter"}));
}

TEST_F(TableBuilding, ReloadBringsTheTableInFrontAndFadesWhenAsked) {
    // Covers the table with a newer sibling, so that finding the table last again proves the
    // reload moved it.
    root->addSubview(std::make_shared<host::View>(host::Rect{0, 0, 50, 50}));
    ASSERT_NE(root->subviews().back(), table);
    // The call goes to the model, which reaches the table through the builder set in SetUp.
    model->reloadData();
    EXPECT_EQ(root->subviews().back(), table);
    // The call without a fade comes first: an animation added earlier under the same key would
    // make the null check fail.
    ReloadTableData(*table, false);
    EXPECT_EQ(table->layer().animationForKey("reloadAnimation"), nullptr);
    ReloadTableData(*table, true);
    const auto* fade = dynamic_cast<const host::TransitionAnimation*>(
        table->layer().animationForKey("reloadAnimation"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->type, "fade");
    EXPECT_EQ(fade->durationS, 0.5);
    EXPECT_EQ(fade->timing, host::TimingCurve::EaseInEaseOut);
}

// A switch is built only when its state is known. The enabled flag is optional and counts as true
// when absent, while an explicit false disables the switch without hiding it.
TEST_F(TableBuilding, SwitchAccessoriesNeedAStateAndFollowTheirEnabledFlag) {
    struct Case {
        const char* name;
        std::optional<bool> status;
        std::optional<bool> enabled;
        bool built;
        bool isEnabled;
    };
    const Case cases[] = {{"no state", std::nullopt, std::nullopt, false, false},
                          {"disabled", true, false, true, false},
                          {"enabled by default", false, std::nullopt, true, true}};
    for (const Case& c : cases) {
        model->clear();
        auto section = std::make_shared<UITableSectionModel>();
        auto cell = Row(kTypeDeviceCollapsible, kIDStyleSubtitle);
        auto accessory = std::make_shared<UICellAccessoryModel>();
        accessory->setType(kCellAccessoryTypeSwitch);
        if (c.status) accessory->setData(host::UserInfoValue(*c.status), kPSSwithcStatus);
        if (c.enabled) accessory->setData(host::UserInfoValue(*c.enabled), kPSSwithcEnabled);
        cell->setAccessoryModel(accessory);
        section->addCell(cell);
        model->addSection(section);
        Load();
        // A cell without an accessory gives a null pointer here, and dynamic_cast passes null
        // through, so one variable covers both the missing and the built switch.
        auto* toggle = dynamic_cast<host::Switch*>(CellAt({0, 0})->accessoryView.get());
        EXPECT_EQ(toggle != nullptr, c.built) << c.name;
        if (toggle != nullptr) {
            EXPECT_EQ(toggle->isEnabled(), c.isEnabled) << c.name;
            // A switch is expected only for the cases that set a status, so the optional has a
            // value when this comparison is reached as planned.
            EXPECT_EQ(toggle->isOn(), *c.status) << c.name;
        }
    }
}

TEST_F(TableBuilding, ProgressRowsChooseTheirLayoutType) {
    struct Case {
        bool title;
        bool subtitle;
        std::optional<double> value;
        int layout;
    };
    // In these cases the layout number is 1 for a subtitle plus 2 for a progress value: a value
    // alone gives 2, both give 3 and neither gives 0. The title does not add to it.
    const Case cases[] = {{true, false, 0.4, 2},
                          {true, true, std::nullopt, 1},
                          {true, true, 0.7, 3},
                          {false, false, std::nullopt, 0}};
    for (const Case& c : cases) {
        model->clear();
        auto section = std::make_shared<UITableSectionModel>();
        auto cell = Row(kTypeProgressMaps, kIDStyleProgress, 60);
        if (c.title) SetText(*cell, kPSTitle, "Charts");
        if (c.subtitle) SetText(*cell, kPSSubTitle, "12 of 30");
        if (c.value) cell->setData(host::UserInfoValue(*c.value), kPSProgressValue);
        section->addCell(cell);
        model->addSection(section);
        Load();
        auto* progress = dynamic_cast<ProgressTableViewCell*>(CellAt({0, 0}).get());
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->layoutType(), c.layout);
        // A row without a value leaves the bar at 0. Both sides are narrowed to float so that 0.4
        // and 0.7 compare at the same precision.
        EXPECT_FLOAT_EQ(static_cast<float>(progress->progressBar().progress()),
                        static_cast<float>(c.value.value_or(0)));
    }
}

TEST_F(TableBuilding, ButtonRowsNeedATargetAndTheirEnabledFlag) {
    struct Case {
        bool target;
        bool enabled;
        bool isEnabled;
    };
    // The button is enabled only if both conditions hold, so a true flag is not enough when nobody
    // would receive the action.
    const Case cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        model->clear();
        auto section = std::make_shared<UITableSectionModel>();
        auto cell = Row(kTypeButton, kIDStyleDefault, 60);
        // The title and enabled flag belong to the cell, whereas the action sits on its accessory
        // model; putting the action on the cell would leave the button without a target.
        SetText(*cell, kPSTitle, "Sync now");
        cell->setData(host::UserInfoValue(c.enabled), kPSButtonEnabled);
        auto accessory = std::make_shared<UICellAccessoryModel>();
        SetAction(*accessory, c.target ? target : nullptr, "sync");
        cell->setAccessoryModel(accessory);
        section->addCell(cell);
        model->addSection(section);
        Load();
        auto* button =
            dynamic_cast<lumetta::Secondary*>(CellAt({0, 0})->viewWithTag(kCellButtonTag));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), c.isEnabled);
        EXPECT_EQ(button->frame().origin, (host::Point{60, 5}));
    }
}

TEST_F(TableBuilding, ThreeImagesShrinkToBoxesWhenTheRowIsNarrow) {
    auto section = std::make_shared<UITableSectionModel>();
    auto cell = Row(kTypeThreeImages, kIDStyleThreeImages, 160);
    SetText(*cell, kPSLeftIconName, "left");
    SetText(*cell, kPSCenterIconName, "centre");
    SetText(*cell, kPSRightIconName, "right");
    SetText(*cell, kPSCenterTitle, "Plotter");
    section->addCell(cell);
    model->addSection(section);
    Load();
    const auto row = CellAt({0, 0});
    ASSERT_FALSE(row->contentView().subviews().empty());
    // The frames are gathered in the order the images were added, which is centre, left, right,
    // and the checks below use that order. The type filter skips the title label.
    std::vector<host::Rect> frames;
    for (const auto& view : row->contentView().subviews().back()->subviews())
        if (dynamic_cast<host::ImageView*>(view.get()) != nullptr) frames.push_back(view->frame());
    ASSERT_EQ(frames.size(), 3u);
    // 320 points are less than three 100-point images and 40: boxes of 72.
    // Centre first: (320 - 72) / 2 = 124; left (124 - 72) / 2 = 26; right
    // 196 + (320 - 196 - 72) / 2 = 222.
    EXPECT_EQ(frames[0], (host::Rect{{124, 20}, {72, 72}}));
    // The images end up with equal gaps of 26 points: the left one spans 26 to 98, the centre one
    // 124 to 196 and the right one 222 to 294.
    EXPECT_EQ(frames[1], (host::Rect{{26, 20}, {72, 72}}));
    EXPECT_EQ(frames[2], (host::Rect{{222, 20}, {72, 72}}));
}

TEST_F(TableBuilding, UpperTextCentresItsLabelTenPointsFromTheTop) {
    auto section = std::make_shared<UITableSectionModel>();
    auto cell = Row(kTypeUpperText, kIDStyleDefault, 100);
    SetText(*cell, kPSTitle, "Tide");
    // The alignment is stored as a number; 1 reads back as Center at the end of the test.
    cell->setData(host::UserInfoValue(std::int64_t{1}), kPSTitleAlignment);
    section->addCell(cell);
    model->addSection(section);
    Load();
    host::Label* label = nullptr;
    // Searches the cell's own subviews, not its content view, and matches on the text because the
    // cell may hold other labels.
    for (const auto& view : CellAt({0, 0})->subviews())
        if (auto* l = dynamic_cast<host::Label*>(view.get()); l != nullptr && l->text() == "Tide")
            label = l;
    ASSERT_NE(label, nullptr);
    // Fixed metrics at 15 points: 36 wide, 15 high, centred in 320.
    EXPECT_EQ(label->frame(), (host::Rect{{142, 10}, {36, 15}}));
    EXPECT_EQ(label->textAlignment(), host::TextAlignment::Center);
}

// Both rows use the same style, so the second can be given the cell that the first one filled.
// Views added for a button row must be gone by then, or they would show beneath the warning.
TEST_F(TableBuilding, ReusedCellsLoseWhatTheirEarlierKindAdded) {
    auto section = std::make_shared<UITableSectionModel>();
    auto button = Row(kTypeButton, kIDStyleDefault, 60);
    SetText(*button, kPSTitle, "Sync now");
    section->addCell(button);
    model->addSection(section);
    Load();
    ASSERT_NE(CellAt({0, 0})->viewWithTag(kCellButtonTag), nullptr);
    auto warning = Row(kTypeWarningCardInfo, kIDStyleDefault, 60);
    SetText(*warning, kPSTitle, "Update the plotter");
    SetText(*warning, kPSButtonTitle, "Update");
    // Replaces the row within the same section, so the path {0, 0} refers to the warning after the
    // reload.
    section->removeCellAtIndex(0);
    section->addCell(warning);
    Load();
    const auto cell = CellAt({0, 0});
    EXPECT_EQ(cell->viewWithTag(kCellButtonTag), nullptr);
    ASSERT_NE(cell->viewWithTag(kCellWarningImageTag), nullptr);
    ASSERT_NE(cell->viewWithTag(kCellWarningTextTag), nullptr);
    ASSERT_TRUE(cell->accessoryView);
    // The warning's button is the cell's accessory view, unlike the button row's, which is found
    // by tag inside the cell.
    EXPECT_EQ(cell->accessoryView->tag(), kCellWarningButtonTag);
    // The check image sits 60 points in, centred in the row's height.
    EXPECT_EQ(cell->viewWithTag(kCellWarningImageTag)->frame(), (host::Rect{{60, 20}, {20, 20}}));
}

// A style name the builder does not know falls back to the default cell style, and the title still
// lands in the text label, so a wrong name costs the layout but not the content.
TEST_F(TableBuilding, AStyleOutsideTheSixStillGetsAPlainCell) {
    auto section = std::make_shared<UITableSectionModel>();
    auto cell = Row(kTypeCenteredText, "IDStyleUnknown");
    SetText(*cell, kPSTitle, "Plain");
    section->addCell(cell);
    model->addSection(section);
    Load();
    const auto row = CellAt({0, 0});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->style(), host::TableViewCell::Style::Default);
    EXPECT_EQ(row->textLabel().text(), "Plain");
}

// The builder links a model, a view and a height constraint: reloading the model replaces the
// buttons in the view and writes the needed height into the constraint.
class Toolbars : public ::testing::Test {
protected:
    void SetUp() override {
        builder->setModel(model);
        builder->setToolbarView(view, constraint);
    }
    std::shared_ptr<UIButtonModel> Button(const char* text, const char* action) {
        auto button = std::make_shared<UIButtonModel>();
        button->setText(text);
        SetAction(*button, target, action);
        return button;
    }
    std::shared_ptr<host::View> view = std::make_shared<host::View>(host::Rect{0, 0, 320, 200});
    // Starts at 55, a height that none of the tests expect, so a right value must have been
    // written by a reload.
    std::shared_ptr<host::LayoutConstraint> constraint =
        std::make_shared<host::LayoutConstraint>("toolbarHeight", 55);
    std::shared_ptr<ToolbarBuilder> builder = ToolbarBuilder::Make();
    std::shared_ptr<ToolbarModel> model = std::make_shared<ToolbarModel>();
    std::shared_ptr<RecordingTarget> target = std::make_shared<RecordingTarget>();
};

TEST_F(Toolbars, AnEmptyModelGivesNoHeightAndNoButtons) {
    // A leftover view is placed in the toolbar first, to show that a reload removes old subviews
    // even when there are no buttons to add.
    view->addSubview(std::make_shared<host::View>());
    model->reloadToolbar();
    EXPECT_EQ(constraint->constant(), 0);
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(Toolbars, ButtonsStackTenPointsApartWithTheDismissButtonLast) {
    model->addButton(Button("Connect", "connect"));
    model->addButton(Button("Forget", "forget"));
    model->setIphoneDismissButton(Button("Close", "dismiss"));
    model->reloadToolbar();
    // 10 points above the first button, then 40 + 10 for each of the three: 10 + 3 x 50 = 160.
    EXPECT_EQ(constraint->constant(), 160);
    ASSERT_EQ(view->subviews().size(), 3u);
    const double ys[] = {10, 60, 110};
    // The first two tags are the buttons' positions. The dismiss button has 3, not the 2 its place
    // would suggest, so tags must not be used as indexes into the view.
    const std::int64_t tags[] = {0, 1, 3};
    for (std::size_t i = 0; i < 3; ++i) {
        // The 320-point view leaves 10 points free on each side, so a button is 300 wide.
        EXPECT_EQ(view->subviews()[i]->frame(), (host::Rect{{10, ys[i]}, {300, 40}}));
        EXPECT_EQ(view->subviews()[i]->tag(), tags[i]);
    }
    // The buttons are pressed in display order, so the log also shows that each one carries its
    // own action. A subview that is not a button makes the reference cast throw.
    for (const auto& button : view->subviews())
        dynamic_cast<host::Button&>(*button).sendActionsForControlEvents(
            host::ControlEventTouchUpInside);
    EXPECT_EQ(target->log, (std::vector<std::string>{"connect", "forget", "dismiss"}));
}

TEST_F(Toolbars, DisabledButtonsAreFadedAndTakeNoTouches) {
    auto button = Button("Wait", "wait");
    button->setInteractionEnabled(false);
    button->setData(host::UserInfoValue(true), kPSButtonIndicator);
    model->addButton(button);
    model->reloadToolbar();
    ASSERT_EQ(view->subviews().size(), 1u);
    const auto& shown = view->subviews()[0];
    EXPECT_DOUBLE_EQ(shown->alpha(), 0.4);
    EXPECT_FALSE(shown->isUserInteractionEnabled());
    // The spinner is added after the button's other content, so it is found as the last subview.
    auto* spinner = dynamic_cast<host::ActivityIndicatorView*>(shown->subviews().back().get());
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
}

TEST_F(Toolbars, RemovingAndClearingButtonsChangesTheHeight) {
    const auto forget = Button("Forget", "forget");
    model->addButton(Button("Connect", "connect"));
    model->addButton(nullptr);  // ignored
    model->addButton(forget);
    model->setIphoneDismissButton(Button("Close", "dismiss"));
    // The count leaves out the dismiss button, but the height includes it: two buttons and the
    // dismiss button need 10 + 3 x 50 = 160.
    EXPECT_EQ(model->numberOfButtons(), 2);
    EXPECT_EQ(model->height(), 160);
    // With two buttons the valid indexes are 0 and 1; anything else is refused and changes
    // nothing.
    EXPECT_FALSE(model->removeButtonAtIndex(2));
    EXPECT_FALSE(model->removeButtonAtIndex(-1));
    // Removal moves the later buttons down by one, so Forget is then found at 0, and index 1 gives
    // null instead of failing.
    EXPECT_TRUE(model->removeButtonAtIndex(0));
    EXPECT_EQ(model->buttonAtIndex(0), forget);
    EXPECT_EQ(model->buttonAtIndex(1), nullptr);
    EXPECT_EQ(model->height(), 110);
    // Clearing also drops the dismiss button, and the height falls to 0, not to the 10-point
    // margin.
    model->clear();
    EXPECT_EQ(model->numberOfButtons(), 0);
    EXPECT_EQ(model->iphoneDismissButton(), nullptr);
    EXPECT_EQ(model->height(), 0);
    EXPECT_FALSE(model->removeButtonAtIndex(0));
    // The model's height is already 0, but the constraint follows only on a reload.
    model->reloadToolbar();
    EXPECT_EQ(constraint->constant(), 0);
}

TEST_F(Toolbars, ButtonModelDefaultsAndItsData) {
    UIButtonModel button;
    EXPECT_TRUE(button.interactionEnabled());
    EXPECT_EQ(button.color(), 6);
    EXPECT_EQ(button.text(), "");
    EXPECT_EQ(button.height(), 40);
    // An empty key is refused on writing, so reading it back finds no value.
    button.setData(host::UserInfoValue(true), "");  // no key: nothing stored
    EXPECT_FALSE(button.getDataForKey("").has_value());
    button.setData(host::UserInfoValue(true), "PS_ButtonEnabled");
    ASSERT_TRUE(button.getDataForKey("PS_ButtonEnabled").has_value());
    EXPECT_EQ(std::get<bool>(*button.getDataForKey("PS_ButtonEnabled")), true);
}

// Four threads add to one model while also asking for its height, so reads and writes overlap. The
// model has to guard its list, or buttons could be lost.
TEST_F(Toolbars, ModelsFilledFromSeveralThreads) {
    std::vector<std::thread> fillers;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, because the loop goes on changing t while the
        // threads run.
        fillers.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) {
                auto button = std::make_shared<UIButtonModel>();
                button->setHeight(20);
                button->setData(host::UserInfoValue(std::int64_t{t}), "thread");
                model->addButton(button);
                (void)model->height();
            }
        });
    }
    // The threads use the fixture's model, so they must finish before it is counted or destroyed.
    // Destroying a thread that is still joinable would also end the program.
    for (auto& filler : fillers) filler.join();
    EXPECT_EQ(model->numberOfButtons(), 200);
    // Buttons 20 high take 30 points with their gap: 10 + 200 x 30 = 6010.
    EXPECT_EQ(model->height(), 10 + 200 * 30);
}

// Preparing for reuse empties the title, so a recycled cell cannot briefly show the previous
// item's text. The check box has no selection of its own to maintain; it follows setSelected in
// both directions.
TEST(ChooseItemCell, TitleClearedOnReuseAndTheBoxFollowsTheSelection) {
    auto cell = ChooseItemCell::Make("item");
    EXPECT_TRUE(cell->selectedView()->isRounded());
    cell->itemTitle()->setText("Chart plotter");
    cell->prepareForReuse();
    EXPECT_EQ(cell->itemTitle()->text(), "");
    cell->setSelected(true);
    EXPECT_TRUE(cell->selectedView()->isOn());
    EXPECT_TRUE(cell->isSelected());
    cell->setSelected(false);
    EXPECT_FALSE(cell->selectedView()->isOn());
}

}  // namespace
}  // namespace brisel
