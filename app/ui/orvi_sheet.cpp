/*
 * Builds, shows, moves and hides a bottom sheet made of a title bar, the caller's content and a
 * row of buttons. Filling computes the height, drops the old subviews and lays out new ones;
 * presenting works out a resting frame and a start frame below the screen, then puts a dimming
 * view and the sheet into the main window. Hiding reverses this and updates the bookkeeping at
 * once, while the views leave when the slide ends. A shared counter follows each sheet's own
 * on-screen flag, and a mutex-guarded hook switches chart rotation off while presenting and on
 * again while hiding. Sheets must be owned by a shared_ptr, because presenting, hiding and clicks
 * call shared_from_this().
 */
#include "app/ui/orvi_sheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>

#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_ui_color.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/ui/host_navigation_bar.h"
#include "host/window/host_interface_orientation.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// Sheets on screen, each counted once while it shows.
std::atomic<int> gSheetsOnScreen{0};

// Guards the hook returned by Autorotate(). As a function-local static it is built on first use,
// so a registration during start-up does not depend on initialisation order between source files.
std::mutex& AutorotateMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the one stored hook, so the caller must hold AutorotateMutex() for as
// long as it uses that reference. The hook is empty until one is registered.
std::function<void(bool)>& Autorotate() {
    static std::function<void(bool)> hook;
    return hook;
}

// Copies the hook under the lock and calls the copy after the lock is released. A hook that
// registers another hook would otherwise lock the same non-recursive mutex twice and deadlock.
// With no hook registered the call does nothing.
void SetChartAutorotation(bool enabled) {
    std::function<void(bool)> hook;
    {
        std::lock_guard lock(AutorotateMutex());
        hook = Autorotate();
    }
    if (hook) hook(enabled);
}

// The status bar's orientation: the app window's scene's, else the first
// connected scene's, else portrait.
host::InterfaceOrientation StatusBarOrientation() {
    host::WindowScene* scene = nullptr;
    const auto window = MainWindow();
    if (window != nullptr) scene = window->windowScene();
    // Holds a reference to the fallback scene until the function returns, because scene is only a
    // plain pointer and the list it came from ends with the inner block.
    std::shared_ptr<host::WindowScene> first;
    if (scene == nullptr) {
        const auto scenes = host::WindowScene::connectedScenes();
        if (!scenes.empty()) {
            first = scenes.front();
            scene = first.get();
        }
    }
    return scene != nullptr ? scene->statusBarOrientation() : host::InterfaceOrientation::Portrait;
}

// Unknown counts as portrait, so an undetermined orientation gets the upright layout; both
// landscape values give false.
bool IsPortrait(host::InterfaceOrientation orientation) {
    return orientation == host::InterfaceOrientation::Portrait ||
           orientation == host::InterfaceOrientation::PortraitUpsideDown ||
           orientation == host::InterfaceOrientation::Unknown;
}

host::Size ScreenSize() { return host::Screen::main().bounds().size; }

}  // namespace

void SetOrviSheetChartAutorotation(std::function<void(bool enabled)> setAutorotate) {
    std::lock_guard lock(AutorotateMutex());
    Autorotate() = std::move(setAutorotate);
}

bool OrviSheet::isOrviSheetOnScreen() { return gSheetsOnScreen.load() > 0; }

// Sorts the screen's sides by length and assigns them by orientation, so viewFrame_ does not
// depend on whether the reported screen size turns with the interface: sides of 390 and 844 give
// 390 by 844 in portrait and 844 by 390 in landscape. The content's frame is only a starting
// frame; changeValueWithTitle() replaces its width and height.
std::shared_ptr<OrviSheet> OrviSheet::initWithTitle(
    const std::string& title, const std::shared_ptr<host::View>& contentView,
    const std::shared_ptr<OrviSheetDelegate>& delegate,
    const std::vector<OrviSheetButton>& buttons) {
    const host::Rect frame = contentView != nullptr ? contentView->frame() : host::Rect{};
    auto sheet = std::make_shared<OrviSheet>(frame);
    const host::Size screen = ScreenSize();
    const double shorter = std::min(screen.width, screen.height);
    const double longer = std::max(screen.width, screen.height);
    sheet->viewFrame_ = IsPortrait(StatusBarOrientation()) ? host::Rect{0, 0, shorter, longer}
                                                           : host::Rect{0, 0, longer, shorter};
    sheet->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                               host::AutoresizingFlexibleRightMargin |
                               host::AutoresizingFlexibleTopMargin);
    sheet->changeValueWithTitle(title, contentView, delegate, buttons);
    return sheet;
}

OrviSheet::~OrviSheet() {
    // A sheet let go while showing no longer shows.
    if (onScreen_) gSheetsOnScreen.fetch_sub(1);
}

// Rebuilds the sheet from nothing: old subviews go, the size is set, the buttons are made, and
// prepareSheet() lays everything out. The order matters, since prepareSheet() reads the bounds,
// title_, buttons_ and contentView_ set here. The content must already have its final height when
// passed in, as the sheet's height is derived from it.
void OrviSheet::changeValueWithTitle(const std::string& title,
                                     const std::shared_ptr<host::View>& contentView,
                                     const std::shared_ptr<OrviSheetDelegate>& delegate,
                                     const std::vector<OrviSheetButton>& buttons) {
    const double buttonArea = IsIPad() ? kPadButtonAreaPt : kPhoneButtonAreaPt;
    // Loops over a copy of the list, so that removing a child cannot disturb the iteration.
    for (const auto& subview : std::vector<std::shared_ptr<host::View>>(subviews())) {
        subview->removeFromSuperview();
    }
    contentView_ = contentView;
    title_.clear();
    buttons_.clear();
    const double contentHeight = contentView != nullptr ? contentView->frame().height() : 0;
    // Content 200 points high gives 90 + 200 + 44 = 334 on a phone and 100 + 200 + 44 = 344 on a
    // pad. Null content counts as height 0.
    sheetHeight_ = static_cast<float>(buttonArea + contentHeight + kTitleBarHeightPt);

    const host::Size screen = ScreenSize();
    double width = kPadSheetWidthPt;
    if (!IsIPad()) {
        // In landscape a phone sheet takes the screen's height as its width, the same length
        // positionOfOrvisheet() uses, so the buttons are laid out for the width they will be shown
        // at.
        width = IsPortrait(StatusBarOrientation()) ? screen.width : screen.height;
    }
    const host::Rect current = frame();
    setFrame({current.origin.x, current.origin.y, width, sheetHeight_});

    title_ = title;
    delegate_ = delegate;
    setBackgroundColor(host::Color::whiteColor());
    for (const OrviSheetButton& description : buttons) {
        auto button = std::make_shared<OrviUIButton>(host::Rect{});
        button->setTitle(description.title);
        const OrviUIButton* raw = button.get();
        // The handler holds the button by plain pointer: a shared_ptr stored inside the button's
        // own handler would make the button own itself and keep it alive for good.
        button->addTarget(
            this, [this, raw](host::Control&, const host::Event*) { clickedButton(*raw); },
            host::ControlEventTouchUpInside);
        button->setButtonColor(description.color);
        buttons_.push_back(std::move(button));
    }
    prepareSheet();
}

// Lays out the buttons, content and title bar from the current bounds. It only adds views, so the
// caller must have removed the earlier ones.
void OrviSheet::prepareSheet() {
    const double w = bounds().width();
    const double h = bounds().height();
    const auto n = static_cast<double>(buttons_.size());
    // The width formula below divides by the number of buttons, so a sheet without buttons skips
    // the row.
    if (!buttons_.empty()) {
        const double buttonHeight = IsIPad() ? kPadButtonHeightPt : kPhoneButtonHeightPt;
        // Places the row one margin above the bottom edge. For content 200 points high, y is 334 -
        // 30 - 20 = 284 on a phone and 344 - 40 - 20 = 284 on a pad; the content ends at 64 + 200
        // = 264, which leaves 20 points between them in both cases.
        const double y = h - buttonHeight - kButtonMarginPt;
        // n buttons have n + 1 margins around them. Two buttons on a 540 point sheet are (540 -
        // 60) / 2 = 240 wide and start at 20 and 280.
        const double buttonWidth = (w - kButtonMarginPt * (n + 1)) / n;
        double x = kButtonMarginPt;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            buttons_[i]->setFrame({x, y, buttonWidth, buttonHeight});
            // The tag is the button's place in the caller's list, and clickedButton() hands it to
            // the delegate as the index.
            buttons_[i]->setTag(static_cast<std::int64_t>(i));
            addSubview(buttons_[i]);
            x += buttonWidth + kButtonMarginPt;
        }
    }
    // The content is held weakly, so it is skipped if its owner has let it go. It is centred and
    // moved below the title bar but keeps its own size; content wider than the sheet gets a
    // negative x and sticks out equally on both sides.
    if (const auto content = contentView_.lock()) {
        const host::Size size = content->frame().size;
        content->setFrame({(w - size.width) / 2, kContentTopPt, size.width, size.height});
        addSubview(content);
    }

    titleToolbar_ = std::make_shared<host::Toolbar>();
    titleToolbar_->setFrame({0, 0, w, kTitleBarHeightPt});
    titleToolbar_->setTintColor(OrviUIColor::blueOrvaneColor());
    const host::FontRef font = host::Font::named(kTitleFontName, kTitleFontSizePt);
    const double titleWidth = OrviSizeWithFont(title_, font).width;
    // Dropping the fraction starts the label on a whole point: a title 101 wide on a 540 point
    // sheet starts at 219 instead of 219.5.
    auto label = std::make_shared<host::Label>(
        host::Rect{std::trunc((w - titleWidth) / 2), 0, titleWidth, kTitleBarHeightPt});
    label->setFont(font);
    label->setTextAlignment(host::TextAlignment::Center);
    label->setTextColor(host::Color::whiteColor());
    label->setBackgroundColor(host::Color::clearColor());
    label->setText(title_);
    titleToolbar_->addSubview(label);
    addSubview(titleToolbar_);
    applyTitleBarColour();

    // A sheet on screen takes its new size at once.
    if (onScreen_) positionOfOrvisheet();
}

void OrviSheet::applyTitleBarColour() {
    // The app's blue is the bar's own colour as well as its tint: the title
    // is white and would not show on a light bar. Set on the bar itself, it
    // also stands over the toolbars' appearance, which a bar takes when it
    // first joins a window.
    if (titleToolbar_ != nullptr) titleToolbar_->setBarTintColor(OrviUIColor::blueOrvaneColor());
}

// Works out the resting frame, applies it and stores it in originalFrame_, then derives
// animationFrame_, the same size but starting below the bottom edge. On a pad with a 768 by 1024
// viewFrame_ and a 344 point sheet, the rest is x 114, y 680 and the start is x 114, y 1024.
void OrviSheet::positionOfOrvisheet() {
    const host::Size screen = ScreenSize();
    const double W = screen.width;
    const double H = screen.height;
    const double sH = sheetHeight_;
    const bool pad = IsIPad();
    if (pad) {
        setFrame({(viewFrame_.width() - kPadSheetWidthPt) / 2, viewFrame_.height() - sH,
                  kPadSheetWidthPt, sH});
    } else if (IsPortrait(StatusBarOrientation())) {
        setFrame({0, H - sH, W, sH});
    } else {
        setFrame({W - sH, 0, H, sH});
    }
    originalFrame_ = frame();
    animationFrame_ = pad ? host::Rect{(viewFrame_.width() - kPadSheetWidthPt) / 2,
                                       viewFrame_.height(), originalFrame_.width(), sH}
                          : host::Rect{0, H, originalFrame_.width(), sH};
    // A sheet already showing keeps its dimming view.
    if (!onScreen_) {
        greyView_ =
            std::make_shared<host::View>(host::Rect{0, 0, viewFrame_.width(), viewFrame_.height()});
        greyView_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                       host::AutoresizingFlexibleHeight);
    }
}

void OrviSheet::presentOrviSheetwithAnimation(bool animated) {
    if (const auto delegate = delegate_.lock()) delegate->willPresentOrviSheet();
    SetChartAutorotation(false);
    // Must run before onScreen_ is set below, because positionOfOrvisheet() creates the dimming
    // view only for a sheet that is not yet showing, and the next lines use that view.
    positionOfOrvisheet();
    shouldAnimate_ = animated;
    greyView_->setBackgroundColor(host::Color::blackColor());
    if (const auto window = MainWindow()) {
        // The dimming view goes in first so that the sheet lies above it.
        window->addSubview(greyView_);
        window->addSubview(std::static_pointer_cast<OrviSheet>(shared_from_this()));
        applyTitleBarColour();
    }
    if (!onScreen_) {
        onScreen_ = true;
        gSheetsOnScreen.fetch_add(1);
    }
    // Goes up on every presentation, including a repeated one. A hide remembers the number it saw:
    // if it began at 1 and the sheet is shown again as 2, its completion finds the mismatch and
    // leaves the sheet in the window.
    ++presentation_;
    if (animated) {
        greyView_->setAlpha(0);
        // The start values have to be set before animate(), which moves from the current state to
        // the one its block sets. Without animation the sheet already stands in its resting frame
        // from positionOfOrvisheet().
        setFrame(animationFrame_);
        host::ViewAnimationOptions options;
        options.durationS = kAnimationDurationS;
        options.curve = host::TimingCurve::EaseOut;
        const host::Rect target = originalFrame_;
        host::View::animate(options, [this, target] {
            greyView_->setAlpha(kDimmingAlpha);
            setFrame(target);
        });
    } else {
        greyView_->setAlpha(kDimmingAlpha);
    }
    // The delegate is looked up again here, so one that was released or replaced since the first
    // call is not used.
    if (const auto delegate = delegate_.lock()) delegate->didPresentOrviSheet();
}

// Takes the sheet down with or without a slide, as chosen when it was presented. The flag, the
// counter and chart rotation change right away rather than at the end of the slide, so a second
// call during the slide returns at the first line and the counter drops once.
void OrviSheet::hideNavigationSheet() {
    if (!onScreen_) return;
    // A copy of its own lets the completion remove the dimming view even when the sheet has been
    // destroyed by then.
    const std::shared_ptr<host::View> grey = greyView_;
    if (shouldAnimate_) {
        // The completion holds the sheet weakly, so waiting for it does not extend the sheet's
        // life.
        const std::weak_ptr<OrviSheet> weak =
            std::static_pointer_cast<OrviSheet>(shared_from_this());
        const std::uint64_t presentation = presentation_;
        host::Rect down = frame();
        // Moves down by the sheet's own height: from y 680 with a height of 344 it ends at 1024,
        // just past the bottom edge.
        down.origin.y += sheetHeight_;
        host::View::animate(
            kAnimationDurationS,
            [this, grey, down] {
                if (grey != nullptr) grey->setAlpha(0);
                setFrame(down);
            },
            [weak, grey, presentation](bool) {
                const auto sheet = weak.lock();
                // Shown again meanwhile: the new presentation keeps its views.
                if (sheet != nullptr && sheet->presentation_ != presentation) return;
                if (grey != nullptr) grey->removeFromSuperview();
                if (sheet != nullptr) sheet->removeFromSuperview();
            });
    } else {
        if (grey != nullptr) grey->removeFromSuperview();
        removeFromSuperview();
    }
    SetChartAutorotation(true);
    onScreen_ = false;
    gSheetsOnScreen.fetch_sub(1);
}

void OrviSheet::clickedButton(const OrviUIButton& button) {
    // The delegate may let the sheet go; it lives until the call ends.
    const auto self = std::static_pointer_cast<OrviSheet>(shared_from_this());
    // Hiding comes before the delegate call, so the delegate already finds this sheet off screen
    // and may present it again or show another.
    hideNavigationSheet();
    if (const auto delegate = delegate_.lock()) {
        delegate->orviSheetClickedButtonAtIndex(*self, button.tag());
    }
}

// Turns the sheet with a transform and moves it through its centre, since a view's frame should
// not be assigned while it carries a rotation. Each case names the wanted corner of the turned box
// and the corner just off the screen edge it slides from. The positions assume the pad width of
// 540.
void OrviSheet::changeOrviSheetPosition() {
    const host::Size screen = ScreenSize();
    const double W = screen.width;
    const double H = screen.height;
    const double sH = sheetHeight_;
    const host::Size size = bounds().size;
    double rotation = 0;
    host::Point origin;
    host::Point animationOrigin;
    switch (StatusBarOrientation()) {
        case host::InterfaceOrientation::Portrait:
            rotation = 0;
            origin = {(W - kPadSheetWidthPt) / 2, H - sH};
            animationOrigin = {(W - kPadSheetWidthPt) / 2, H};
            break;
        case host::InterfaceOrientation::PortraitUpsideDown:
            rotation = std::numbers::pi;
            origin = {(W - kPadSheetWidthPt) / 2, 0};
            animationOrigin = {(W - kPadSheetWidthPt) / 2, -sH};
            break;
        case host::InterfaceOrientation::LandscapeRight:
            rotation = std::numbers::pi / 2;
            origin = {0, (H - kPadSheetWidthPt) / 2};
            animationOrigin = {-sH, (H - kPadSheetWidthPt) / 2};
            break;
        case host::InterfaceOrientation::LandscapeLeft:
            rotation = 3 * std::numbers::pi / 2;
            origin = {W - sH, (H - kPadSheetWidthPt) / 2};
            animationOrigin = {W, (H - kPadSheetWidthPt) / 2};
            break;
        // An unknown orientation leaves the transform, the position and the stored frame as they
        // are.
        default:
            return;
    }
    setTransform(host::AffineTransform::rotation(rotation));
    // The frame's origin is where the turned sheet's box begins; its own
    // size stays.
    const host::Rect box = frame();
    const host::Point c = center();
    // Shifts the centre by the distance between the box's present corner and the wanted one.
    // Upside down on a 768 by 1024 screen, a 344 point sheet with centre (384, 852) and box corner
    // (114, 680) should start at (114, 0), so its centre becomes (384, 172).
    setCenter({c.x + origin.x - box.origin.x, c.y + origin.y - box.origin.y});
    animationFrame_ = {animationOrigin, size};
}

}  // namespace brisel
