#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/controller/host_view_controller.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"

// The one download bar at the bottom of the chart that several downloads
// share: each subscriber registers once and gets a token, the bar shows the
// message and progress of the token that spoke last, and it hides itself
// when its last token leaves. Main thread.
namespace brisel {

inline constexpr const char* kChangeFrameUGCNotification = "changeFrameUGC";

// Told when the user taps the bar's cancel button (the button's tag says
// whose status it was).
class DownloadBarDelegate {
public:
    virtual ~DownloadBarDelegate() = default;
    virtual void downloadBarCancelPressed(std::int64_t /*tag*/) {}
};

// Anything that may hold a token of the bar; the bar writes the token it
// hands out.
class ProgressBarSubscriber {
public:
    virtual ~ProgressBarSubscriber() = default;
    std::int64_t getToken() const { return token_; }

private:
    friend class DownloadBarViewController;
    std::int64_t token_ = 0;
};

class DownloadBarViewController : public host::ViewController {
public:
    static constexpr double kBarHeight = 62;

    DownloadBarViewController();

    // Registers the subscriber once (the same one keeps its token), shows
    // the bar and answers the token (never 0). The subscriber is only
    // compared by address, never reached through the bar's list.
    std::int64_t showProgressBar(ProgressBarSubscriber& subscriber);
    // True when the token was the last one: the bar then hides itself and
    // posts "changeFrameUGC". An unknown token changes nothing (false while
    // others remain, true when none does).
    bool hideProgressBar(std::int64_t token);

    void setProgressValue(float value, std::uint64_t downloaded, std::uint64_t total,
                          std::int64_t token);
    void setProgressValue(float value, const std::string& message, std::int64_t token);
    void setProgressValue(float value, std::int64_t token);
    void setMessage(const std::string& message, std::int64_t token);
    void hideCancelButton(std::int64_t token);
    void resetProgressBar(std::int64_t token);

    bool visible() const { return visible_; }
    std::size_t subscriberCount() const { return tokens_.size(); }
    // What the bar shows: the message and progress of the token that spoke
    // last.
    const std::string& message() const { return label_->text(); }
    float progress() const { return progress_; }
    std::int64_t shownToken() const { return shown_; }
    host::Button& cancelButton() const { return *cancel_; }

    void setDelegate(std::weak_ptr<DownloadBarDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<DownloadBarDelegate> delegate() const { return delegate_.lock(); }
    // The look of the bar inside the route editor's bottom bar.
    void setAppereanceForRouteEditing();
    bool routeEditingAppearance() const { return routeEditing_; }

    void loadView() override;

private:
    struct Slot {
        std::string message;
        float progress = 0;
        bool cancelHidden = false;
    };
    void Show(std::int64_t token);

    std::map<const ProgressBarSubscriber*, std::int64_t> tokens_;
    std::map<std::int64_t, Slot> slots_;
    std::int64_t nextToken_ = 1;
    std::int64_t shown_ = 0;
    bool visible_ = false;
    bool routeEditing_ = false;
    float progress_ = 0;
    std::shared_ptr<host::Label> label_;
    std::shared_ptr<host::Button> cancel_;
    std::shared_ptr<host::ProgressView> progressView_;
    std::weak_ptr<DownloadBarDelegate> delegate_;
};

}  // namespace brisel
