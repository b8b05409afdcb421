/*
 * Gives QuenmarHooks a factory for OrviAuthenticationManager; registering makes no manager, and
 * each run of the hook makes a new one.
 */
#include "engine/account/orvi_account_hooks.h"

#include <memory>

#include "engine/account/orvi_account_services.h"
#include "engine/api/map/quenmar_hooks.h"

void OrviRegisterAccountHooks() {
    QuenmarHooks::setCreationHook<OrviAuthenticationManager>(
        QuenmarHooks::Hook<OrviAuthenticationManager>(
            [] { return std::make_shared<OrviAuthenticationManager>(); }));
}
