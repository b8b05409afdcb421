#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// An observable property: a value whose observers hear every assignment,
// with the old and the new value, synchronously on the assigning thread and
// in registration order. An observer removed during a notification is not
// called after its removal.

namespace host {

template <typename T>
class Observable {
public:
    using Observer = std::function<void(const T& oldValue, const T& newValue)>;
    using Token = std::uint64_t;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

    // Assigns and tells every observer, also when the value is unchanged.
    void set(T value) {
        T old;
        std::vector<std::shared_ptr<Entry>> observers;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(value_, value);
            observers = observers_;
        }
        notify(observers, old, value);
    }

    // Assigns and tells the observers only when the value changed; true then.
    bool setIfChanged(T value) {
        T old;
        std::vector<std::shared_ptr<Entry>> observers;
        {
            std::lock_guard lock(mutex_);
            if (value_ == value) {
                return false;
            }
            old = std::exchange(value_, value);
            observers = observers_;
        }
        notify(observers, old, value);
        return true;
    }

    Token observe(Observer observer) {
        std::lock_guard lock(mutex_);
        auto entry = std::make_shared<Entry>();
        entry->token = nextToken_++;
        entry->observer = std::move(observer);
        observers_.push_back(entry);
        return entry->token;
    }

    // True when the token was registered.
    bool removeObserver(Token token) {
        std::lock_guard lock(mutex_);
        for (auto it = observers_.begin(); it != observers_.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                observers_.erase(it);
                return true;
            }
        }
        return false;
    }

    std::size_t observerCount() const {
        std::lock_guard lock(mutex_);
        return observers_.size();
    }

private:
    struct Entry {
        Token token = 0;
        Observer observer;
        bool removed = false;  // under mutex_
    };

    void notify(const std::vector<std::shared_ptr<Entry>>& observers, const T& old,
                const T& value) {
        for (const auto& entry : observers) {
            {
                std::lock_guard lock(mutex_);
                if (entry->removed) {
                    continue;
                }
            }
            entry->observer(old, value);
        }
    }

    mutable std::mutex mutex_;
    T value_{};
    std::vector<std::shared_ptr<Entry>> observers_;
    Token nextToken_ = 1;
};

}  // namespace host
