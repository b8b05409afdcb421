/*
 * Builds a card over the app's window, presents and dismisses it through a presentation manager,
 * and turns taps into tags for a delegate. The builder makes the covering view and the card, sizes
 * them and adds pages and a close button; the controller owns card and builder, and the builder
 * points back to it. Taps on buttons, on links in text and behind the card meet in reportControl,
 * which tells the delegate at once or dismisses the dialog first. The services have to be set
 * before presenting, since without a manager a dialog is refused. Controller and builder each keep
 * a copy of the info dictionary.
 */
#include "app/ui/invitation_dialog_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/ui/app_images.h"
#include "app/ui/invitation_dialog_cells.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "design/lumetta_palettes.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/graphics/host_system_symbol.h"
#include "host/store/host_settings_store.h"
#include "host/text/host_text_layout.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// The static is created on first use, so the services can be set or read during start-up whatever
// the order in which other statics are initialised.
InvitationDialogServices& Services() {
    static InvitationDialogServices services;
    return services;
}

// The margins stretch while width and height do not, so a view with this mask keeps its size when
// its parent is resized.
constexpr std::uint32_t kFlexibleMargins =
    host::AutoresizingFlexibleLeftMargin | host::AutoresizingFlexibleRightMargin |
    host::AutoresizingFlexibleTopMargin | host::AutoresizingFlexibleBottomMargin;

// The window the dialog covers: the app's main window, else the key window;
// the screen when there is neither yet.
host::Rect FirstWindowFrame() {
    std::shared_ptr<host::Window> window = MainWindow();
    if (window == nullptr) window = host::Window::keyWindow();
    return window != nullptr ? window->frame() : host::Screen::main().bounds();
}

host::InterfaceOrientation StatusBarOrientation(const host::View* view) {
    // A view that is not in a window yet falls back to the main window. The cast gives null for a
    // null root too, so a missing window and a window without a scene both end in portrait.
    host::View* root = view != nullptr ? view->window() : nullptr;
    if (root == nullptr) root = MainWindow().get();
    auto* window = dynamic_cast<host::Window*>(root);
    if (window == nullptr || window->windowScene() == nullptr) {
        return host::InterfaceOrientation::Portrait;
    }
    return window->windowScene()->statusBarOrientation();
}

}  // namespace

// --- services

void SetInvitationDialogServices(InvitationDialogServices services) {
    // The whole set is replaced: a field left empty in the new one clears the earlier value. The
    // services are looked up at each use, so a new manager or page factory counts from the next
    // call on.
    Services() = std::move(services);
}

const InvitationDialogServices& GetInvitationDialogServices() { return Services(); }

// --- the card

InvitationDialogContentView::InvitationDialogContentView(
    const host::Rect& frame, const std::shared_ptr<host::ScrollViewDelegate>& delegate)
    : host::View(frame), delegate_(delegate) {
    setAutoresizingMask(kFlexibleMargins);
    setClipsToBounds(true);
    buildUI();
}

void InvitationDialogContentView::buildScrolView() {
    scrollView_ = std::make_shared<host::ScrollView>(bounds());
    scrollView_->setAutoresizingMask(kFlexibleMargins);
    scrollView_->setBackgroundColor(lumetta::CommonPalette::secondary_background());
    // The card keeps its delegate weakly. The delegate is the controller, which owns the card
    // through contentView_, so a strong reference held by the card would keep both alive for good.
    scrollView_->setDelegate(delegate_.lock());
    scrollView_->setClipsToBounds(true);
    addSubview(scrollView_);
}

// --- the base builder

void BaseInvitationDialogUIBuilder::buildUIForDialogController(
    InvitationDialogController& controller, const host::UserInfo& info) {
    // The order of the steps matters. The main view comes first because the card takes its bounds
    // and is added to it; the sizes come before the pages because addPages measures the scroll
    // view; the close button follows the card's other content so that it lies on top.
    controller_ = &controller;
    infoDictionary_ = info;
    shouldDismissForUserTouch_ = false;
    buildMainView(controller);
    builTopView();
    applySizesForViews();
    addPagesIfNeeded();
    addCloseButtonIfNeeded();
    setSemiTransparentBackground();
}

host::Size BaseInvitationDialogUIBuilder::fetchSize() const {
    return {IsIPad() ? kPadWidthPt : kPhoneWidthPt, kDefaultHeightPt};
}

// A device that is not a phone gets the larger sizes.
InvitationDialogFont BaseInvitationDialogUIBuilder::fetchFonts() const {
    const bool phone = IsIPhone();
    InvitationDialogFont fonts;
    fonts.titleFont = OrviUIFont::boldSystemFontOfSize(phone ? 22 : 28);
    fonts.textFont = OrviUIFont::systemFontOfSize(phone ? 17 : 24);
    fonts.textFontBold = OrviUIFont::boldSystemFontOfSize(phone ? 17 : 24);
    fonts.buttonFont = OrviUIFont::boldSystemFontOfSize(phone ? 19 : 24);
    return fonts;
}

void BaseInvitationDialogUIBuilder::updatesWithInfoDict(const host::UserInfo& info) {
    infoDictionary_ = info;
    InvitationDialogContentView* card = controller_ ? controller_->contentView() : nullptr;
    if (card == nullptr) return;
    const host::View* keepScroll = &card->scrollView();
    // The page indicator belongs to the card's frame, not to its content:
    // without it a paged card would lose its pages' dots on every update.
    const host::View* keepPages = card->pageControl();
    // The loop runs over a copy of the list, because removing a view changes the card's own list,
    // and the copy's shared pointers keep the removed views alive until the end.
    const std::vector<std::shared_ptr<host::View>> subviews = card->subviews();
    for (const auto& view : subviews) {
        if (view.get() != keepScroll && view.get() != keepPages) view->removeFromSuperview();
    }
    // The old close button was removed with the other subviews, so a new one is made here and
    // takes its place in closeButton_. This method puts nothing else back; the content of the
    // scroll view is left as it was.
    addCloseButtonIfNeeded();
}

// The row's contents take the space from y + 10 to y + 40, and the caller has to advance y itself.
// The label leaves 20 points at the right: in a container 300 wide it starts at 70, is 210 wide
// and ends at 280.
void BaseInvitationDialogUIBuilder::addRowWithIconName(const std::string& iconName,
                                                       const std::string& text, double y,
                                                       host::View& container) const {
    auto icon = std::make_shared<host::ImageView>(AppImage(iconName));
    icon->setContentMode(host::ContentMode::Center);
    icon->setFrame(host::Rect{20, y + 10, 40, 30});
    auto label =
        std::make_shared<host::Label>(host::Rect{70, y + 10, container.bounds().width() - 90, 30});
    label->setText(text);
    label->setFont(OrviUIFont::boldSystemFontOfSize(16));
    label->setTextAlignment(host::TextAlignment::Left);
    label->setTextColor(host::Color::blackColor());
    label->setBackgroundColor(host::Color::clearColor());
    container.addSubview(icon);
    container.addSubview(label);
}

// The insets are those of a freshly made text view, so the result fits a view that keeps its
// default ones. Only the text's height is rounded up: a measured 40.2 with insets of 8 above and
// below gives 41 + 16 = 57.
double BaseInvitationDialogUIBuilder::textViewHeightForAttributedText(
    const host::AttributedString& text, double width) {
    // As a text view lays it out: the text container's insets around the
    // text, the text at the view's width, the height unbounded.
    const host::EdgeInsets insets = host::TextView().textContainerInset;
    host::TextLayoutLimits limits;
    limits.width = std::max(0.0, width - insets.left - insets.right);
    if (!(limits.width > 0)) limits.width = 0.001;
    return std::ceil(host::MeasureText(text, limits).height) + insets.top + insets.bottom;
}

// Fits a card without pages to its content; a paged card keeps the height its pages were laid out
// for. The offset is extra height around the content: 300 with an offset of 40 asks for 340, or
// the device's limit if that is lower.
void BaseInvitationDialogUIBuilder::updateHeight(double height, double offset) {
    if (fetchPageCount() >= 1 || controller_ == nullptr) return;
    InvitationDialogContentView* card = controller_->contentView();
    if (card == nullptr) return;
    const double limit = IsIPad() ? kPadHeightLimitPt : kPhoneHeightLimitPt;
    const double wanted = std::min(height + offset, limit);
    const host::Rect frame = card->frame();
    card->setFrame(host::Rect{frame.origin, {frame.width(), wanted}});
    // Changing the height at a fixed origin moves the middle of the card, so it is centred again.
    // The scroll view then gets the same insets as in applyBaseSizes; the two calculations have to
    // stay in step.
    card->setCenter(controller_->view()->bounds().center());
    const host::Size inset = fetchOffset();
    card->scrollView().setFrame(host::Rect{inset.width / 2, inset.height / 2,
                                           card->frame().width() - inset.width,
                                           wanted - inset.height});
}

void BaseInvitationDialogUIBuilder::addCloseButtonForPage(host::View& view) {
    auto button = std::make_shared<host::Button>(host::ButtonType::System);
    const host::ImageRef symbol =
        host::SystemSymbolImage(kCloseSymbol, host::Screen::main().scale());
    button->setImage(symbol);
    button->setTintColor(lumetta::TextPalette::secondary_font_color());
    // Without the symbol the button still gets a frame of 20 by 20, so there is something to tap.
    const host::Size size = symbol != nullptr ? symbol->size() : host::Size{20, 20};
    button->setFrame(host::Rect{view.bounds().width() - kCloseInsetPt - size.width, kCloseInsetPt,
                                size.width, size.height});
    // The button may outlive a dialog that let go of its card.
    std::weak_ptr<InvitationDialogController> controller =
        controller_ != nullptr ? controller_->selfRef() : nullptr;
    button->addTarget(
        this,
        [controller](host::Control& sender, const host::Event*) {
            if (const auto dialog = controller.lock()) dialog->clickedButton(&sender);
        },
        host::ControlEventTouchUpInside);
    // reportControl reads this tag: it decides whether the dialog stays open and is the number the
    // delegate receives.
    button->setTag(kCloseButtonTag);
    button->setAccessibilityIdentifier(kCloseButtonIdentifier);
    view.addSubview(button);
    // The latest button is remembered because a tap behind the card is passed on as a press of it.
    closeButton_ = std::move(button);
}

void BaseInvitationDialogUIBuilder::buildMainView(InvitationDialogController& controller) {
    auto view = std::make_shared<host::View>(FirstWindowFrame());
    view->setAutoresizingMask(host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight);
    controller.setView(view);
}

void BaseInvitationDialogUIBuilder::builTopView() {
    if (fetchPageCount() < 1) {
        buildContentView();
    } else {
        buildPageView();
    }
}

void BaseInvitationDialogUIBuilder::buildContentView() {
    const host::Rect bounds = controller_->view()->bounds();
    controller_->setContentView(
        std::make_shared<InvitationDialogContentView>(bounds, controller_->asScrollViewDelegate()));
}

void BaseInvitationDialogUIBuilder::buildPageView() {
    const auto& make = GetInvitationDialogServices().makePageView;
    // Without a page factory, or when it returns null, a plain card takes the pages instead. Such
    // a card may have no page control, which is why the later steps test for one before using it.
    std::shared_ptr<InvitationDialogContentView> pages =
        make ? make(controller_->view()->bounds(), *controller_) : nullptr;
    if (pages == nullptr) {
        buildContentView();
        return;
    }
    controller_->setContentView(std::move(pages));
}

void BaseInvitationDialogUIBuilder::applySizesForViews() {
    // The base sizes have to come first: the additional step shortens the scroll view's frame that
    // they set.
    applyBaseSizes();
    applyAdditionalSizes();
}

void BaseInvitationDialogUIBuilder::applyBaseSizes() {
    InvitationDialogContentView* card = controller_->contentView();
    const host::Size size = fetchSize();
    // The offset is the total for both sides: with 20 by 20 the scroll view starts at 10, 10 and
    // is 20 points smaller than the card each way.
    const host::Size inset = fetchOffset();
    card->setFrame(host::Rect{{0, 0}, size});
    card->setCenter(controller_->view()->bounds().center());
    card->setBackgroundColor(host::Color::whiteColor());
    card->layer().setCornerRadius(kCornerRadiusPt);
    card->setAutoresizingMask(kFlexibleMargins);
    card->scrollView().setFrame(host::Rect{inset.width / 2, inset.height / 2,
                                           size.width - inset.width, size.height - inset.height});
}

// From two pages on, a strip at the bottom of the scroll view is given to the page control. Were
// the strip 20 high, a scroll view at y 10 with height 400 would shrink to 380, and the control
// would lie from 390 to 410.
void BaseInvitationDialogUIBuilder::applyAdditionalSizes() {
    if (fetchPageCount() < 2) return;
    InvitationDialogContentView* card = controller_->contentView();
    host::ScrollView& scroll = card->scrollView();
    host::Rect frame = scroll.frame();
    frame.size.height -= kPageControlHeightPt;
    scroll.setFrame(frame);
    if (host::PageControl* pages = card->pageControl()) {
        pages->setFrame(
            host::Rect{frame.origin.x, frame.maxY(), frame.width(), kPageControlHeightPt});
        pages->setBackgroundColor(host::Color::lightGrayColor());
    }
}

void BaseInvitationDialogUIBuilder::addPagesIfNeeded() {
    if (fetchPageCount() >= 1) addPages();
}

void BaseInvitationDialogUIBuilder::addPages() {
    const int n = fetchPageCount();
    // These values set the panel's height and, through its centre, its place on the page. In a
    // scroll view 400 high, several pages with a close button give a height of 400 - 15 - 20 = 365
    // and a centre of (15 + 400 + 20 - 10) / 2 = 212.5, so the panel runs from 30 to 395. A single
    // page without a button gives 370 around 200, from 15 to 385.
    const double top = n > 1 ? 15 : 30;
    const double lift = n > 1 ? 10 : 0;
    const double close = fetchCloseButton() ? 20 : 0;
    InvitationDialogContentView* card = controller_->contentView();
    host::ScrollView& scroll = card->scrollView();
    const double width = scroll.frame().width();
    const double height = scroll.frame().height();
    for (int i = 0; i < n; ++i) {
        // Page i starts at i times the scroll view's width, for example page 2 at 600 when the
        // width is 300. scrollToPage and scrollViewDidScroll rely on this spacing.
        auto page = std::make_shared<host::View>(host::Rect{width * i, 0, width, height});
        auto panel =
            std::make_shared<host::View>(host::Rect{0, 0, width - 30, height - top - close});
        panel->layer().setCornerRadius(kCornerRadiusPt);
        panel->setBackgroundColor(lumetta::CommonPalette::secondary_background());
        panel->setCenter(host::Point{width / 2, ((n > 1 ? 15 : 0) + height + close - lift) / 2});
        // The panel already has its size and place here, so a page can lay out its contents from
        // the panel's bounds.
        fetchPage(*panel, i);
        page->addSubview(panel);
        scroll.addSubview(page);
    }
    scroll.setPagingEnabled(true);
    // The content is exactly as high as the scroll view, so the pages move sideways only.
    scroll.setContentSize(host::Size{n * width, height});
    if (host::PageControl* pages = card->pageControl()) pages->setNumberOfPages(n);
    scroll.showsHorizontalScrollIndicator = false;
    scroll.showsVerticalScrollIndicator = false;
}

void BaseInvitationDialogUIBuilder::addCloseButtonIfNeeded() {
    if (!fetchCloseButton() || controller_ == nullptr) return;
    if (InvitationDialogContentView* card = controller_->contentView()) {
        addCloseButtonForPage(*card);
    }
}

void BaseInvitationDialogUIBuilder::setSemiTransparentBackground() {
    host::View& view = *controller_->view();
    // The transparency is in the background colour, not in the view's alpha, which would make the
    // card translucent as well.
    view.setBackgroundColor(host::Color::blackColor().withAlpha(0.5));
    view.setAutoresizingMask(host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight);
}

// --- the dialog screen

bool InvitationDialogController::keepsDialogOpen(std::int64_t tag) {
    // A tag in this list is reported while the dialog stays open; another tag closes it first,
    // except -1, which reportControl ignores. Tag 121 has a link phrase but is not listed, so
    // tapping its link closes the dialog, while 111, 112 and 118 leave it open.
    static constexpr std::int64_t kKeepOpen[] = {111, 112, 114, 115, 116, 117, 118,
                                                 119, 124, 400, 600, 700, 999, 1000};
    return std::find(std::begin(kKeepOpen), std::end(kKeepOpen), tag) != std::end(kKeepOpen);
}

// The phrase is a key for the localized strings, and its translation has to occur in the text
// view's text exactly, full stop included. Null means that the text view has no link to tap.
const char* InvitationDialogController::linkPhraseForTag(std::int64_t tag) {
    switch (tag) {
        case 111:
            return "Learn more.";
        case 112:
            return "View details";
        case 118:
            return "Learn more";
        case 121:
            return "More";
        default:
            return nullptr;
    }
}

InvitationDialogController::~InvitationDialogController() {
    // The recognizer's action holds a plain pointer to this controller, and the recognizer can
    // live on with a view that somebody else still holds, so the action is taken away here.
    if (tapGesture_ != nullptr) tapGesture_->removeTarget(this);
}

std::shared_ptr<InvitationDialogController> InvitationDialogController::selfRef() {
    // The controller has to be owned by a shared pointer already; otherwise shared_from_this
    // throws std::bad_weak_ptr. That rules out calls from the constructor or the destructor.
    return std::static_pointer_cast<InvitationDialogController>(shared_from_this());
}

std::shared_ptr<host::ScrollViewDelegate> InvitationDialogController::asScrollViewDelegate() {
    // The result points at the delegate base but shares the controller's ownership count, so it
    // creates no second owner.
    return std::shared_ptr<host::ScrollViewDelegate>(shared_from_this(),
                                                     static_cast<host::ScrollViewDelegate*>(this));
}

InvitationDialogPresenting* InvitationDialogController::dialogPresentationManager() {
    return GetInvitationDialogServices().presentationManager;
}

bool InvitationDialogController::isDialogOnScreen() {
    InvitationDialogPresenting* manager = dialogPresentationManager();
    return manager != nullptr && manager->isDialogOnScreen();
}

// Hands the removal to the manager and does no animation of its own; dismissDialogAnimated shrinks
// the card first and then ends up here. Without a manager the completion runs at once, so the work
// waiting on it, such as the report to the delegate, still happens.
void InvitationDialogController::dismissDiallogAnimated(bool /*animated*/,
                                                        std::function<void()> completion) {
    if (InvitationDialogPresenting* manager = dialogPresentationManager()) {
        manager->dismissDialogControllerWithCompletion(std::move(completion));
    } else if (completion) {
        completion();
    }
}

// False means that there is no manager or that a dialog is already on screen; the completion is
// then not called. True means only that the manager has been given the dialog. With animation, the
// entrance is what the manager receives as its completion, and the caller's completion runs after
// the entrance has ended.
bool InvitationDialogController::presentDialogWithAnimation(bool animated,
                                                            std::function<void()> completion) {
    InvitationDialogPresenting* manager = dialogPresentationManager();
    if (manager == nullptr || manager->isDialogOnScreen()) return false;
    std::function<void()> handed;
    if (animated) {
        // The strong reference keeps the controller alive for as long as the manager holds the
        // callback.
        auto self = selfRef();
        handed = [self, completion = std::move(completion)]() mutable {
            self->runEntranceAnimation(std::move(completion));
        };
    } else {
        view()->setAlpha(1);
        view()->setUserInteractionEnabled(true);
        handed = std::move(completion);
    }
    manager->schedulePresentDialogController(selfRef(), std::move(handed));
    return true;
}

void InvitationDialogController::runEntranceAnimation(std::function<void()> completion) {
    auto self = selfRef();
    host::View* card = contentView_.get();
    // The later steps scale this saved transform, not the current one, so the factors do not
    // multiply: after 1.05 the card goes to 0.9 of its original size, not to 0.945, and the last
    // step restores the original exactly.
    const host::AffineTransform original =
        card != nullptr ? card->transform() : host::AffineTransform{};
    view()->setAlpha(0.5);
    if (card != nullptr) card->setTransform(original.scaled(kHiddenScale, kHiddenScale));
    host::ViewAnimationOptions grow;
    grow.durationS = kEntranceGrowS;
    host::ViewAnimationOptions settle;
    settle.durationS = kEntranceSettleS;
    host::View::animate(
        grow,
        [self, original] {
            // The card is looked up again in each step, since it may have been taken away while
            // the animation was running.
            if (self->contentView_) self->contentView_->setTransform(original.scaled(1.05, 1.05));
            self->view()->setAlpha(1);
        },
        [self, original, settle, completion = std::move(completion)](bool) mutable {
            host::View::animate(
                settle,
                [self, original] {
                    if (self->contentView_) {
                        self->contentView_->setTransform(original.scaled(0.9, 0.9));
                    }
                },
                [self, original, settle, completion = std::move(completion)](bool) mutable {
                    host::View::animate(
                        settle,
                        [self, original] {
                            if (self->contentView_) self->contentView_->setTransform(original);
                        },
                        [self, completion = std::move(completion)](bool) {
                            // Touches are enabled after the last step and before the caller's
                            // completion, which therefore finds a dialog that can be used.
                            self->view()->setUserInteractionEnabled(true);
                            if (completion) completion();
                        });
                });
        });
}

void InvitationDialogController::dismissDialogAnimated(bool animated,
                                                       std::function<void()> completion) {
    // The recognizer is switched off first, so that a tap behind the card cannot report a second
    // press while the dismissal is under way.
    if (tapGesture_ != nullptr) tapGesture_->setEnabled(false);
    auto self = selfRef();
    const auto shrink = [self] {
        if (auto* card = self->contentView_.get()) {
            card->setTransform(card->transform().scaled(kHiddenScale, kHiddenScale));
            card->setAlpha(0);
        }
    };
    // The manager is called after the card has shrunk. With animation this happens in the
    // animation's completion, which also holds the controller until then; without it, both steps
    // run straight away.
    auto handOver = [completion = std::move(completion)]() mutable {
        dismissDiallogAnimated(false, std::move(completion));
    };
    if (animated) {
        host::View::animate(kDismissS, shrink,
                            [self, handOver = std::move(handOver)](bool) mutable { handOver(); });
    } else {
        shrink();
        handOver();
    }
}

void InvitationDialogController::setContentView(
    std::shared_ptr<InvitationDialogContentView> contentView) {
    // Setting the same card again must not take it out of the view, so only a different one is
    // removed. A null card removes the old one and ends there.
    if (contentView_ != nullptr && contentView_ != contentView) contentView_->removeFromSuperview();
    contentView_ = std::move(contentView);
    if (contentView_ == nullptr) return;
    view()->addSubview(contentView_);
    // One recognizer serves the cards that follow each other here. It sits on the covering view,
    // because a recognizer on the card would not see taps beside it.
    if (tapGesture_ == nullptr) {
        auto tap = std::make_shared<host::TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(1);
        // Touches still reach the views underneath, so buttons on the card keep working with this
        // recognizer above them.
        tap->setCancelsTouchesInView(false);
        tap->setDelegate(std::shared_ptr<host::GestureRecognizerDelegate>(
            shared_from_this(), static_cast<host::GestureRecognizerDelegate*>(this)));
        tap->addTarget(this, [this](host::GestureRecognizer& g) { tapBehindDetected(g); });
        view()->addGestureRecognizer(tap);
        tapGesture_ = std::move(tap);
    }
}

host::ScrollView* InvitationDialogController::scrollView() const {
    return contentView_ != nullptr ? &contentView_->scrollView() : nullptr;
}

host::PageControl* InvitationDialogController::pageControl() const {
    return contentView_ != nullptr ? contentView_->pageControl() : nullptr;
}

void InvitationDialogController::setBuilder(
    std::unique_ptr<BaseInvitationDialogUIBuilder> builder) {
    builder_ = std::move(builder);
    // The builder gets a plain pointer back. The controller is its sole owner, so the builder does
    // not outlive it.
    if (builder_ != nullptr) builder_->setController(this);
}

void InvitationDialogController::clickedButton(host::View* sender) {
    // The cast gives null for a null sender as well, so both that and a view that is not a button
    // end here. The overload for gestures accepts whatever view the gesture belongs to.
    if (dynamic_cast<host::Button*>(sender) == nullptr) return;
    reportControl(*sender);
}

void InvitationDialogController::clickedButton(host::GestureRecognizer& sender) {
    if (sender.view() != nullptr) reportControl(*sender.view());
}

// Common end of button, link and background taps. Tag 111 is reported immediately with the dialog
// left open; tag 121 starts the dismissal and is reported from its completion. The captured
// reference keeps the controller alive until the delegate has been told.
void InvitationDialogController::reportControl(host::View& sender) {
    const std::int64_t tag = sender.tag();
    if (tag == -1) return;
    auto self = selfRef();
    auto report = [self, tag] {
        // The delegate works on a copy, so an update of the dialog during the call does not change
        // the dictionary under its hands.
        host::UserInfo copy = self->infoDictionary_;
        self->delegate_.call(&InvitationDialogControllerDelegate::
                                 invitationDialogControllerWithInfoDictionaryClickedButtonAtIndex,
                             *self, copy, tag);
    };
    if (keepsDialogOpen(tag)) {
        report();
    } else {
        dismissDialogAnimated(false, report);
    }
}

void InvitationDialogController::tappedTextView(host::GestureRecognizer& gesture) {
    auto* textView = dynamic_cast<InvitationDialogTextView*>(gesture.view());
    if (textView == nullptr) return;
    const char* phrase = linkPhraseForTag(textView->tag());
    if (phrase == nullptr) return;
    const std::string link = host::Bundle::Main().LocalizedString(phrase);
    // The first occurrence counts, as a byte position, which is the unit firstRectForRange
    // expects. An empty phrase would be found at 0, hence the test for it below.
    const std::size_t at = textView->text().find(link);
    if (link.empty() || at == std::string::npos) return;
    const host::Rect first = textView->firstRectForRange(at, link.size());
    // The box and the tap are both in the text view's coordinates. A hit goes on as a click with
    // the text view's own tag.
    if (first.contains(gesture.locationInView(textView))) clickedButton(gesture);
}

void InvitationDialogController::linkLabelTapped(host::View* /*sender*/) {
    const auto site = host::Bundle::Main().InfoValue(kWebSiteInfoKey);
    // A missing or empty entry leaves the tap without effect.
    if (site && !site->empty()) host::Application::Shared().OpenURL(*site);
}

void InvitationDialogController::toggleStoredCheck(host::Control& sender, const char* key) {
    // The control is flipped first and its new state is what gets stored, so the check mark and
    // the setting agree.
    sender.setSelected(!sender.isSelected());
    host::SettingsStore& defaults = host::SettingsStore::Standard();
    defaults.SetBool(key, sender.isSelected());
    (void)defaults.Synchronize();
}

void InvitationDialogController::checkHowToViewDialogShown(host::Control& sender) {
    toggleStoredCheck(sender, kHowToViewKey);
}

void InvitationDialogController::checkHowToSaveDialogShown(host::Control& sender) {
    toggleStoredCheck(sender, kHowToSaveKey);
}

void InvitationDialogController::onPageControlValueChanged(host::PageControl& control) {
    scrollToPage(control.currentPage(), true);
}

// The page number is not checked here; nextPage and previousPage stay within the range before they
// call. Page 2 of a scroll view 300 wide asks for the rectangle that starts at x 600.
void InvitationDialogController::scrollToPage(int page, bool animated) {
    host::ScrollView* scroll = scrollView();
    if (scroll == nullptr) return;
    const host::Size size = scroll->frame().size;
    scroll->scrollRectToVisible(host::Rect{size.width * page, 0, size.width, size.height},
                                animated);
}

void InvitationDialogController::nextPage() {
    host::PageControl* pages = pageControl();
    // Pages count from 0: with three pages the last is 2, and 2 + 1 >= 3 stops there instead of
    // wrapping round to the first.
    if (pages == nullptr || pages->currentPage() + 1 >= pages->numberOfPages()) return;
    pages->setCurrentPage(pages->currentPage() + 1);
    scrollToPage(pages->currentPage(), true);
}

void InvitationDialogController::previousPage() {
    host::PageControl* pages = pageControl();
    if (pages == nullptr || pages->currentPage() <= 0) return;
    pages->setCurrentPage(pages->currentPage() - 1);
    scrollToPage(pages->currentPage(), true);
}

void InvitationDialogController::scrollViewDidScroll(host::ScrollView& scroll) {
    host::PageControl* pages = pageControl();
    const double width = scroll.frame().width();
    if (pages == nullptr || !(width > 0)) return;
    // The page changes halfway. With a width of 300, an offset of 140 gives floor(-10 / 300) + 1 =
    // 0, and an offset of 150 gives floor(0) + 1 = 1. The test above keeps a scroll view without
    // width from dividing by zero.
    pages->setCurrentPage(
        static_cast<int>(std::floor((scroll.contentOffset().x - width / 2) / width)) + 1);
}

// A finished tap beside the card counts as a press of the close button, provided the builder
// allows it. It takes the same way through reportControl and carries the same tag; without a close
// button nothing happens.
void InvitationDialogController::tapBehindDetected(host::GestureRecognizer& gesture) {
    if (builder_ == nullptr || !builder_->shouldDismissForUserTouch()) return;
    if (gesture.state() != host::GestureState::Ended || !gesture.isEnabled()) return;
    if (contentView_ == nullptr) return;
    // The card is a direct subview of this view, so its frame and the tap use the same coordinates
    // and can be compared.
    const host::Point at = gesture.locationInView(view().get());
    if (contentView_->frame().contains(at)) return;
    if (const auto& close = builder_->closeButton()) clickedButton(close.get());
}

void InvitationDialogController::orientationChanged(bool animated) {
    if (!IsIPhone() || contentView_ == nullptr) return;
    double angle = 0;
    switch (StatusBarOrientation(view().get())) {
        case host::InterfaceOrientation::PortraitUpsideDown:
        case host::InterfaceOrientation::LandscapeRight:
            angle = -std::numbers::pi / 2;
            break;
        case host::InterfaceOrientation::LandscapeLeft:
            angle = std::numbers::pi / 2;
            break;
        default:
            break;
    }
    // The angle is measured from upright and the transform replaces the earlier one, so repeated
    // calls for the same orientation do not add up.
    const host::AffineTransform turn = host::AffineTransform::rotation(angle);
    if (!animated) {
        contentView_->setTransform(turn);
        return;
    }
    host::ViewAnimationOptions options;
    options.durationS = kRotationS;
    // A turn that begins during another one goes on from where the card is at that moment instead
    // of jumping.
    options.beginFromCurrentState = true;
    auto card = contentView_;
    host::View::animate(options, [card, turn] { card->setTransform(turn); });
}

void InvitationDialogController::viewWillTransitionToSize(host::Size size) {
    // The new size goes to the base class only; the card's angle comes from the status bar's
    // orientation.
    host::ViewController::viewWillTransitionToSize(size);
    orientationChanged(true);
}

void InvitationDialogController::updateWithInfoDictionary(const host::UserInfo& info) {
    // The controller's copy is what reportControl sends to the delegate, so it is replaced even
    // when there is no builder to refresh the card.
    infoDictionary_ = info;
    if (builder_ != nullptr) builder_->updatesWithInfoDict(info);
}

void InvitationDialogController::updateWithInfoDictionaryWithoutUI(const host::UserInfo& info) {
    infoDictionary_ = info;
    if (builder_ != nullptr) builder_->updatesWithInfoDicWithoutUI(info);
}

}  // namespace brisel
