/*
 * Keeps the process-wide current traits behind one mutex; reads and writes copy the whole value,
 * so no caller holds a reference into it.
 */
#include "host/window/host_trait_collection.h"

#include <mutex>

namespace host {
namespace {

std::mutex gCurrentMutex;
TraitCollection gCurrent;

}  // namespace

TraitCollection TraitCollection::current() {
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    return gCurrent;
}

void TraitCollection::setCurrent(const TraitCollection& traits) {
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    gCurrent = traits;
}

}  // namespace host
