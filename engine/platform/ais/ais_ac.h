#pragma once
// The AIS collision bridge: the thin layer between the class-based AIS
// collision module and the procedural AIS store, standing in for the own
// position sensor and the settings of a device that this system does not
// have.
//
// The collision module pushes the own ship's position, speed and course and
// its alarm settings in, registers a notifier for AIS events and reads the
// vessel and aid-to-navigation tables back, positions in degrees. The AIS
// store and the target calculations read the own position and velocity
// (LSM_), the alarm settings (TGT_) and the own vessel's MMSI here.
//
// The bridge's values are guarded by the semaphore "&my_ais_ac_smphr"
// (created by ais_ac_init); the own MMSI by the AIS store's semaphore.

#include <cstdint>

struct AIS_vessel_data_type;

// Own-position freshness, the result of the LSM_ reads.
constexpr uint8_t LSM_POSN_NONE = 0;   // no position was ever set
constexpr uint8_t LSM_POSN_FRESH = 1;  // set less than 300 000 ms ago
constexpr uint8_t LSM_POSN_STALE = 5;  // older
constexpr uint32_t LSM_POSN_FRESH_MS = 300000;
// Written into both angles before a position is looked for.
constexpr double LSM_POSN_UNSET = 2147483647.0;

// Largest event kind handed to the notifier; larger kinds arrive as it.
constexpr uint8_t AIS_AC_MAX_NOTIFICATION = 24;

// A vessel as the collision module reads it: the store's fields, positions
// in degrees (a missing angle is 1e25 in single precision) and the distress
// state (AIS_distress_state in ais_vessel_data.h). An empty record has MMSI 0.
struct ais_ac_vessel_type {
    uint32_t mmsi;
    uint8_t is_class_b;
    uint8_t navigation_status;
    uint8_t distress_state;  // 0 SART ... 5 EPIRB test, 6 none
    uint8_t dangerous;
    uint8_t signal_state;
    float rot;  // rad/s
    float sog;  // m/s
    uint8_t position_accuracy;
    double latitude;   // degrees
    double longitude;  // degrees
    float cog;         // rad
    float heading;     // rad
    uint8_t utc_second;
    uint32_t last_position_time;  // ms
    int32_t range;                // m, 0x7FFFFFFF not available
    int32_t cpa;                  // m, 0x7FFFFFFF not available
    int32_t tcpa;                 // ms, 0x7FFFFFFF not available
    int16_t dimensions[4];
    uint8_t ais_version;
    uint32_t imo;
    char call_sign[8];
    char vendor_id[8];
    char name[21];
    uint8_t ship_type;
    float draught;  // m
    char destination[21];
    uint8_t dte_available;
    uint8_t raim;
};

// An aid to navigation as the collision module reads it.
struct ais_ac_aton_type {
    uint32_t mmsi;
    double latitude;   // degrees
    double longitude;  // degrees
    uint8_t position_accuracy;
    uint8_t raim;
    uint8_t utc_second;
    uint32_t last_time;  // ms
    int16_t dimensions[4];
    uint8_t aton_type;
    uint8_t off_position;
    uint8_t virtual_aton;
    uint8_t epfd_type;
    uint8_t aton_status;
    uint8_t valid;
    char name[35];
};

// kind (at most 24), value (usually an MMSI), the registered module.
using ais_ac_notifier_type = void (*)(uint8_t kind, uint32_t value, void* module);

// ---------------------------------------------------------------------------
// Bridge, called by the collision module

void ais_ac_init();    // creates the semaphore (once per process)
void ais_ac_deinit();  // nothing
// Degrees, degrees, speed in the collision module's unit, course in degrees.
void ais_ac_setOwnPosition(double latitude, double longitude, float speed, float course);
void ais_ac_setSafeZoneRange(uint32_t range);
void ais_ac_setSafeCollisionTime(uint32_t time);
// Nothing is written for a null `out`.
void TGT_safe_zone_range_get(uint32_t* out);
void TGT_time_to_safe_zone_get(uint32_t* out);
void ais_ac_registerNotifier(ais_ac_notifier_type callback, void* module);
void ais_ac_unregisterNotifier();
// Called by the AIS store for each event.
void ais_send_notification(uint8_t kind, uint32_t value);
void ais_ac_updateStatus();
// Fill `count` records from the tables: entries below the table's count are
// copied, the rest get MMSI 0.
void retrieve_ais_vessels(ais_ac_vessel_type* records, uint32_t count);
void retrieve_ais_ATONs(ais_ac_aton_type* records, uint32_t count);
// The exchanged distress state (AIS_distress_state) of the vessel's MMSI and
// navigational status.
uint8_t retrieve_distressState(const AIS_vessel_data_type* vessel);
// The decoder's result for one armoured payload.
int decode_vdm_payload(const char* payload);
// The millisecond timer.
uint32_t ais_get_now_in_ms();

// ---------------------------------------------------------------------------
// Own-position source, called by the AIS store and the target calculations.
// The first argument (the sensor) is not used.

// Latitude and longitude in radians into out[0], out[1]; the freshness.
uint8_t LSM_data_get_ll(uint32_t sensor, double* out);
// East and north velocity components into out[0], out[1] (0 without a
// position); the freshness.
uint8_t LSM_data_get_2d_vel(uint32_t sensor, float* out);
// No update notifications exist: 0.
int LSM_update_register();

// ---------------------------------------------------------------------------
// Own vessel

uint32_t AIS_own_vssl_mmsi_get();
uint32_t ais_get_own_mmsi();
// Removes any target with that MMSI, then stores it. 1.
int AIS_own_vssl_mmsi_set(uint32_t mmsi);
// From the own ship's transponder: takes precedence over the user's MMSI.
int ais_set_own_mmsi(uint32_t mmsi);
// The user's setting: stored only while no transponder has reported one.
void ais_set_user_own_mmsi(uint32_t mmsi);
