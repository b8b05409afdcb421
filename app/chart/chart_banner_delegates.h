#pragma once
// The chart screen's face towards the banner, dialog and connection-link
// screens (one object that forwards to the chart screen).

#include <cstdint>
#include <memory>
#include <utility>

#include "app/chart/chart_view_controller.h"
#include "app/chart/views/invitation_banner_table_view.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/ui/invitation_dialog_controller.h"
#include "engine/account/orvi_account_services.h"

namespace brisel {

// The chart screen's face towards the banner screens: it passes their
// calls to the one chart screen (it holds it weakly; the chart owns it).
class ChartBannerDelegates : public DFPBannerViewControllerDelegate,
                             public DFPInAppLinkDelegate,
                             public InvitationBannerDelegate,
                             public InvitationDialogControllerDelegate,
                             public OrviMarineConnectionsDeepLinkDelegate {
public:
    explicit ChartBannerDelegates(std::weak_ptr<ChartViewController> chart)
        : chart_(std::move(chart)) {}
    void bannerCloseButtonPressed() override {
        if (const auto c = chart_.lock()) c->bannerCloseButtonPressed();
    }
    void closeBanner() override {
        if (const auto c = chart_.lock()) c->closeBanner();
    }
    void didUpdateTableViewHeight(InvitationBannerTableView& table, double offset) override {
        if (const auto c = chart_.lock()) c->didUpdateTableViewHeight(table, offset);
    }
    void didShownBanner(InvitationBannerTableView& table) override {
        if (const auto c = chart_.lock()) c->didShownBanner(table);
    }
    void didSelectObject(const std::shared_ptr<InvitationObject>& object) override {
        if (const auto c = chart_.lock()) c->didSelectObject(object);
    }
    void invitationDialogControllerWithInfoDictionaryClickedButtonAtIndex(
        InvitationDialogController& dialog, host::UserInfo& info, std::int64_t tag) override {
        if (const auto c = chart_.lock())
            c->invitationDialogControllerClickedButton(dialog, info, tag);
    }
    void fetchConnectionSuccess() override {
        if (const auto c = chart_.lock()) c->fetchConnectionSuccess();
    }
    void fetchConnectionError() override {
        if (const auto c = chart_.lock()) c->fetchConnectionError();
    }

private:
    std::weak_ptr<ChartViewController> chart_;
};

}  // namespace brisel
