#pragma once
// The system notification list: components register here to hear of
// system-wide changes (such as the system mode).

#include <cstdint>

// Called with the notification record and the registered context.
using SYC_notification_cb_type = void (*)(void* notification, void* context);

// Initialises the list (once per process; registrations survive a second
// power-up).
void syc_pwrp_notification();
// True when the callback is registered (it may have been already).
bool SYC_notification_register(SYC_notification_cb_type callback, void* context);
