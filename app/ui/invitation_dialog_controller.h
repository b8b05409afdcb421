#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/sync/invitation_dialog_font.h"
#include "host/controller/host_view_controller.h"
#include "host/foundation/host_user_info.h"
#include "host/foundation/host_weak_delegate.h"
#include "host/gesture/host_gesture_recognizer.h"
#include "host/text/host_attributed_string.h"
#include "host/ui/host_scroll_view.h"
#include "host/view/host_view.h"

// The invitation dialogs: a white rounded card in the middle of the dimmed
// window, with a title, text, rows with icons and buttons, an optional close
// cross and optionally several pages over a page indicator. The dialog
// screen is an InvitationDialogController; a builder derived from
// BaseInvitationDialogUIBuilder lays out its card and fills it. The
// downloads screens' dialog factory picks the builder by dialog type, and
// their presentation manager shows and dismisses the dialog over the top
// screen; both reach this toolkit through InvitationDialogServices.
namespace host {
class Button;
class Control;
class PageControl;
class TapGestureRecognizer;
}  // namespace host

namespace brisel {

class InvitationDialogController;

class InvitationDialogControllerDelegate {
public:
    virtual ~InvitationDialogControllerDelegate() = default;
    // A control of the dialog was pressed: the dialog, a copy of its
    // information dictionary and the control's tag.
    virtual void invitationDialogControllerWithInfoDictionaryClickedButtonAtIndex(
        InvitationDialogController&, host::UserInfo& /*info*/, std::int64_t /*tag*/) {}
};

// The card: a rounded view holding the dialog's scroll view. The paged
// content view of the downloads screens adds a page control.
class InvitationDialogContentView : public host::View {
public:
    // Keeps its place when its superview resizes, clips to its bounds and
    // makes its scroll view (the delegate is the scroll view's delegate).
    InvitationDialogContentView(const host::Rect& frame,
                                const std::shared_ptr<host::ScrollViewDelegate>& delegate);

    host::ScrollView& scrollView() const { return *scrollView_; }
    const std::shared_ptr<host::ScrollView>& scrollViewRef() const { return scrollView_; }
    host::WeakDelegate<host::ScrollViewDelegate>& delegate() { return delegate_; }
    // The page indicator of a paged card; null for a single card.
    virtual host::PageControl* pageControl() const { return nullptr; }

    void buildUI() { buildScrolView(); }

private:
    void buildScrolView();

    std::shared_ptr<host::ScrollView> scrollView_;
    host::WeakDelegate<host::ScrollViewDelegate> delegate_;
};

// What the dialogs need of the downloads screens: the presentation manager
// (shows a dialog over the top screen, dismisses it, answers whether one is
// up) and the paged content view. The downloads screens register them; until
// then a dialog cannot be shown and a paged builder gets a single card.
class InvitationDialogPresenting {
public:
    virtual ~InvitationDialogPresenting() = default;
    virtual void schedulePresentDialogController(
        const std::shared_ptr<InvitationDialogController>& controller,
        std::function<void()> completion) = 0;
    virtual void dismissDialogControllerWithCompletion(std::function<void()> completion) = 0;
    virtual bool isDialogOnScreen() const = 0;
};

struct InvitationDialogServices {
    InvitationDialogPresenting* presentationManager = nullptr;  // process-wide, never freed
    std::function<std::shared_ptr<InvitationDialogContentView>(
        const host::Rect& frame, InvitationDialogController& controller)>
        makePageView;
};
void SetInvitationDialogServices(InvitationDialogServices services);
const InvitationDialogServices& GetInvitationDialogServices();

// The builder of one kind of dialog. The base lays out the card, its scroll
// view and its pages and adds the close cross; a concrete builder answers the
// sizing, font, page and close questions and fills the card or the pages.
class BaseInvitationDialogUIBuilder {
public:
    static constexpr double kPhoneWidthPt = 280;
    static constexpr double kPadWidthPt = 420;
    static constexpr double kDefaultHeightPt = 440;
    static constexpr double kPhoneHeightLimitPt = 440;
    static constexpr double kPadHeightLimitPt = 580;
    static constexpr double kPageControlHeightPt = 40;
    static constexpr double kCornerRadiusPt = 10;
    static constexpr double kCloseInsetPt = 7;
    static constexpr std::int64_t kCloseButtonTag = 300;
    static constexpr const char* kCloseButtonIdentifier = "closeButton";
    static constexpr const char* kCloseSymbol = "xmark.circle.fill";

    BaseInvitationDialogUIBuilder() = default;
    virtual ~BaseInvitationDialogUIBuilder() = default;
    BaseInvitationDialogUIBuilder(const BaseInvitationDialogUIBuilder&) = delete;
    BaseInvitationDialogUIBuilder& operator=(const BaseInvitationDialogUIBuilder&) = delete;

    // --- what concrete builders override
    // Builds the card (the sequence below); overriders call it first and then
    // add their content. The controller is held by a shared pointer: the
    // card's scroll view and controls reach it through weak references.
    virtual void buildUIForDialogController(InvitationDialogController& controller,
                                            const host::UserInfo& info);
    // 280 by 440, 420 by 440 on a pad.
    virtual host::Size fetchSize() const;
    // The total horizontal and vertical inset of the scroll view in the card.
    virtual host::Size fetchOffset() const { return {0, 0}; }
    virtual InvitationDialogFont fetchFonts() const;
    virtual bool fetchCloseButton() const { return false; }
    // 0: a single card without pages.
    virtual int fetchPageCount() const { return 0; }
    virtual void fetchPage(host::View& /*page*/, int /*index*/) {}
    // Keeps the dictionary, clears the card but for its scroll view (and its
    // page indicator) and adds the close cross again when wanted.
    virtual void updatesWithInfoDict(const host::UserInfo& info);
    // Data without a new look; no builder of the app uses it.
    virtual void updatesWithInfoDicWithoutUI(const host::UserInfo& /*info*/) {}

    // --- tools
    // An icon (centred in (20, y + 10, 40, 30)) and a bold 16 label beside it.
    void addRowWithIconName(const std::string& iconName, const std::string& text, double y,
                            host::View& container) const;
    // The height a text view needs for the text at that width.
    static double textViewHeightForAttributedText(const host::AttributedString& text, double width);
    // A content-sized single card: height + offset, at most 440 points on a
    // phone and 580 on a pad, centred again. Nothing for a paged builder.
    void updateHeight(double height, double offset);
    // The close cross 7 points in from the top right corner of `view`.
    void addCloseButtonForPage(host::View& view);

    // --- the steps of the build, in order
    void buildMainView(InvitationDialogController& controller);
    void builTopView();
    void buildContentView();
    void buildPageView();
    void applySizesForViews();
    void applyBaseSizes();
    void applyAdditionalSizes();
    void addPagesIfNeeded();
    void addPages();
    void addCloseButtonIfNeeded();
    void setSemiTransparentBackground();

    // --- properties
    bool shouldDismissForUserTouch() const { return shouldDismissForUserTouch_; }
    void setShouldDismissForUserTouch(bool dismiss) { shouldDismissForUserTouch_ = dismiss; }
    std::int32_t type() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }
    InvitationDialogController* controller() const { return controller_; }
    void setController(InvitationDialogController* controller) { controller_ = controller; }
    const host::UserInfo& infoDictionary() const { return infoDictionary_; }
    void setInfoDictionary(host::UserInfo info) { infoDictionary_ = std::move(info); }
    const std::shared_ptr<host::Button>& closeButton() const { return closeButton_; }
    void setCloseButton(std::shared_ptr<host::Button> button) { closeButton_ = std::move(button); }

private:
    bool shouldDismissForUserTouch_ = false;
    std::int32_t type_ = 0;
    InvitationDialogController* controller_ = nullptr;  // owns this builder
    host::UserInfo infoDictionary_;
    std::shared_ptr<host::Button> closeButton_;
};

// The dialog screen.
class InvitationDialogController : public host::ViewController,
                                   public host::ScrollViewDelegate,
                                   public host::GestureRecognizerDelegate {
public:
    static constexpr double kEntranceGrowS = 0.2;
    static constexpr double kEntranceSettleS = 0.1;
    static constexpr double kDismissS = 0.4;
    static constexpr double kRotationS = 0.3;
    static constexpr double kHiddenScale = 0.000001;
    static constexpr const char* kHowToViewKey = "showDialogHowToView";
    static constexpr const char* kHowToSaveKey = "showDialogHowToSave";
    // The web site a link label opens: the bundle information value
    // "OrviMakerWebSiteUrl" (nothing is opened without it).
    static constexpr const char* kWebSiteInfoKey = "OrviMakerWebSiteUrl";

    // Tags whose controls report to the delegate and leave the dialog open.
    static bool keepsDialogOpen(std::int64_t tag);
    // The link phrase (localisation key) of a text view's tag; null for none.
    static const char* linkPhraseForTag(std::int64_t tag);

    InvitationDialogController() = default;
    ~InvitationDialogController() override;

    // --- presentation
    // False, and nothing done, while a dialog is on screen (or when no
    // presentation manager is registered).
    bool presentDialogWithAnimation(bool animated, std::function<void()> completion = {});
    void dismissDialogAnimated(bool animated, std::function<void()> completion = {});
    // Straight to the presentation manager, without animation.
    static void dismissDiallogAnimated(bool animated, std::function<void()> completion = {});
    static bool isDialogOnScreen();
    static InvitationDialogPresenting* dialogPresentationManager();

    // --- the card
    // The first content view also brings the tap-outside recogniser.
    void setContentView(std::shared_ptr<InvitationDialogContentView> contentView);
    InvitationDialogContentView* contentView() const { return contentView_.get(); }
    const std::shared_ptr<InvitationDialogContentView>& contentViewRef() const {
        return contentView_;
    }
    host::ScrollView* scrollView() const;
    host::PageControl* pageControl() const;
    host::TapGestureRecognizer* tapGesture() const { return tapGesture_.get(); }

    // --- actions
    // A button, or the view of a tap recogniser; anything else is ignored.
    void clickedButton(host::View* sender);
    void clickedButton(host::GestureRecognizer& sender);
    void tappedTextView(host::GestureRecognizer& gesture);
    void linkLabelTapped(host::View* sender);
    void checkHowToViewDialogShown(host::Control& sender);
    void checkHowToSaveDialogShown(host::Control& sender);
    void onPageControlValueChanged(host::PageControl& control);
    void scrollToPage(int page, bool animated);
    void nextPage();
    void previousPage();
    void tapBehindDetected(host::GestureRecognizer& gesture);
    // On a phone, turns the card to the status bar's orientation.
    void orientationChanged(bool animated = true);

    // --- data
    void updateWithInfoDictionary(const host::UserInfo& info);
    void updateWithInfoDictionaryWithoutUI(const host::UserInfo& info);
    const host::UserInfo& infoDictionary() const { return infoDictionary_; }
    void setInfoDictionary(host::UserInfo info) { infoDictionary_ = std::move(info); }
    BaseInvitationDialogUIBuilder* builder() const { return builder_.get(); }
    void setBuilder(std::unique_ptr<BaseInvitationDialogUIBuilder> builder);
    host::WeakDelegate<InvitationDialogControllerDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<InvitationDialogControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // --- platform callbacks
    void scrollViewDidScroll(host::ScrollView& scrollView) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(host::GestureRecognizer&,
                                                        host::GestureRecognizer&) override {
        return true;
    }
    void viewWillTransitionToSize(host::Size size) override;

    // Shared handles of this controller in the roles it plays.
    std::shared_ptr<InvitationDialogController> selfRef();
    std::shared_ptr<host::ScrollViewDelegate> asScrollViewDelegate();

private:
    void runEntranceAnimation(std::function<void()> completion);
    void reportControl(host::View& sender);
    void toggleStoredCheck(host::Control& sender, const char* key);

    host::UserInfo infoDictionary_;
    std::unique_ptr<BaseInvitationDialogUIBuilder> builder_;
    std::shared_ptr<InvitationDialogContentView> contentView_;
    std::shared_ptr<host::TapGestureRecognizer> tapGesture_;
    host::WeakDelegate<InvitationDialogControllerDelegate> delegate_;
};

}  // namespace brisel
