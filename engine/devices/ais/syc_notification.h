#pragma once
// The system notification list: components register here to hear of
// system-wide changes (such as the system mode).

#include <cstdint>

// A system notification: its kind (never above 9) and two mode bytes.
struct SYC_notification_info_type {
    uint8_t kind;
    uint8_t mode1;
    uint8_t mode2;
};

// Called with the notification record and the registered context.
using SYC_notification_cb_type = void (*)(void* notification, void* context);

// Initialises the list (once per process; registrations survive a second
// power-up).
void syc_pwrp_notification();
// True when the callback is registered (it may have been already).
bool SYC_notification_register(SYC_notification_cb_type callback, void* context);
// Delivers the notification to every registered callback, on this thread.
void SYC_notification_send(SYC_notification_info_type* info);
