#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/view/host_view.h"

// The app's own action sheet: a white panel that slides up from the bottom
// over a dimmed window, with a title bar, the caller's content and a row of
// equal buttons. On a pad it is 540 points wide and centred. A count of the
// sheets on screen tells others (the navigation controller's dismiss
// gesture, the chart screen, downloads) whether one is showing; each sheet
// counts once from its presentation to its hiding. Main thread.
namespace host {
class Toolbar;
}

namespace brisel {

class OrviSheet;
class OrviUIButton;

// Every operation optional: the defaults do nothing.
class OrviSheetDelegate {
public:
    virtual ~OrviSheetDelegate() = default;
    virtual void willPresentOrviSheet() {}
    // Right after the presentation has started, not at its end.
    virtual void didPresentOrviSheet() {}
    // After the sheet has begun hiding.
    virtual void orviSheetClickedButtonAtIndex(OrviSheet& /*sheet*/, std::int64_t /*index*/) {}
};

// One bottom button: its title and the app button's colour code.
struct OrviSheetButton {
    std::optional<std::string> title;  // none: a button without a title
    int color = 0;
};

// What the sheet needs of the chart screen: its automatic rotation is held
// while a sheet shows. The shell registers it; without it nothing is held.
void SetOrviSheetChartAutorotation(std::function<void(bool enabled)> setAutorotate);

class OrviSheet : public host::View {
public:
    static constexpr double kPadButtonAreaPt = 100;
    static constexpr double kPhoneButtonAreaPt = 90;
    static constexpr double kPadButtonHeightPt = 40;
    static constexpr double kPhoneButtonHeightPt = 30;
    static constexpr double kButtonMarginPt = 20;
    static constexpr double kContentTopPt = 64;
    static constexpr double kTitleBarHeightPt = 44;
    static constexpr double kTitleFontSizePt = 22;
    static constexpr const char* kTitleFontName = "HelveticaNeue-Bold";
    static constexpr double kPadSheetWidthPt = 540;
    static constexpr double kDimmingAlpha = 0.6;
    static constexpr double kAnimationDurationS = 0.3;

    // The platform form: an empty view.
    explicit OrviSheet(const host::Rect& frame) : host::View(frame) {}
    // The content is shown as it is (not owned: its owner keeps it while the
    // sheet lives); the delegate is not owned either.
    static std::shared_ptr<OrviSheet> initWithTitle(
        const std::string& title, const std::shared_ptr<host::View>& contentView,
        const std::shared_ptr<OrviSheetDelegate>& delegate,
        const std::vector<OrviSheetButton>& buttons);
    ~OrviSheet() override;

    // Fills or refills the sheet; a sheet on screen takes its new size at once.
    void changeValueWithTitle(const std::string& title,
                              const std::shared_ptr<host::View>& contentView,
                              const std::shared_ptr<OrviSheetDelegate>& delegate,
                              const std::vector<OrviSheetButton>& buttons);
    // Shows the sheet over the app's first window; a sheet already on
    // screen is placed again and counts once.
    void presentOrviSheetwithAnimation(bool animated);
    // Hides the sheet the way it was shown; a sheet not on screen is left
    // as it is.
    void hideNavigationSheet();
    // Action of the bottom buttons.
    void clickedButton(const OrviUIButton& button);
    // A pad sheet placed again after the interface turned.
    void changeOrviSheetPosition();

    static bool isOrviSheetOnScreen();

    std::shared_ptr<OrviSheetDelegate> sheet_delegate() const { return delegate_.lock(); }
    void setSheet_delegate(const std::shared_ptr<OrviSheetDelegate>& delegate) {
        delegate_ = delegate;
    }

    bool isOnScreen() const { return onScreen_; }
    bool shouldAnimate() const { return shouldAnimate_; }
    float sheetHeight() const { return sheetHeight_; }
    host::Rect originalFrame() const { return originalFrame_; }
    host::Rect animationFrame() const { return animationFrame_; }
    host::Rect viewFrame() const { return viewFrame_; }
    const std::shared_ptr<host::View>& greyView() const { return greyView_; }
    const std::shared_ptr<host::Toolbar>& titleToolbar() const { return titleToolbar_; }
    const std::vector<std::shared_ptr<OrviUIButton>>& buttons() const { return buttons_; }
    const std::string& title() const { return title_; }

private:
    void prepareSheet();
    void positionOfOrvisheet();
    void applyTitleBarColour();

    std::weak_ptr<OrviSheetDelegate> delegate_;
    bool shouldAnimate_ = false;
    float sheetHeight_ = 0;
    host::Rect originalFrame_;
    host::Rect animationFrame_;
    std::shared_ptr<host::View> greyView_;
    std::weak_ptr<host::View> contentView_;
    std::shared_ptr<host::Toolbar> titleToolbar_;
    std::string title_;
    std::vector<std::shared_ptr<OrviUIButton>> buttons_;
    host::Rect viewFrame_;
    bool onScreen_ = false;
    // Tells a hide animation's end from a later presentation's.
    std::uint64_t presentation_ = 0;
};

}  // namespace brisel
