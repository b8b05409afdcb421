#pragma once
// The process-wide slot of a download class's private part: the download
// library (and a test's fake) puts a factory in, each object made later
// takes a copy. Set and read from any thread.

#include <mutex>
#include <utility>

namespace Orvane {

template <typename Factory>
class OrvFactorySlot {
public:
    void Set(Factory factory) {
        std::lock_guard lock(mMutex);
        mFactory = std::move(factory);
    }
    Factory Get() const {
        std::lock_guard lock(mMutex);
        return mFactory;
    }
    // What the factory in the slot makes of `args`; an empty pointer when
    // none is set (the caller then makes its plain part).
    template <typename... Args>
    auto Make(Args&&... args) const
        -> decltype(std::declval<Factory>()(std::forward<Args>(args)...)) {
        const Factory factory = Get();
        if (!factory) return {};
        return factory(std::forward<Args>(args)...);
    }

private:
    mutable std::mutex mMutex;
    Factory mFactory;
};

}  // namespace Orvane
