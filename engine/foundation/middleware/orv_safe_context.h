#pragma once
// A drawing context of the chart registry with the lock that guards it and
// the load flags its charts are loaded with. Whoever reads from the context
// or loads into it holds its mutex; the chart manager takes its own lock
// before this mutex, never the other way round, so a reader holding this
// mutex must not call into the manager.

#include <cstdint>

#include "engine/chartregistry/orv_context.h"
#include "engine/platform/thread/orv_mutex.h"

namespace Orvane {

class OrvSafeContext : public OrvContext {
public:
    static constexpr uint32_t kDefaultLoadFlags = 223;

    OrvSafeContext();
    OrvSafeContext(int widthPx, int heightPx);
    ~OrvSafeContext() override;

    OrvMutex& Mutex() { return mMutex; }
    uint32_t LoadFlags() const { return mLoadFlags; }
    void SetLoadFlags(uint32_t flags) { mLoadFlags = flags; }

private:
    OrvMutex mMutex;
    uint32_t mLoadFlags = kDefaultLoadFlags;
};

}  // namespace Orvane
