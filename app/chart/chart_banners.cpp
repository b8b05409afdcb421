// The chart screen's message banners and invitation banners: whether any may
// appear, showing and removing them, and companion apps opened from them.

#include <utility>

#include "app/chart/chart_banner_delegates.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/views/banner_object.h"
#include "app/chart/views/invitation_banner_table_view.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/orvi_url_scheme.h"
#include "app/shell/small_shared_views.h"
#include "app/shell/tutorial_overlay.h"
#include "app/social/inbox.h"
#include "app/sync/invitation_dialog_creator.h"
#include "app/sync/tiles_manager.h"
#include "app/sync/update_map_message.h"
#include "app/ui/invitation_dialog_controller.h"
#include "design/lumetta_palettes.h"
#include "engine/account/orvi_account_services.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/services/host_store_page.h"

namespace brisel {

namespace {

using chart_internal::StatusSet;

// Shows two kinds of banner over the chart: a message banner placed in a slot of the parent
// container, and an invitation table added to the chart's own view. A message is refused while the
// table is up, and the table slides in once a message on screen has been dismissed. Hiding the
// table starts the message timer again. Events from the banners and the update dialog come back
// through one forwarding object, bannerDelegates_, made on first use. The invitation work runs in
// main-queue blocks that hold the chart weakly, so state is checked again when they run.
constexpr const char* kHideInvitationBanner = "hideInvitationBanner";
// Key of the pending run-loop perform that didShownBanner cancels; it must match the key the
// perform was scheduled with, or the cancel finds nothing.
constexpr const char* kHideBannerOnTap = "hideBannerOnTap";
constexpr double kInvitationSlideS = 0.3;
constexpr double kPadInvitationWidthPt = 500;
// Added to the distance the table starts above the screen when it has a show-more row.
constexpr double kShowMoreExtraPt = 40;
constexpr double kPadBannerY = 30;
constexpr double kPadBannerInsetPt = 100;

// Goes by the device's idiom, not by the view's width, so the layout choice stays the same through
// a rotation.
bool OnPadDevice() {
    return host::Device::Current().Profile().idiom == host::UserInterfaceIdiom::kPad;
}

}  // namespace

// weakSelf_ must be set before the first call: the forwarder copies it once, and an empty copy
// would drop each event for good. The forwarder holds the chart weakly, so keeping it in a member
// makes no ownership cycle.
std::shared_ptr<ChartBannerDelegates> ChartViewController::BannerDelegates() {
    if (!bannerDelegates_) bannerDelegates_ = std::make_shared<ChartBannerDelegates>(weakSelf_);
    return bannerDelegates_;
}

// Null when the chart has no parent or its parent is of another type, so callers check the result
// before use.
OrviMainViewContainer* ChartViewController::BannerContainer() const {
    host::ViewController* parent = this->parent();
    return dynamic_cast<OrviMainViewContainer*>(parent);
}

// Looks in the bottom slot first, then in the floating one. The cast filters out other
// controllers, such as a sonar graph in the bottom slot, which do not count as a banner.
std::shared_ptr<DFPBannerViewController> ChartViewController::BannerController() const {
    OrviMainViewContainer* container = BannerContainer();
    if (container == nullptr) return nullptr;
    if (auto bottom = std::dynamic_pointer_cast<DFPBannerViewController>(
            container->bottomBarViewController())) {
        return bottom;
    }
    return std::dynamic_pointer_cast<DFPBannerViewController>(container->floatingViewController());
}

// Read from the container each time, so there is no flag to keep in step when a banner is
// dismissed.
bool ChartViewController::isDFPBannerOnScreen() const { return BannerController() != nullptr; }

// Returns true when the banner was shown or joined to the banner controller already on screen,
// false when something else has the place. The caller keeps the banner in the false case, as
// nothing is queued here.
bool ChartViewController::presentBanner(const std::shared_ptr<BannerObject>& banner) {
    OrviMainViewContainer* container = BannerContainer();
    if (!banner || container == nullptr) return false;
    const bool pad = OnPadDevice();
    if (pad) {
        // An open floating slot is never replaced: a banner controller there takes the new object
        // as well, and anything else makes the call fail.
        if (container->isFloatingContainerViewOpen()) {
            const auto shown = std::dynamic_pointer_cast<DFPBannerViewController>(
                container->floatingViewController());
            if (!shown) return false;
            shown->addBannerObject(banner);
            return true;
        }
    } else {
        // A phone needs regular height for a bottom banner, so a compact-height layout such as
        // landscape refuses it.
        if (traitCollection().verticalSizeClass != host::SizeClass::Regular) return false;
        if (container->isBottomContainerViewOpen()) {
            const auto shown = std::dynamic_pointer_cast<DFPBannerViewController>(
                container->bottomBarViewController());
            if (!shown) return false;
            shown->addBannerObject(banner);
            return true;
        }
    }
    // Reached when the slot is free. These modes use the same screen space; joining an existing
    // banner above skips this test because that banner already has its place.
    if (isInvitationBannerOnScreen() || StatusSet(kStatusDownloadSquare) ||
        StatusSet(kStatusMapOptions) || StatusSet(kStatusQuickInfo) ||
        StatusSet(kStatusObjectInfo) || StatusSet(kStatusMarkerInfo)) {
        return false;
    }
    // Route editing blocks the bottom banner of a phone but not the floating one of a pad.
    if (!pad && StatusSet(kStatusRouteEditing)) return false;
    if (!bannerDelegates_) bannerDelegates_ = std::make_shared<ChartBannerDelegates>(weakSelf_);
    auto controller = std::make_shared<DFPBannerViewController>(banner);
    // Both delegates are set before presenting, so a tap or link result cannot arrive at a
    // controller without a receiver.
    controller->setDelegate(bannerDelegates_);
    controller->setInappLinkdelegate(bannerDelegates_);
    if (pad) {
        // The two points lie on one height, the first at the chart frame's width and the second
        // 100 points to its left. For a width of 1024 they are (1024, 30) and (924, 30).
        const double W = container->getChartContainerFrame().width();
        container->presentFloatingController(controller, {W, kPadBannerY},
                                             {W - kPadBannerInsetPt, kPadBannerY}, true);
    } else {
        container->presentBottomController(controller, true);
    }
    return true;
}

// Takes down the message banner and empties the banner cache. The cache is emptied in the
// dismissal's completion, or at once when no banner is found, so it is emptied on each path.
void ChartViewController::dismissBannerAnimated(bool animated) {
    OrviMainViewContainer* container = BannerContainer();
    // The completion may run after the chart has gone, so it holds the manager weakly and then
    // does nothing.
    const std::weak_ptr<BannerManager> manager = bannerMgr_;
    auto emptyCache = [manager] {
        if (const auto m = manager.lock()) m->removeAllBannersFromCache();
    };
    if (container != nullptr) {
        if (auto bottom = std::dynamic_pointer_cast<DFPBannerViewController>(
                container->bottomBarViewController())) {
            // Detached before the dismissal starts, so a tap during the animation no longer
            // reaches the chart.
            bottom->setDelegate({});
            bottom->setInappLinkdelegate({});
            container->dismissBottomControllerAnimated(animated, emptyCache);
            return;
        }
        if (auto floating = std::dynamic_pointer_cast<DFPBannerViewController>(
                container->floatingViewController())) {
            floating->setDelegate({});
            floating->setInappLinkdelegate({});
            container->dismissFloatingControllerAnimated(animated, emptyCache);
            return;
        }
    }
    emptyCache();
}

// Unlike dismissBannerAnimated, this leaves the cache alone. The completion is used on each path:
// passed to the container's dismissal when a banner is up, or called here after the timer is
// stopped when none is.
void ChartViewController::dismissBannerAndStopTimerWithCompletion(
    std::function<void()> completion) {
    OrviMainViewContainer* container = BannerContainer();
    if (container != nullptr) {
        if (auto bottom = std::dynamic_pointer_cast<DFPBannerViewController>(
                container->bottomBarViewController())) {
            // Must come before the dismissal, because it reads the banner object from the
            // controller still in the bottom slot.
            manageAutoCloseBanner();
            bottom->setDelegate({});
            bottom->setInappLinkdelegate({});
            container->dismissBottomControllerAnimated(true, std::move(completion));
            container->setBottomUnsafeAreaBackgroundColor(host::Color::clearColor(),
                                                          StripEffect::None);
            return;
        }
        if (auto floating = std::dynamic_pointer_cast<DFPBannerViewController>(
                container->floatingViewController())) {
            floating->setDelegate({});
            floating->setInappLinkdelegate({});
            container->dismissFloatingControllerAnimated(true, std::move(completion));
            return;
        }
    }
    if (bannerMgr_) bannerMgr_->stopTimer();
    if (completion) completion();
}

// Phone only, as the bottom slot is what a rotation to compact height takes away. A banner with a
// countdown is first moved to the inbox, so its message is kept.
void ChartViewController::dismissBannerForRotation() {
    OrviMainViewContainer* container = BannerContainer();
    if (OnPadDevice() || container == nullptr) return;
    if (std::dynamic_pointer_cast<DFPBannerViewController>(container->bottomBarViewController())) {
        manageAutoCloseBanner();
        container->dismissBottomControllerAnimated(true);
    }
}

// The user's own close. The local shared pointer keeps the controller alive after the container
// lets go of it, which lets the banner object be read below the dismissal.
void ChartViewController::closeBanner() {
    OrviMainViewContainer* container = BannerContainer();
    const auto controller = BannerController();
    if (container == nullptr || !controller) return;
    if (container->bottomBarViewController() == controller) {
        container->dismissBottomControllerAnimated(true);
        container->setBottomUnsafeAreaBackgroundColor(host::Color::clearColor(), StripEffect::None);
    } else {
        container->dismissFloatingControllerAnimated(true);
    }
    controller->setDelegate({});
    controller->setInappLinkdelegate({});
    const auto banner = controller->getBannerObject();
    if (!banner) return;
    const InboxMessage message = InboxMessage::createMessage(*banner->dfpBannerInfo());
    // A message already in the inbox is marked rather than added, so closing the same banner twice
    // leaves one entry.
    if (Inbox::isPresentMessage(message)) {
        Inbox::markMessage(message, false);
    } else {
        Inbox::addToInbox(message);
    }
}

// Moves a self-closing banner from the cache to the inbox before it is taken down. Banners without
// a countdown of at least 1 are left in the cache and can be shown again.
void ChartViewController::manageAutoCloseBanner() {
    OrviMainViewContainer* container = BannerContainer();
    if (OnPadDevice() || container == nullptr) return;
    const auto bottom =
        std::dynamic_pointer_cast<DFPBannerViewController>(container->bottomBarViewController());
    const auto banner = bottom ? bottom->getBannerObject() : nullptr;
    if (!banner) return;
    // A countdown that is not a number counts as none.
    int countdown = 0;
    // stoi reads leading digits and throws on text without any or on a number too large. So "15"
    // and "15s" give 15, while "" and "soon" end as 0 and the banner is left alone.
    try {
        countdown = std::stoi(banner->infoValue("autoclosecountdown"));
    } catch (...) {
        countdown = 0;
    }
    if (countdown < 1) return;
    if (bannerMgr_) bannerMgr_->removeBannerFromCache(banner);
    Inbox::addToInbox(InboxMessage::createMessage(*banner->dfpBannerInfo()));
}

// The stricter gate, used for invitations: the map must belong to this chart, with no modal page,
// no route, no dialog and none of the modes below. presentBanner has its own shorter list.
bool ChartViewController::shouldShowBanners() {
    if (!isMapViewOwner()) return false;
    OrviMainViewContainer* container = BannerContainer();
    if (container != nullptr && container->presentedViewController()) return false;
    if (route_ && route_->currentRoute()) return false;
    // On a pad the navigation console does not block. On a phone it does so while it is both
    // attached to a view and not hidden.
    if (!OnPadDevice() && route_) {
        const auto console = route_->routeNavigationConsole();
        if (console && !console->isHidden() && console->superview() != nullptr) return false;
    }
    const InvitationDialogPresenting* dialogs = GetInvitationDialogServices().presentationManager;
    if (dialogs != nullptr && dialogs->isDialogOnScreen()) return false;
    // The download square itself, whatever the status bits say.
    if (squareView_) return false;
    // Each bit is tested alone, so a single active mode is enough to refuse.
    for (const StatusMask bit :
         {kStatusPlayBack, kStatusMapOptions, kStatusUGCMove, kStatusTide, kStatusCurrent,
          kStatusRouteEditing, kStatusWind, StatusMask{0x8000000}, kStatusQuickInfo,
          kStatusObjectInfo, kStatusMarkerInfo}) {
        if (StatusSet(bit)) return false;
    }
    return true;
}

bool ChartViewController::showBannerInvitationWithObjects(
    const std::vector<std::shared_ptr<InvitationObject>>& objects) {
    // Tested now, on the caller's side, while the work below is posted. A true result therefore
    // means the banner was accepted, not that it is already visible.
    if (!shouldShowBanners()) return false;
    // At most two objects are shown. With three, the first two go into the table, showMore is true
    // and 40 points are added for its row.
    const std::size_t n = objects.size();
    std::vector<std::shared_ptr<InvitationObject>> shown(
        objects.begin(), objects.begin() + std::min<std::size_t>(n, 2));
    const bool showMore = n > 2;
    const double extra = showMore ? kShowMoreExtraPt : 0;
    // The first object's height stands for all of them. The test on n keeps front() from being
    // called on an empty list.
    const double h = n > 0 ? objects.front()->getHeightForCell() : 0;
    const std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::post([weak, shown, showMore, extra, h, n] {
        const auto self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        // Drops a pending delayed hide left from an earlier banner, which would otherwise take
        // this one down early.
        host::RunLoop::main().cancelPerforms(self.get(), kHideInvitationBanner, {});
        if (!self->invitationBanner_) {
            self->invitationBanner_ = std::make_shared<InvitationBannerTableView>();
        }
        if (!self->bannerDelegates_) {
            self->bannerDelegates_ = std::make_shared<ChartBannerDelegates>(weak);
        }
        auto& banner = *self->invitationBanner_;
        const double width = self->view()->bounds().width();
        const bool pad = OnPadDevice();
        // On a pad the table is 500 points wide and centred: a view 1024 wide gives x = 262.
        const double x = pad ? (width - kPadInvitationWidthPt) / 2 : 0;
        const double w = pad ? kPadInvitationWidthPt : width;
        // Starts above the top edge with no height, ready to slide down. Three objects of 60
        // points with the show-more row give y = -(3 * 60) - 40 = -220.
        banner.setFrame(host::Rect(x, -(static_cast<double>(n) * h) - extra, w, 0));
        banner.setDelegate(self->bannerDelegates_);
        banner.setShowMore(showMore);
        // The table is reused between invitations, so the old rows must go before the new ones are
        // set.
        banner.clearObjects();
        banner.setObjects(shown);
        self->view()->addSubview(self->invitationBanner_);
        // The download's running bar stays visible over the banner.
        if (const auto& progress = self->infiniteProgressView_;
            progress && progress->superview() == self->view().get()) {
            self->view()->bringSubviewToFront(progress.get());
        }
        if (OrviMainViewContainer* container = self->BannerContainer(); container && !pad) {
            container->setTopUnsafeAreaBackgroundColorForIPhone(
                lumetta::CommonPalette::secondary_background(), StripEffect::None);
        }
        self->didShownBanner(banner);
        // The slide waits for a message banner to leave; with none on screen the completion runs
        // at once. Either way the chart is looked up again, since it may have gone in the
        // meantime.
        self->dismissBannerAndStopTimerWithCompletion([weak] {
            const auto chart = weak.lock();
            if (!chart || !chart->invitationBanner_) return;
            auto table = chart->invitationBanner_;
            // Measured after the objects are set, so it is the real height of the rows; the same
            // value sizes the frame and moves the map buttons.
            const double height = table->contentHeight();
            host::ViewAnimationOptions options;
            options.durationS = kInvitationSlideS;
            host::View::animate(options, [table, height] {
                host::Rect f = table->frame();
                f.origin.y = 0;
                f.size.height = height;
                table->setFrame(f);
            });
            // The map buttons step down below the banner at once.
            if (!OnPadDevice()) chart->addTopMargin(height, false);
        });
    });
    return true;
}

bool ChartViewController::isInvitationBannerOnScreen() const {
    return invitationBanner_ && invitationBanner_->superview() != nullptr;
}

// Looks at the first object alone, so a map update further down the list does not count.
bool ChartViewController::isMapUpdateBannerVisible() const {
    return invitationBanner_ && !invitationBanner_->objects().empty() &&
           std::dynamic_pointer_cast<UpdateMapMessage>(invitationBanner_->objects().front()) !=
               nullptr;
}

// Posted, so the caller's own work on the table can finish first. A second call before the block
// runs is harmless, as its block finds the table already off screen and returns.
void ChartViewController::hideInvitationBanner() {
    const std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::post([weak] {
        const auto self = weak.lock();
        if (!self || !self->isInvitationBannerOnScreen()) return;
        // Read before clearObjects, because the answer comes from the first object in the table.
        const bool mapUpdate = self->isMapUpdateBannerVisible();
        self->invitationBanner_->clearLastRemovedObject();
        self->invitationBanner_->clearObjects();
        self->invitationBanner_->removeFromSuperview();
        self->resetTopMarginAnimated(true);
        if (self->bannerMgr_) self->bannerMgr_->startTimer();
        TilesManager& tiles = DefaultTilesManager();
        // Three things must hold: the table showed a map update, the user did not open it
        // (didSelectObject sets the flag) and the tiles manager still waits for an answer.
        if (mapUpdate && !self->shouldPresentMapUpdatesMessage_ &&
            tiles.actionInProgress() == TilesManager::kActionWaitingForUpdateAnswer) {
            // Closing the invitation without opening it answers the waiting
            // update: not now.
            tiles.shouldPerformMapUpdate(false);
        }
        // Reset on each hide, so opening one update does not count for the next invitation.
        self->shouldPresentMapUpdatesMessage_ = false;
        if (OrviMainViewContainer* container = self->BannerContainer()) {
            container->setTopUnsafeAreaBackgroundColorForIPhone(host::Color::clearColor(),
                                                                StripEffect::LightBlur);
        }
        self->checkAndDismissTutorialWithType(kTutorialOverlayTapBanner);
    });
}

void ChartViewController::hideBannerOnTap() {
    if (isInvitationBannerOnScreen()) hideInvitationBanner();
}

// Keeps the map buttons below the table as its rows go. When the last row has gone the margin is
// reset and the table is hidden.
void ChartViewController::didUpdateTableViewHeight(InvitationBannerTableView& table,
                                                   double offset) {
    if (!OnPadDevice()) addTopMargin(offset, false);
    if (table.visibleCells() == 0) {
        resetTopMarginAnimated(false);
        hideInvitationBanner();
    }
    // The tutorial points at the table, so it is bound again after the height has changed. The
    // hide above is only posted, so the table is still in place here.
    if (TutorialOverlayPresentation::sharedInstance().isActiveWithType(kTutorialOverlayTapBanner) &&
        invitationBanner_) {
        showTutorialMapDetailsBindView(invitationBanner_);
    }
}

// A freshly shown banner must not be removed by a tap-hide still pending from before.
void ChartViewController::didShownBanner(InvitationBannerTableView&) {
    host::RunLoop::main().cancelPerforms(this, kHideBannerOnTap, {});
}

// Map updates alone open a dialog; other invitation objects are ignored here. The dialog's button
// clicks return through the same forwarder.
void ChartViewController::didSelectObject(const std::shared_ptr<InvitationObject>& object) {
    const auto update = std::dynamic_pointer_cast<UpdateMapMessage>(object);
    if (!update) return;
    host::UserInfo info = update->udpateMapsValuesDictionary();
    info.set("dialogTypeKey", std::string("DIALOG_TYPE_UPDATES_AVAILABLE"));
    if (!bannerDelegates_) bannerDelegates_ = std::make_shared<ChartBannerDelegates>(weakSelf_);
    if (const auto dialog = InvitationDialogCreator::dialogWithType(0, bannerDelegates_, info)) {
        dialog->presentDialogWithAnimation(true);
    }
    // Tells hideInvitationBanner that the user went on to the dialog, so hiding the table does not
    // answer the update with no.
    shouldPresentMapUpdatesMessage_ = true;
}

// Opens the companion app where it can be opened, otherwise its store page. The store is not tried
// when the app can be opened but no URL comes back, and nothing happens when the parameters have
// no item identifier.
void ChartViewController::openAppWithParameters(const OrvaneApplicationParameters& app) {
    if (OrviURLScheme::canOpenApp(app)) {
        // The companion app's own contract: it skips its disclaimer when we
        // open it.
        if (const auto url = OrviURLScheme::getOpeningUrlWithApp(app, "skipDisclaimer=YES")) {
            host::Application::Shared().OpenURL(*url);
        }
        return;
    }
    const auto parameters = OrviURLScheme::SKStoreProductParametersWithApp(app);
    const auto id = parameters.find(kSKStoreProductParameterITunesItemIdentifier);
    if (id != parameters.end()) host::StorePage::Shared().PresentProduct(id->second);
}

}  // namespace brisel
