#include "app/ui/invitation_dialog_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/ui/invitation_dialog_cells.h"
#include "app/ui/tests/invitation_dialog_test_support.h"
#include "design/lumetta_palettes.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_scene.h"

namespace brisel {
namespace {

using dialogtest::DialogWindow;
using dialogtest::RecordingDelegate;
using dialogtest::TestBuilder;
using host::TouchDriver;

// Phone or pad for one test.
class ScopedIdiom {
public:
    explicit ScopedIdiom(host::UserInterfaceIdiom idiom)
        : saved_(host::Device::Current().Profile()) {
        host::DeviceProfile profile = saved_;
        profile.idiom = idiom;
        host::Device::Current().SetProfile(profile);
    }
    ~ScopedIdiom() { host::Device::Current().SetProfile(saved_); }

private:
    host::DeviceProfile saved_;
};

std::unique_ptr<TestBuilder> Builder(int pages = 0, bool close = false) {
    auto builder = std::make_unique<TestBuilder>();
    builder->pages = pages;
    builder->close = close;
    return builder;
}

class InvitationDialog : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock_;
    ScopedIdiom phone_{host::UserInterfaceIdiom::kPhone};
    DialogWindow screen_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST(InvitationDialogBuilder, DefaultSizesAndFontsFollowTheDevice) {
    struct Case {
        host::UserInterfaceIdiom idiom;
        double width;
        double title, text, bold, button;
    };
    const Case kCases[] = {{host::UserInterfaceIdiom::kPhone, 280, 22, 17, 17, 19},
                           {host::UserInterfaceIdiom::kPad, 420, 28, 24, 24, 24}};
    for (const Case& c : kCases) {
        ScopedIdiom idiom(c.idiom);
        BaseInvitationDialogUIBuilder builder;
        EXPECT_EQ(builder.fetchSize(), (host::Size{c.width, 440}));
        EXPECT_EQ(builder.fetchOffset(), (host::Size{0, 0}));
        EXPECT_FALSE(builder.fetchCloseButton());
        EXPECT_EQ(builder.fetchPageCount(), 0);
        const InvitationDialogFont fonts = builder.fetchFonts();
        ASSERT_NE(fonts.titleFont, nullptr);
        EXPECT_DOUBLE_EQ(fonts.titleFont->pointSize(), c.title);
        EXPECT_DOUBLE_EQ(fonts.textFont->pointSize(), c.text);
        EXPECT_DOUBLE_EQ(fonts.textFontBold->pointSize(), c.bold);
        EXPECT_DOUBLE_EQ(fonts.buttonFont->pointSize(), c.button);
    }
}

TEST_F(InvitationDialog, TheCardIsCentredOverTheDimmedWindow) {
    auto builder = Builder();
    builder->offset = {20, 40};
    builder->dismissOnTouch = true;
    TestBuilder* raw = builder.get();
    auto dialog = screen_.make(std::move(builder));
    host::View& view = *dialog->view();
    EXPECT_EQ(view.frame(), screen_.window->frame());
    EXPECT_EQ(view.backgroundColor(), host::Color::blackColor().withAlpha(0.5));
    InvitationDialogContentView* card = dialog->contentView();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->superview(), &view);
    EXPECT_EQ(card->frame(), (host::Rect{55, 202, 280, 440}));
    EXPECT_EQ(card->backgroundColor(), host::Color::whiteColor());
    EXPECT_DOUBLE_EQ(card->layer().cornerRadius(), 10);
    EXPECT_TRUE(card->clipsToBounds());
    EXPECT_EQ(dialog->scrollView()->frame(), (host::Rect{10, 20, 260, 400}));
    EXPECT_EQ(dialog->pageControl(), nullptr);
    EXPECT_EQ(raw->closeButton(), nullptr);
    EXPECT_EQ(raw->controller(), dialog.get());
    ASSERT_NE(dialog->tapGesture(), nullptr);
    EXPECT_FALSE(dialog->tapGesture()->cancelsTouchesInView());
    // The build itself sets the flag to NO; this builder turns it on after.
    EXPECT_TRUE(raw->shouldDismissForUserTouch());
}

TEST_F(InvitationDialog, TheCloseCrossSits7PointsInAndClosesBeforeItReports) {
    auto dialog =
        screen_.make(Builder(1, true), delegate_, host::UserInfo{}.setString("kind", "update"));
    auto* builder = static_cast<TestBuilder*>(dialog->builder());
    ASSERT_NE(builder->closeButton(), nullptr);
    host::Button& cross = *builder->closeButton();
    InvitationDialogContentView* card = dialog->contentView();
    EXPECT_EQ(cross.superview(), card);
    EXPECT_EQ(cross.frame(), (host::Rect{280 - 7 - 20, 7, 20, 20}));
    EXPECT_EQ(cross.tag(), 300);
    EXPECT_EQ(cross.accessibilityIdentifier(), "closeButton");
    EXPECT_NE(cross.currentImage(), nullptr);
    EXPECT_EQ(cross.tintColor(), lumetta::TextPalette::secondary_font_color());

    ASSERT_TRUE(dialog->presentDialogWithAnimation(false));
    host::main_queue::runUntilIdle();
    ASSERT_TRUE(InvitationDialogController::isDialogOnScreen());
    ASSERT_TRUE(TouchDriver(screen_.window->touchDispatcher()).tapView("closeButton"));
    ASSERT_EQ(delegate_->tags, (std::vector<std::int64_t>{300}));
    EXPECT_EQ(delegate_->stillOnScreen, (std::vector<bool>{false}));
    EXPECT_EQ(delegate_->infos[0].getString("kind"), "update");
    EXPECT_FALSE(dialog->infoDictionary().contains("changedByDelegate"));
    EXPECT_EQ(screen_.root->presentedViewController(), nullptr);
}

TEST_F(InvitationDialog, ThreePagesLieSideBySideOverA40PointIndicator) {
    auto dialog = screen_.make(Builder(3, true));
    auto* builder = static_cast<TestBuilder*>(dialog->builder());
    EXPECT_EQ(builder->filled, (std::vector<int>{0, 1, 2}));
    host::ScrollView& scroll = *dialog->scrollView();
    EXPECT_EQ(scroll.frame(), (host::Rect{0, 0, 280, 400}));
    host::PageControl* pages = dialog->pageControl();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->frame(), (host::Rect{0, 400, 280, 40}));
    EXPECT_EQ(pages->numberOfPages(), 3);
    EXPECT_EQ(pages->backgroundColor(), host::Color::lightGrayColor());
    EXPECT_TRUE(scroll.isPagingEnabled());
    EXPECT_EQ(scroll.contentSize(), (host::Size{840, 400}));
    EXPECT_FALSE(scroll.showsHorizontalScrollIndicator);
    ASSERT_EQ(scroll.subviews().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        host::View& page = *scroll.subviews()[static_cast<std::size_t>(i)];
        EXPECT_EQ(page.frame(), (host::Rect{280.0 * i, 0, 280, 400})) << i;
        ASSERT_EQ(page.subviews().size(), 1u);
        host::View& panel = *page.subviews()[0];
        // 15 points of margin on top, 20 for the cross, lifted by 10.
        EXPECT_EQ(panel.frame(), (host::Rect{15, 30, 250, 365})) << i;
        EXPECT_DOUBLE_EQ(panel.layer().cornerRadius(), 10);
        EXPECT_EQ(panel.backgroundColor(), lumetta::CommonPalette::secondary_background());
    }
    // Past half a page the indicator moves on.
    scroll.setContentOffset(host::Point{139, 0});
    EXPECT_EQ(pages->currentPage(), 0);
    scroll.setContentOffset(host::Point{141, 0});
    EXPECT_EQ(pages->currentPage(), 1);
    scroll.setContentOffset(host::Point{560, 0});
    EXPECT_EQ(pages->currentPage(), 2);
}

TEST_F(InvitationDialog, OnePageHasNoIndicatorStripAndA30PointMargin) {
    auto dialog = screen_.make(Builder(1, false));
    host::ScrollView& scroll = *dialog->scrollView();
    EXPECT_EQ(scroll.frame(), (host::Rect{0, 0, 280, 440}));
    ASSERT_EQ(scroll.subviews().size(), 1u);
    EXPECT_EQ(scroll.subviews()[0]->subviews()[0]->frame(), (host::Rect{15, 15, 250, 410}));
}

TEST_F(InvitationDialog, NextAndPreviousStayWithinThePages) {
    auto dialog = screen_.make(Builder(3));
    host::PageControl& pages = *dialog->pageControl();
    dialog->previousPage();
    EXPECT_EQ(pages.currentPage(), 0);
    dialog->nextPage();
    dialog->nextPage();
    EXPECT_EQ(pages.currentPage(), 2);
    TouchDriver::wait(0.5);
    EXPECT_DOUBLE_EQ(dialog->scrollView()->contentOffset().x, 560);
    dialog->nextPage();
    EXPECT_EQ(pages.currentPage(), 2);
    dialog->previousPage();
    TouchDriver::wait(0.5);
    EXPECT_EQ(pages.currentPage(), 1);
    EXPECT_DOUBLE_EQ(dialog->scrollView()->contentOffset().x, 280);
    // The page control's own change turns the pages.
    pages.setCurrentPage(0);
    pages.sendActionsForControlEvents(host::ControlEventValueChanged);
    TouchDriver::wait(0.5);
    EXPECT_DOUBLE_EQ(dialog->scrollView()->contentOffset().x, 0);
}

TEST(InvitationDialogHeight, AContentSizedCardIsHeldWithinTheDevicesLimit) {
    struct Case {
        host::UserInterfaceIdiom idiom;
        double height, offset, kept;
    };
    const Case kCases[] = {{host::UserInterfaceIdiom::kPhone, 560, 40, 440},
                           {host::UserInterfaceIdiom::kPad, 560, 40, 580},
                           {host::UserInterfaceIdiom::kPhone, 300, 20, 320}};
    for (const Case& c : kCases) {
        host::ScopedVirtualClock clock;
        ScopedIdiom idiom(c.idiom);
        DialogWindow screen(host::Rect{0, 0, 768, 1024});
        auto builder = Builder();
        builder->offset = {10, 30};
        TestBuilder* raw = builder.get();
        auto dialog = screen.make(std::move(builder));
        raw->updateHeight(c.height, c.offset);
        InvitationDialogContentView& card = *dialog->contentView();
        EXPECT_DOUBLE_EQ(card.frame().height(), c.kept);
        EXPECT_EQ(card.center(), (host::Point{384, 512}));
        EXPECT_EQ(card.scrollView().frame(),
                  (host::Rect{5, 15, card.frame().width() - 10, c.kept - 30}));
    }
}

TEST_F(InvitationDialog, APagedCardKeepsItsHeight) {
    auto builder = Builder(2);
    TestBuilder* raw = builder.get();
    auto dialog = screen_.make(std::move(builder));
    raw->updateHeight(100, 0);
    EXPECT_DOUBLE_EQ(dialog->contentView()->frame().height(), 440);
}

TEST_F(InvitationDialog, KeepOpenTagsReportWithoutClosingAndOthersCloseFirst) {
    struct Case {
        std::int64_t tag;
        bool keepsOpen;
    };
    const Case kCases[] = {{111, true},  {119, true}, {124, true}, {400, true},
                           {600, true},  {700, true}, {999, true}, {1000, true},
                           {113, false}, {5, false},  {300, false}};
    for (const Case& c : kCases) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto dialog = screen_.make(Builder(), delegate);
        ASSERT_TRUE(dialog->presentDialogWithAnimation(false)) << c.tag;
        host::main_queue::runUntilIdle();
        auto button = std::make_shared<host::Button>();
        button->setTag(c.tag);
        dialog->contentView()->addSubview(button);
        dialog->clickedButton(button.get());
        ASSERT_EQ(delegate->tags, (std::vector<std::int64_t>{c.tag})) << c.tag;
        EXPECT_EQ(delegate->stillOnScreen[0], c.keepsOpen) << c.tag;
        EXPECT_EQ(InvitationDialogController::isDialogOnScreen(), c.keepsOpen) << c.tag;
        InvitationDialogController::dismissDiallogAnimated(false);
    }
}

TEST_F(InvitationDialog, TagMinusOneAndViewsThatAreNoButtonsAreIgnored) {
    auto dialog = screen_.make(Builder(), delegate_);
    ASSERT_TRUE(dialog->presentDialogWithAnimation(false));
    host::main_queue::runUntilIdle();
    auto ignored = std::make_shared<host::Button>();
    ignored->setTag(-1);
    dialog->clickedButton(ignored.get());
    auto plain = std::make_shared<host::View>();
    plain->setTag(5);
    dialog->clickedButton(plain.get());
    dialog->clickedButton(static_cast<host::View*>(nullptr));
    EXPECT_TRUE(delegate_->tags.empty());
    EXPECT_TRUE(InvitationDialogController::isDialogOnScreen());
    // A tap recogniser's view counts, whatever view it is.
    host::TapGestureRecognizer tap;
    plain->addGestureRecognizer(std::shared_ptr<host::GestureRecognizer>(&tap, [](auto*) {}));
    dialog->clickedButton(tap);
    EXPECT_EQ(delegate_->tags, (std::vector<std::int64_t>{5}));
    plain->removeGestureRecognizer(&tap);
}

TEST_F(InvitationDialog, ATapOutsideTheCardClosesOnlyWhenTheBuilderAllowsIt) {
    struct Case {
        bool allowed;
        bool close;
        host::Point at;
        bool closes;
    };
    const Case kCases[] = {
        {true, true, {20, 100}, true},    // outside, allowed, with a cross
        {true, true, {195, 422}, false},  // inside the card
        {false, true, {20, 100}, false},  // not allowed
        {true, false, {20, 100}, false},  // no cross to press
    };
    for (const Case& c : kCases) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto builder = Builder(0, c.close);
        builder->dismissOnTouch = c.allowed;
        auto dialog = screen_.make(std::move(builder), delegate);
        ASSERT_TRUE(dialog->presentDialogWithAnimation(false));
        host::main_queue::runUntilIdle();
        TouchDriver(screen_.window->touchDispatcher()).tap(c.at);
        TouchDriver::wait(0.5);
        EXPECT_EQ(!InvitationDialogController::isDialogOnScreen(), c.closes)
            << c.allowed << c.close << c.at.x;
        EXPECT_EQ(delegate->tags.size(), c.closes ? 1u : 0u);
        if (c.closes) {
            EXPECT_EQ(delegate->tags[0], 300);
        }
        InvitationDialogController::dismissDiallogAnimated(false);
    }
}

TEST_F(InvitationDialog, ASecondDialogIsRefusedWhileOneIsUp) {
    auto first = screen_.make(Builder());
    auto second = screen_.make(Builder());
    ASSERT_TRUE(first->presentDialogWithAnimation(false));
    host::main_queue::runUntilIdle();
    bool ran = false;
    EXPECT_FALSE(second->presentDialogWithAnimation(false, [&] { ran = true; }));
    host::main_queue::runUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(screen_.root->presentedViewController(), first.get());
}

TEST(InvitationDialogWithoutServices, CannotBeShown) {
    host::ScopedVirtualClock clock;
    auto dialog = std::make_shared<InvitationDialogController>();
    auto builder = Builder(3);
    builder->buildUIForDialogController(*dialog, {});
    dialog->setBuilder(std::move(builder));
    // Without the paged card of the downloads screens a paged builder gets a
    // single card; without their manager nothing is shown.
    EXPECT_EQ(dialog->pageControl(), nullptr);
    EXPECT_EQ(dialog->scrollView()->subviews().size(), 3u);
    EXPECT_FALSE(dialog->presentDialogWithAnimation(false));
    EXPECT_FALSE(InvitationDialogController::isDialogOnScreen());
    bool ran = false;
    InvitationDialogController::dismissDiallogAnimated(false, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(InvitationDialog, TheEntranceGrowsTheCardPastItsSizeAndSettlesBack) {
    auto dialog = screen_.make(Builder());
    bool shown = false;
    ASSERT_TRUE(dialog->presentDialogWithAnimation(true, [&] { shown = true; }));
    host::main_queue::runUntilIdle();
    InvitationDialogContentView& card = *dialog->contentView();
    EXPECT_NEAR(card.layer().presentedTransform().affine().a, 0, 0.01);
    EXPECT_NEAR(dialog->view()->layer().presentedOpacity(), 0.5, 0.01);
    TouchDriver::wait(0.2);
    EXPECT_NEAR(card.layer().presentedTransform().affine().a, 1.05, 0.01);
    EXPECT_NEAR(dialog->view()->layer().presentedOpacity(), 1, 0.01);
    EXPECT_FALSE(shown);
    TouchDriver::wait(0.1);
    EXPECT_NEAR(card.layer().presentedTransform().affine().a, 0.9, 0.01);
    TouchDriver::wait(0.11);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(card.transform().isIdentity());
    EXPECT_TRUE(dialog->view()->isUserInteractionEnabled());
}

TEST_F(InvitationDialog, AnAnimatedDismissalShrinksTheCardThenPostsTheDismissal) {
    auto dialog = screen_.make(Builder());
    ASSERT_TRUE(dialog->presentDialogWithAnimation(false));
    host::main_queue::runUntilIdle();
    int posted = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, InvitationDialogPresentationManager::kDismissedNotification, nullptr,
        [&](const host::Notification&) { ++posted; });
    bool done = false;
    dialog->dismissDialogAnimated(true, [&] { done = true; });
    EXPECT_FALSE(dialog->tapGesture()->isEnabled());
    TouchDriver::wait(0.2);
    EXPECT_FALSE(done);
    EXPECT_TRUE(InvitationDialogController::isDialogOnScreen());
    TouchDriver::wait(0.25);
    EXPECT_TRUE(done);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(InvitationDialogController::isDialogOnScreen());
    EXPECT_DOUBLE_EQ(dialog->contentView()->alpha(), 0);
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(InvitationDialog, AnUpdateClearsTheCardButForItsScrollViewAndPagesAndAddsTheCross) {
    auto dialog = screen_.make(Builder(2, true));
    InvitationDialogContentView& card = *dialog->contentView();
    card.addSubview(std::make_shared<host::Label>());
    dialog->updateWithInfoDictionary(host::UserInfo{}.setInt("step", 2));
    EXPECT_EQ(dialog->infoDictionary().getInt("step"), 2);
    ASSERT_EQ(card.subviews().size(), 3u);
    EXPECT_EQ(card.subviews()[0].get(), &card.scrollView());
    EXPECT_EQ(card.subviews()[1].get(), dialog->pageControl());
    EXPECT_EQ(card.subviews()[2].get(), dialog->builder()->closeButton().get());
    EXPECT_EQ(dialog->builder()->infoDictionary().getInt("step"), 2);
}

TEST(InvitationDialogTools, ARowHasItsIconBesideABoldLabel) {
    host::View container(host::Rect{0, 0, 280, 200});
    BaseInvitationDialogUIBuilder builder;
    builder.addRowWithIconName("no-such-icon", "Charts on board", 50, container);
    ASSERT_EQ(container.subviews().size(), 2u);
    EXPECT_EQ(container.subviews()[0]->frame(), (host::Rect{20, 60, 40, 30}));
    EXPECT_EQ(container.subviews()[0]->contentMode(), host::ContentMode::Center);
    auto* label = dynamic_cast<host::Label*>(container.subviews()[1].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->frame(), (host::Rect{70, 60, 190, 30}));
    EXPECT_EQ(label->text(), "Charts on board");
    EXPECT_DOUBLE_EQ(label->font()->pointSize(), 16);
}

TEST(InvitationDialogTools, TextHeightsGrowWithTheLines) {
    host::Font::setFixedMetricMode(true);
    host::TextAttributes attributes;
    attributes.font = host::Font::systemFont(10);
    const double one = BaseInvitationDialogUIBuilder::textViewHeightForAttributedText(
        host::AttributedString("abcd", attributes), 100);
    const double two = BaseInvitationDialogUIBuilder::textViewHeightForAttributedText(
        host::AttributedString("abcd abcd abcd abcd abcd", attributes), 100);
    EXPECT_DOUBLE_EQ(one, 10 + 16);
    EXPECT_GT(two, one);
    host::Font::setFixedMetricMode(false);
}

TEST(InvitationDialogTools, LinkPhrasesByTag) {
    EXPECT_STREQ(InvitationDialogController::linkPhraseForTag(111), "Learn more.");
    EXPECT_STREQ(InvitationDialogController::linkPhraseForTag(112), "View details");
    EXPECT_STREQ(InvitationDialogController::linkPhraseForTag(118), "Learn more");
    EXPECT_STREQ(InvitationDialogController::linkPhraseForTag(121), "More");
    EXPECT_EQ(InvitationDialogController::linkPhraseForTag(113), nullptr);
}

TEST_F(InvitationDialog, ATapOnALinkPhraseReportsTheTextViewsTag) {
    host::Font::setFixedMetricMode(true);
    auto dialog = screen_.make(Builder(), delegate_);
    ASSERT_TRUE(dialog->presentDialogWithAnimation(false));
    host::main_queue::runUntilIdle();
    auto text = std::make_shared<InvitationDialogTextView>(host::Rect{0, 0, 200, 60});
    text->setFont(host::Font::systemFont(10));
    text->setText("Charts. View details");
    text->setTag(112);
    dialog->scrollView()->addSubview(text);
    InvitationDialogController* raw = dialog.get();
    auto tap = std::make_shared<host::TapGestureRecognizer>(
        [raw](host::GestureRecognizer& g) { raw->tappedTextView(g); });
    text->addGestureRecognizer(tap);
    // "View details" starts at character 8: 48 points in, on the first line.
    const host::Rect link = text->firstRectForRange(8, 12);
    EXPECT_NEAR(link.origin.x, 48, 0.01);
    EXPECT_NEAR(link.origin.y, 8, 0.01);
    EXPECT_NEAR(link.width(), 72, 0.01);
    TouchDriver driver(screen_.window->touchDispatcher());
    driver.tap(text->convertPointTo(host::Point{10, 12}, nullptr));  // on "Charts"
    TouchDriver::wait(0.5);
    EXPECT_TRUE(delegate_->tags.empty());
    driver.tap(text->convertPointTo(link.center(), nullptr));
    TouchDriver::wait(0.5);
    EXPECT_EQ(delegate_->tags, (std::vector<std::int64_t>{112}));
    // A keep-open tag: the dialog is still up.
    EXPECT_TRUE(InvitationDialogController::isDialogOnScreen());
    EXPECT_FALSE(text->canBecomeFirstResponder());
    EXPECT_FALSE(text->becomeFirstResponder());
    host::Font::setFixedMetricMode(false);
}

TEST(InvitationDialogCells, TheRowTakesTheLayoutOfItsParts) {
    InvitationDialogCell cell(host::Rect{0, 0, 300, 60});
    EXPECT_EQ(cell.titleLabel().frame(), (host::Rect{55, 5, 240, 20}));
    EXPECT_DOUBLE_EQ(cell.textLabel().frame().origin.x, 55);
    EXPECT_DOUBLE_EQ(cell.textLabel().frame().width(), 240);
    EXPECT_EQ(cell.textLabel().numberOfLines(), 0);
    EXPECT_TRUE(cell.textLabel().adjustsFontSizeToFitWidth());
    cell.setTitle("Title");
    cell.setTitle(std::nullopt);
    cell.setText("Text");
    cell.setText(std::nullopt);
    EXPECT_EQ(cell.titleLabel().text(), "Title");
    EXPECT_EQ(cell.textLabel().text(), "Text");
}

TEST(InvitationDialogCells, TheMediaCellComesFromItsNibForTheDefaultStyleOnly) {
    EXPECT_EQ(OrviCustomViewCell::loadCellWithStyle(host::TableViewCell::Style::Subtitle, "id"),
              nullptr);
    auto cell = OrviCustomViewCell::loadCellWithStyle(host::TableViewCell::Style::Default, "id");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->mediaInfoLeftLabel().textColor(), host::Color::grayColor());
    EXPECT_EQ(cell->mediaInfoRightLabel().textColor(), host::Color::blackColor());
    EXPECT_DOUBLE_EQ(cell->mediaInfoLeftLabel().font()->pointSize(), 15);
    cell->makeMaxWidthLeftLabel();
    EXPECT_DOUBLE_EQ(cell->mediaInfoLeftLabel().frame().width(), 270);
    EXPECT_DOUBLE_EQ(cell->mediaInfoRightLabel().frame().origin.x,
                     cell->mediaInfoLeftLabel().frame().maxX());
    EXPECT_DOUBLE_EQ(cell->mediaInfoRightLabel().frame().width(), 50);
}

TEST(InvitationDialogCells, ProgressBarsAreSixPointsHigh) {
    OrviProgressView bar(host::Rect{0, 0, 100, 20});
    EXPECT_EQ(bar.sizeThatFits(host::Size{123, 40}), (host::Size{123, 6}));
}

TEST_F(InvitationDialog, OnAPhoneTheCardTurnsWithTheStatusBar) {
    host::SceneSession session;
    session.persistentIdentifier = "dialog";
    auto scene = std::make_shared<host::WindowScene>(session, screen_.window->frame());
    screen_.window->setWindowScene(scene.get());
    auto dialog = screen_.make(Builder());
    struct Case {
        host::InterfaceOrientation orientation;
        double radians;
    };
    const Case kCases[] = {{host::InterfaceOrientation::Portrait, 0},
                           {host::InterfaceOrientation::LandscapeLeft, 3.14159265358979 / 2},
                           {host::InterfaceOrientation::LandscapeRight, -3.14159265358979 / 2},
                           {host::InterfaceOrientation::PortraitUpsideDown, -3.14159265358979 / 2}};
    for (const Case& c : kCases) {
        scene->setInterfaceOrientation(c.orientation);
        dialog->orientationChanged(false);
        const host::AffineTransform turn = dialog->contentView()->transform();
        EXPECT_NEAR(std::atan2(turn.b, turn.a), c.radians, 1e-9) << static_cast<int>(c.orientation);
    }
    // Animated alongside a size change, over 0.3 s.
    scene->setInterfaceOrientation(host::InterfaceOrientation::Portrait);
    dialog->viewWillTransitionToSize(host::Size{844, 390});
    EXPECT_TRUE(dialog->contentView()->layer().isAnimating());
    TouchDriver::wait(0.31);
    EXPECT_TRUE(dialog->contentView()->transform().isIdentity());
    screen_.window->setWindowScene(nullptr);
}

TEST(InvitationDialogRotation, APadsCardNeverTurns) {
    host::ScopedVirtualClock clock;
    ScopedIdiom pad(host::UserInterfaceIdiom::kPad);
    DialogWindow screen(host::Rect{0, 0, 768, 1024});
    host::SceneSession session;
    session.persistentIdentifier = "pad";
    auto scene = std::make_shared<host::WindowScene>(session, screen.window->frame());
    screen.window->setWindowScene(scene.get());
    scene->setInterfaceOrientation(host::InterfaceOrientation::LandscapeLeft);
    auto dialog = screen.make(Builder());
    dialog->orientationChanged(false);
    EXPECT_TRUE(dialog->contentView()->transform().isIdentity());
    screen.window->setWindowScene(nullptr);
}

TEST_F(InvitationDialog, ADisabledTapRecogniserClosesNothing) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto builder = Builder(0, true);
    builder->dismissOnTouch = true;
    auto dialog = screen_.make(std::move(builder), delegate);
    ASSERT_TRUE(dialog->presentDialogWithAnimation(false));
    host::main_queue::runUntilIdle();
    dialog->tapGesture()->setEnabled(false);
    TouchDriver(screen_.window->touchDispatcher()).tap({20, 100});
    TouchDriver::wait(0.5);
    EXPECT_TRUE(delegate->tags.empty());
    EXPECT_TRUE(InvitationDialogController::isDialogOnScreen());
}

TEST_F(InvitationDialog, ControlsKeptAfterTheirDialogWentDoNothing) {
    auto dialog = screen_.make(Builder(3, true), delegate_);
    std::shared_ptr<host::Button> cross = dialog->builder()->closeButton();
    std::shared_ptr<host::View> card = dialog->contentViewRef();
    host::PageControl* pages = dialog->pageControl();
    dialog.reset();
    cross->simulateTap();
    pages->setCurrentPage(1);
    pages->sendActionsForControlEvents(host::ControlEventValueChanged);
    TouchDriver::wait(0.5);
    EXPECT_TRUE(delegate_->tags.empty());
}

}  // namespace
}  // namespace brisel
