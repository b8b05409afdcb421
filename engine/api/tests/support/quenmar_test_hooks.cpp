/*
 * Returns the process-wide engine state to a fresh start between tests by clearing creation hooks,
 * facade and network settings.
 */
#include "engine/api/tests/support/quenmar_test_hooks.h"

#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/quenmar_internal.h"
#include "engine/net/orv_network_settings.h"

void QuenmarClearHooksForTests() { QuenmarHooks::clear(); }

void QuenmarResetForTests() {
    quenmar_internal::ResetFacade();
    Orvane::OrvNetworkSettings::GetInstance().Reset();
}
