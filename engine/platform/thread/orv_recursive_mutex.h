#pragma once

#include "engine/platform/thread/utl_pimpl.h"

namespace Orvane {

namespace Detail {
class OrvRecursiveMutexImpl;
}

// A lock that its owner may take again; each Lock is balanced by one Unlock.
class OrvRecursiveMutex : public Velmarsh::UTL::Pimpl<Detail::OrvRecursiveMutexImpl> {
public:
    OrvRecursiveMutex();
    ~OrvRecursiveMutex() override;

    void Lock();
    // One attempt that never waits: the recursive lock underneath has no
    // deadline form, so the milliseconds are accepted and not used.
    bool TryLock(unsigned int milliseconds);
    void Unlock();
};

}  // namespace Orvane
