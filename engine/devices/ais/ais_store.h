#pragma once
// The AIS target store: a table of up to 100 vessel targets and one of up to
// 100 aids to navigation, filled from decoded AIS messages. Every table
// access holds the store's recursive semaphore "&my_ais_data_smphr"
// (ais_data_lock / ais_data_unlock); functions of the store re-enter it.
//
// Positions are semicircle pairs (2^31 units = 180 degrees) with 0x7FFFFFFF
// for "not available"; angles are float radians, speeds float m/s, and the
// float 1e25 means "not available". Times are TSK_get_timer milliseconds.
//
// So far the store decodes position reports (messages 1, 2, 3 and 18), static
// data (5) and aids to navigation (21), appends new targets while a table has
// room, and raises distress alarms; eviction of targets, the danger and lost
// passes and trails come with the rest of the marine devices.

#include <cstdint>

#include "engine/platform/ais/ais_vessel_data.h"

constexpr uint32_t AIS_MAX_VESSELS = 100;
constexpr uint32_t AIS_MAX_ATONS = 100;
constexpr int32_t AIS_POSN_INVALID = 0x7FFFFFFF;
constexpr float AIS_FLOAT_INVALID = 1e25f;

// Signal states of a vessel target.
constexpr uint8_t AIS_SIGNAL_DORMANT = 0;
constexpr uint8_t AIS_SIGNAL_ACTIVATED = 1;
constexpr uint8_t AIS_SIGNAL_LOST = 2;
constexpr uint8_t AIS_SIGNAL_REMOVED = 3;

// Notification codes sent through ais_send_notification with an MMSI.
constexpr uint8_t ORV_EPIRB_ACTIVE_TRGT_SET = 5;
constexpr uint8_t ORV_MOB_ACTIVE_TRGT_SET = 11;
constexpr uint8_t ORV_SART_ACTIVE_TRGT_SET = 17;
constexpr uint8_t ORV_ATON_NEW_ATON = 23;
constexpr uint8_t ORV_AIS_INVALID = 24;

// Power: empties both tables, reads the safe-zone settings from the
// collision bridge, clears every vessel's trail word and creates the
// semaphores (once per process). Power-down changes nothing.
void AIS_pwrp();
void AIS_pwrdn();

void ais_data_lock();
void ais_data_unlock();
// The tables and their counts; read them only between ais_data_lock and
// ais_data_unlock.
const AIS_vessel_data_type* ais_vessel_tbl_get(uint32_t* count);
const AIS_aton_data_type* ais_aton_tbl_get(uint32_t* count);

// Marks the target with that MMSI removed: 1 when found, else 0.
int AIS_vessel_remove(uint32_t mmsi);

// Decodes one armoured AIS payload (the body of a VDM or VDO sentence) into
// the tables: 1 when a message was stored, 0 when the payload was refused,
// not supported, from the own vessel or found no room.
int ais_proc_vdm_payload(const char* payload, uint32_t length);

// The once-a-second pass over signal and alarm status: raises the alarm of
// each new active distress beacon through ais_send_notification.
void ais_updt_sgnl_status();

// Distress beacons: navigational status 14 (active) or 15 (test) with an
// MMSI written in decimal beginning "974" (EPIRB), "972" (man overboard) or
// "970" (SART). 1 or 0.
int AIS_check_if_epirb(uint32_t mmsi, uint8_t status);
int AIS_check_if_mob(uint32_t mmsi, uint8_t status);
int AIS_check_if_sart(uint32_t mmsi, uint8_t status);
int AIS_check_if_epirb_test(uint32_t mmsi, uint8_t status);
int AIS_check_if_mob_test(uint32_t mmsi, uint8_t status);
int AIS_check_if_sart_test(uint32_t mmsi, uint8_t status);
// The distress kind (AIS_DISTRESS_...) of the first of those tests that holds,
// in the order EPIRB, EPIRB test, MOB, MOB test, SART, SART test.
uint8_t AIS_distress_kind_get(uint32_t mmsi, uint8_t status);
