/*
 * Keeps in-app messages in one process-wide list behind static calls. Each call on the list takes
 * the same mutex first, and messages are matched by messageID with a linear scan. messages()
 * returns a copy, so callers can walk it without the lock.
 */
#include "app/social/inbox.h"

namespace brisel {
namespace {

std::mutex& InboxMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<InboxMessage>& Messages() {
    static std::vector<InboxMessage> messages;
    return messages;
}

}  // namespace

// Without a "bannerID" entry the id stays empty, and messages made that way match one another in
// the scans below.
InboxMessage InboxMessage::createMessage(const std::map<std::string, std::string>& bannerInfo) {
    InboxMessage message;
    const auto id = bannerInfo.find("bannerID");
    if (id != bannerInfo.end()) message.messageID = id->second;
    message.info = bannerInfo;
    return message;
}

bool Inbox::isPresentMessage(const InboxMessage& message) {
    std::lock_guard lock(InboxMutex());
    for (const auto& held : Messages()) {
        if (held.messageID == message.messageID) return true;
    }
    return false;
}

void Inbox::markMessage(const InboxMessage& message, bool remind) {
    std::lock_guard lock(InboxMutex());
    for (auto& held : Messages()) {
        if (held.messageID == message.messageID) held.remind = remind;
    }
}

// Appends without looking for the same id. If an id is held twice, markMessage marks both, since
// its loop does not stop at the first match.
void Inbox::addToInbox(const InboxMessage& message) {
    std::lock_guard lock(InboxMutex());
    Messages().push_back(message);
}

std::vector<InboxMessage> Inbox::messages() {
    std::lock_guard lock(InboxMutex());
    return Messages();
}

void Inbox::ResetForTests() {
    std::lock_guard lock(InboxMutex());
    Messages().clear();
}

}  // namespace brisel
