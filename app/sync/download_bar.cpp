/*
 * Runs one bar for several downloads by keeping a slot of message, progress and cancel state per
 * token. showProgressBar hands out the token, the setters change that token's slot, and Show
 * copies the slot into the widgets, so the latest caller takes over the bar. Setters given a token
 * without a slot do nothing, which makes late calls after hideProgressBar harmless. Label and
 * button exist from construction, but the progress view only from loadView, so progress_ carries
 * the value until then.
 */
#include "app/sync/download_bar.h"

#include <algorithm>

#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {
namespace {

// The bar's own view lays its message, progress line and cancel button out
// over whatever width the chart gives it.
class DownloadBarView final : public host::View {
public:
    DownloadBarView(const host::Rect& frame, std::shared_ptr<host::Label> label,
                    std::shared_ptr<host::ProgressView> progress,
                    std::shared_ptr<host::Button> cancel)
        : host::View(frame),
          label_(std::move(label)),
          progress_(std::move(progress)),
          cancel_(std::move(cancel)) {
        addSubview(label_);
        addSubview(progress_);
        addSubview(cancel_);
    }
    void layoutSubviews() override {
        const host::Rect b = bounds();
        constexpr double kCancelWidth = 80;
        // The 32 is a 16-point margin on the left plus 16 points between the text and the button's
        // column. At width 320 the label is 208 wide and ends at 224, and the button runs from 232
        // to 312. Below width 112 the difference would be negative, so it is held at 0.
        label_->setFrame(host::Rect(16, 10, std::max(0.0, b.width() - 32 - kCancelWidth), 22));
        progress_->setFrame(host::Rect(16, 40, std::max(0.0, b.width() - 32 - kCancelWidth), 4));
        // Top 9 and height 44 centre the button in the 62-point bar.
        cancel_->setFrame(host::Rect(b.width() - kCancelWidth - 8, 9, kCancelWidth, 44));
    }

private:
    std::shared_ptr<host::Label> label_;
    std::shared_ptr<host::ProgressView> progress_;
    std::shared_ptr<host::Button> cancel_;
};

}  // namespace

DownloadBarViewController::DownloadBarViewController()
    : label_(std::make_shared<host::Label>()), cancel_(std::make_shared<host::Button>()) {
    cancel_->setTitle(std::string("Cancel"), host::ControlStateNormal);
    // The delegate is looked up at each tap, so one set later is still reached and one already
    // gone is skipped. The value passed on is the button's own tag, not the shown token.
    cancel_->addTarget(
        this,
        [this](host::Control& sender, const host::Event*) {
            if (auto d = delegate()) d->downloadBarCancelPressed(sender.tag());
        },
        host::ControlEventTouchUpInside);
}

void DownloadBarViewController::loadView() {
    progressView_ = std::make_shared<host::ProgressView>();
    progressView_->progressTintColor = host::Color::rgba(0.2, 0.6, 1.0);
    progressView_->trackTintColor = host::Color::rgba(1, 1, 1, 0.25);
    // Picks up progress that was set before the view existed.
    progressView_->setProgress(progress_);
    label_->setTextColor(host::Color::rgba(1, 1, 1));
    cancel_->setTitleColor(host::Color::rgba(0.45, 0.75, 1.0), host::ControlStateNormal);
    auto bar = std::make_shared<DownloadBarView>(host::Rect(0, 0, 320, kBarHeight), label_,
                                                 progressView_, cancel_);
    bar->setBackgroundColor(host::Color::rgba(0.12, 0.16, 0.22));
    setView(bar);
}

// The subscriber's address is the key, so it should leave through hideProgressBar before it is
// destroyed; a later subscriber at the same address would be given the old token and slot. One
// that leaves and comes back gets a new number: token 1 hidden, then shown again, may become 2.
std::int64_t DownloadBarViewController::showProgressBar(ProgressBarSubscriber& subscriber) {
    auto found = tokens_.find(&subscriber);
    std::int64_t token;
    if (found != tokens_.end()) {
        token = found->second;
    } else {
        token = nextToken_++;
        tokens_[&subscriber] = token;
        slots_[token] = Slot{};
    }
    subscriber.token_ = token;
    visible_ = true;
    Show(token);
    // The view may be placed after this call: it appears on the main queue.
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    // The weak pointer lets the controller be destroyed before the queue runs; the block then does
    // nothing.
    host::main_queue::post([weak] {
        if (auto self = weak.lock()) self->view()->setHidden(false);
    });
    return token;
}

bool DownloadBarViewController::hideProgressBar(std::int64_t token) {
    // The map is keyed by subscriber, so finding a token means walking it.
    for (auto it = tokens_.begin(); it != tokens_.end(); ++it) {
        if (it->second == token) {
            tokens_.erase(it);
            break;
        }
    }
    slots_.erase(token);
    if (!tokens_.empty()) {
        // Another slot is needed only when the leaving token was on the bar. With tokens 1, 2 and
        // 3 and 2 shown, hiding 1 leaves the bar alone, while hiding 2 shows the first entry of
        // the map, which is ordered by address and not by age.
        if (shown_ == token) Show(tokens_.begin()->second);
        return false;
    }
    shown_ = 0;
    // Posts the notification only on the change from visible to hidden, so a repeated hide of an
    // empty bar answers true without posting again.
    if (visible_) {
        visible_ = false;
        if (isViewLoaded()) view()->setHidden(true);
        host::NotificationCenter::defaultCenter().post(kChangeFrameUGCNotification, nullptr);
    }
    return true;
}

// Copies one slot to the bar and makes it the shown one. The cancel button is set each time
// because another token may have hidden it.
void DownloadBarViewController::Show(std::int64_t token) {
    auto slot = slots_.find(token);
    if (slot == slots_.end()) return;
    shown_ = token;
    label_->setText(slot->second.message);
    progress_ = slot->second.progress;
    if (progressView_) progressView_->setProgress(progress_);
    cancel_->setHidden(slot->second.cancelHidden);
}

// The byte counts are not used; only the fraction and the token go on.
void DownloadBarViewController::setProgressValue(float value, std::uint64_t /*downloaded*/,
                                                 std::uint64_t /*total*/, std::int64_t token) {
    setProgressValue(value, token);
}

// The message goes first, so the bar already carries the new text when the progress changes. Both
// steps end in Show for the same token.
void DownloadBarViewController::setProgressValue(float value, const std::string& message,
                                                 std::int64_t token) {
    setMessage(message, token);
    setProgressValue(value, token);
}

void DownloadBarViewController::setProgressValue(float value, std::int64_t token) {
    auto slot = slots_.find(token);
    if (slot == slots_.end()) return;
    // Keeps the stored fraction within 0 to 1: 1.4 becomes 1 and -0.2 becomes 0.
    slot->second.progress = value < 0 ? 0 : (value > 1 ? 1 : value);
    Show(token);
}

void DownloadBarViewController::setMessage(const std::string& message, std::int64_t token) {
    auto slot = slots_.find(token);
    if (slot == slots_.end()) return;
    slot->second.message = message;
    Show(token);
}

void DownloadBarViewController::hideCancelButton(std::int64_t token) {
    auto slot = slots_.find(token);
    if (slot == slots_.end()) return;
    slot->second.cancelHidden = true;
    Show(token);
}

// Only the progress goes back to 0; the message and a hidden cancel button stay as they were.
void DownloadBarViewController::resetProgressBar(std::int64_t token) {
    auto slot = slots_.find(token);
    if (slot == slots_.end()) return;
    slot->second.progress = 0;
    Show(token);
}

void DownloadBarViewController::setAppereanceForRouteEditing() {
    routeEditing_ = true;
    if (isViewLoaded()) view()->setBackgroundColor(host::Color::rgba(1, 1, 1));
}

}  // namespace brisel
