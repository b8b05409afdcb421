#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The inbox of in-app messages as the chart screen uses it: a message made
// from a banner's information, whether the inbox holds it, its remind-later
// mark. The least inbox keeps its messages for the process; the messaging
// screens complete it with their stored inbox. Any thread.
namespace brisel {

struct InboxMessage {
    // The message's identity: the banner's "bannerID".
    std::string messageID;
    std::map<std::string, std::string> info;
    bool remind = false;

    static InboxMessage createMessage(const std::map<std::string, std::string>& bannerInfo);
};

class Inbox {
public:
    static bool isPresentMessage(const InboxMessage& message);
    static void markMessage(const InboxMessage& message, bool remind);
    static void addToInbox(const InboxMessage& message);
    static std::vector<InboxMessage> messages();
    static void ResetForTests();
};

}  // namespace brisel
