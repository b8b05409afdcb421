/*
 * Keeps the registrations in one vector, in order of arrival, behind one mutex. A post copies the
 * matching entries under the lock and calls them after releasing it, so callbacks may use the
 * centre again. Removal both erases an entry and flags it, because a post that already copied the
 * entry can learn of the removal only from the flag. Posting on the main queue defers the same
 * post as a task.
 */
#include "host/foundation/host_notification_center.h"

#include "host/runloop/host_main_queue.h"

#include <algorithm>

namespace host {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: threads may still post while the process exits.
    static NotificationCenter* const center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* observer, std::string name,
                                                          const void* object, Callback callback) {
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    registration->name = std::move(name);
    registration->object = object;
    registration->callback = std::move(callback);
    std::lock_guard lock(mutex_);
    // Numbered under the same lock as the insertion, so tokens rise in delivery order.
    registration->token = nextToken_++;
    registrations_.push_back(registration);
    return registration->token;
}

void NotificationCenter::removeObserver(const void* observer) {
    removeObserver(observer, {}, nullptr);
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name,
                                        const void* object) {
    std::vector<std::shared_ptr<Registration>> removed;
    std::lock_guard lock(mutex_);
    const auto matches = [&](const std::shared_ptr<Registration>& registration) {
        return registration->observer == observer && (name.empty() || registration->name == name) &&
               (object == nullptr || registration->object == object);
    };
    for (const auto& registration : registrations_) {
        if (matches(registration)) {
            // Must come before the erase below, which drops the vector's reference to the entry.
            registration->removed = true;
            removed.push_back(registration);
        }
    }
    std::erase_if(registrations_, matches);
    // `removed` lets go of the callbacks after the lock is released (declared
    // before the guard); a delivery in progress may still hold them.
}

void NotificationCenter::removeObserver(Token token) {
    // Outlives the guard, so the callback's captures are destroyed with the mutex free; a
    // destructor among them that called the centre would otherwise lock it twice.
    std::shared_ptr<Registration> removed;
    std::lock_guard lock(mutex_);
    const auto it =
        std::find_if(registrations_.begin(), registrations_.end(),
                     [&](const auto& registration) { return registration->token == token; });
    if (it != registrations_.end()) {
        (*it)->removed = true;
        removed = std::move(*it);
        registrations_.erase(it);
    }
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            if ((registration->name.empty() || registration->name == notification.name) &&
                (registration->object == nullptr || registration->object == notification.object)) {
                // Sharing ownership keeps a callback alive while it runs, even when it removes its
                // own registration.
                targets.push_back(registration);
            }
        }
    }
    for (const auto& registration : targets) {
        {
            // Checked anew before each call, since an earlier callback may have removed this
            // target.
            std::lock_guard lock(mutex_);
            if (registration->removed) {
                continue;
            }
        }
        registration->callback(notification);
    }
}

void NotificationCenter::post(std::string name, const void* object, UserInfo userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::postOnMainQueue(std::string name, const void* object, UserInfo userInfo) {
    // The task owns the notification but holds the centre and the sender only by address, so the
    // centre must still exist when it runs. Observers are matched then, not at the time of this
    // call.
    main_queue::post(
        [this, notification = Notification{std::move(name), object, std::move(userInfo)}] {
            post(notification);
        });
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return registrations_.size();
}

}  // namespace host
