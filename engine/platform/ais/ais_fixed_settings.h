#pragma once
// Fixed answers for services that a device with its own settings and
// system-configuration manager would give, and empty power-up steps of the
// AIS store and the tile manager's console. The semaphore of the AIS store's
// persistent data is the one thing these steps create.

#include <cstdint>

uint8_t AIS_on_get();             // 1: AIS processing is on
uint8_t AIS_mob_test_on_get();    // 0: test transmissions raise no alarm
uint8_t AIS_epirb_test_on_get();  // 0
uint8_t AIS_sart_test_on_get();   // 0
uint8_t TGT_safety_on_get();      // 1: target safety checks are on
uint8_t SYC_get_mode();           // 0: normal system mode

// The altitude unit: 8, an index of the unit conversion table; the map
// database derives from it that elevations are not in metres.
uint8_t SCM_get_cnvt_alt();
using SCM_notification_cb_type = void (*)(void* notification, void* context);
// Registers nothing (no settings ever change here); 1.
int SCM_notification_register(SCM_notification_cb_type callback, void* context);

void ais_nv_init();
// Creates "&my_ais_pd_smphr", the semaphore of the AIS persistent data (once
// per process).
void ais_nv_pwrp();
void ais_init_main();
void ais_pwrp_main();
void ais_pwrdn_main();
void ais_notification_init();
void ais_notification_pwrp();
void ais_notification_pwrdn();

void tm_console_pwrp();
void tm_console_init();
