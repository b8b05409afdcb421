#pragma once

#include "host/foundation/host_user_info.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The notification centre: named broadcasts with a sender and user
// information. Delivery is synchronous on the posting thread, to the
// matching observers in the order they registered. An observer removed
// during a delivery (by itself or by another observer) is not called after
// its removal; one registered during a delivery hears only later posts.

namespace host {

struct Notification {
    std::string name;
    // The sender's identity (null: none). Never dereferenced here.
    const void* object = nullptr;
    UserInfo userInfo;
};

// Lock order: the centre's mutex only; observers are called without it.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide default centre.
    static NotificationCenter& defaultCenter();

    // Registers `callback` for notifications named `name` (empty: any name)
    // from `object` (null: any sender), under the identity `observer`.
    Token addObserver(const void* observer, std::string name, const void* object,
                      Callback callback);

    // Removes every registration of `observer`.
    void removeObserver(const void* observer);
    // Removes the registrations of `observer` for `name` (empty: any) and
    // `object` (null: any).
    void removeObserver(const void* observer, std::string_view name, const void* object);
    void removeObserver(Token token);

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, UserInfo userInfo = {});
    // Posts from the main queue, later (the way platform-side monitors report).
    void postOnMainQueue(std::string name, const void* object = nullptr, UserInfo userInfo = {});

    std::size_t observerCount() const;

private:
    struct Registration {
        Token token;
        const void* observer;
        std::string name;
        const void* object;
        Callback callback;
        bool removed = false;  // under mutex_
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
    Token nextToken_ = 1;
};

}  // namespace host
