/*
 * Posts the delegate's notice with a copied weak pointer, so a waiting notice needs neither the
 * manager nor the delegate alive.
 */
#include "engine/devices/orvi_devices_services.h"
#include "host/runloop/host_main_queue.h"

void OrviLiveFathomweavesManager::TellRemoveDataDidEnd() const {
    host::main_queue::post([weak = delegate_] {
        if (const auto delegate = weak.lock()) delegate->removeDataDidEnd();
    });
}
