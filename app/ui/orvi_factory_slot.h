#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// One replaceable way to make a neighbour's object: the subsystem that
// builds it installs its maker, tests install a fake, and until then the
// slot makes the least stand-in it was given. Safe from any thread.
namespace brisel {

template <class T>
class FactorySlot {
public:
    using Maker = std::function<std::shared_ptr<T>()>;

    explicit FactorySlot(Maker least) : least_(std::move(least)) {}

    std::shared_ptr<T> make() const {
        Maker maker;
        {
            std::lock_guard lock(mutex_);
            maker = installed_ ? installed_ : least_;
        }
        return maker();
    }
    // An empty maker puts the least stand-in back.
    void install(Maker maker) {
        std::lock_guard lock(mutex_);
        installed_ = std::move(maker);
    }

private:
    mutable std::mutex mutex_;
    Maker least_;
    Maker installed_;
};

// One replaceable process-wide object, made by the least maker on first use.
template <class T>
class SharedSlot {
public:
    explicit SharedSlot(std::function<std::shared_ptr<T>()> least) : least_(std::move(least)) {}

    std::shared_ptr<T> get() {
        std::lock_guard lock(mutex_);
        if (!object_) object_ = least_();
        return object_;
    }
    // Null makes the least object again on the next use.
    void set(std::shared_ptr<T> object) {
        std::lock_guard lock(mutex_);
        object_ = std::move(object);
    }

private:
    std::mutex mutex_;
    std::function<std::shared_ptr<T>()> least_;
    std::shared_ptr<T> object_;
};

}  // namespace brisel
