#pragma once

#include "engine/platform/thread/utl_pimpl.h"

namespace Orvane {

namespace Detail {
class OrvSemaphoreImpl;
}

// A counting semaphore that starts empty. It gives no fairness: a thread
// entering Wait while a unit is available takes it, even if another thread
// was just woken for it. Owners empty it by calling TryWait(0) until false.
class OrvSemaphore : public Velmarsh::UTL::Pimpl<Detail::OrvSemaphoreImpl> {
public:
    OrvSemaphore();
    ~OrvSemaphore() override;

    void Post();
    void Wait();
    // Takes a unit, waiting at most `milliseconds` for one to be posted;
    // false when none came. TryWait(0) never waits.
    bool TryWait(unsigned int milliseconds);
};

}  // namespace Orvane
