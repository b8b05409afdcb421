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

private:
    mutable std::mutex mMutex;
    Factory mFactory;
};

}  // namespace Orvane
