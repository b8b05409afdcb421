#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/controller/host_view_controller.h"

// The system's sheets for sending things elsewhere: the share sheet, the
// compose sheet of a social service and the mail composer. Linux has none of
// these services, so each sheet keeps what it was given and tells its
// completion what the test (or a later desktop integration) answers through
// finish(). They are presented and dismissed like any other controller;
// screens tell them apart by kind while they are on screen.
namespace host {

class ActivityViewController : public ViewController {
public:
    // completed: the user chose an activity and it ran.
    using Completion = std::function<void(const std::string& activityType, bool completed)>;

    explicit ActivityViewController(std::vector<std::string> activityItems)
        : items_(std::move(activityItems)) {}
    const std::vector<std::string>& activityItems() const { return items_; }
    void setCompletionWithItemsHandler(Completion completion) {
        completion_ = std::move(completion);
    }
    // The user's answer: the completion runs once.
    void finish(const std::string& activityType, bool completed) {
        if (Completion done = std::move(completion_)) done(activityType, completed);
    }

private:
    std::vector<std::string> items_;
    Completion completion_;
};

class SocialComposeViewController : public ViewController {
public:
    enum class Result { Cancelled = 0, Done = 1 };
    using Completion = std::function<void(Result)>;

    explicit SocialComposeViewController(std::string serviceType)
        : serviceType_(std::move(serviceType)) {}
    const std::string& serviceType() const { return serviceType_; }
    // No social service is available on this platform.
    static bool isAvailableForServiceType(const std::string& /*serviceType*/) { return false; }
    bool setInitialText(std::string text) {
        initialText_ = std::move(text);
        return true;
    }
    const std::string& initialText() const { return initialText_; }
    void setCompletionHandler(Completion completion) { completion_ = std::move(completion); }
    void finish(Result result) {
        if (Completion done = std::move(completion_)) done(result);
    }

private:
    std::string serviceType_;
    std::string initialText_;
    Completion completion_;
};

class MailComposeViewController : public ViewController {
public:
    enum class Result { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };
    using Completion = std::function<void(Result)>;

    // No mail account is set up on this platform.
    static bool canSendMail() { return false; }
    void setToRecipients(std::vector<std::string> recipients) {
        recipients_ = std::move(recipients);
    }
    const std::vector<std::string>& toRecipients() const { return recipients_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& subject() const { return subject_; }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        isHTML_ = isHTML;
    }
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return isHTML_; }
    void setMailComposeDelegate(Completion completion) { completion_ = std::move(completion); }
    void finish(Result result) {
        if (Completion done = std::move(completion_)) done(result);
    }

private:
    std::vector<std::string> recipients_;
    std::string subject_;
    std::string body_;
    bool isHTML_ = false;
    Completion completion_;
};

}  // namespace host
