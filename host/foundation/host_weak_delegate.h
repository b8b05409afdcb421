#pragma once

#include <memory>
#include <utility>

// A weak delegate: the object that owns this does not keep its delegate
// alive, and sees an empty delegate once the delegate's owner let it go.

namespace host {

template <typename T>
class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(const std::shared_ptr<T>& target)
        : target_(target) {}  // NOLINT: implicit by design

    WeakDelegate& operator=(const std::shared_ptr<T>& target) {
        target_ = target;
        return *this;
    }
    void reset() { target_.reset(); }

    // The delegate, or null when none was set or it has died.
    std::shared_ptr<T> lock() const { return target_.lock(); }
    bool empty() const { return target_.expired(); }
    explicit operator bool() const { return !empty(); }

    // Calls `method` on the delegate when it is alive; false when it was not.
    template <typename Method, typename... Args>
    bool call(Method method, Args&&... args) const {
        if (auto target = target_.lock()) {
            ((*target).*method)(std::forward<Args>(args)...);
            return true;
        }
        return false;
    }

private:
    std::weak_ptr<T> target_;
};

}  // namespace host
