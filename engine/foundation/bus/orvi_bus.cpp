/*
 * Creates the process's event bus once, even when threads race for it, and hands out a plain
 * pointer to it.
 */
#include "engine/foundation/bus/orvi_bus.h"

#include <mutex>

#include "engine/foundation/bus/orv_event_bus.h"

namespace {
// Never destroyed: handlers and dispatcher threads may run until exit.
OrviBus* sSharedBus = nullptr;
std::once_flag sSharedBusOnce;
}  // namespace

OrviBus::OrviBus() { init_private(); }

OrviBus::~OrviBus() { delete mBus; }

void OrviBus::init_private() {
    delete mBus;
    // The raw pointer now owns the bus; the destructor or a repeated call deletes it.
    mBus = orv_bus::Detail::MakeOrvEventBus().release();
}

void OrviBus::initialize() {
    std::call_once(sSharedBusOnce, [] { sSharedBus = new OrviBus(); });
}

orv_bus::Detail::OrvEventBus* OrviBus::GetSharedBus() {
    initialize();
    return sSharedBus != nullptr ? sSharedBus->mBus : nullptr;
}
