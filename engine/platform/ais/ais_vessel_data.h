#pragma once
// The AIS target records, shared by the target store (devices) that fills
// them and the collision bridge (platform) that reads them back, and the one
// distress coding of a target.
//
// Positions are semicircle pairs (2^31 units = 180 degrees) with 0x7FFFFFFF
// for "not available"; angles are float radians, speeds float m/s, and the
// float 1e25 means "not available". Times are TSK_get_timer milliseconds.

#include <cstdint>

// Distress kinds of a vessel target, as the record's distress_kind keeps them:
// the order in which the kinds are tested, none first.
constexpr uint8_t AIS_DISTRESS_NONE = 0;
constexpr uint8_t AIS_DISTRESS_EPIRB = 1;
constexpr uint8_t AIS_DISTRESS_EPIRB_TEST = 2;
constexpr uint8_t AIS_DISTRESS_MOB = 3;
constexpr uint8_t AIS_DISTRESS_MOB_TEST = 4;
constexpr uint8_t AIS_DISTRESS_SART = 5;
constexpr uint8_t AIS_DISTRESS_SART_TEST = 6;

// The distress state that the collision module and the app exchange for a
// kind: 0 SART, 1 MOB, 2 EPIRB, 3 SART test, 4 MOB test, 5 EPIRB test,
// 6 none. These numbers are part of the exchanged record and keep their
// values; a kind beyond the coding gives 6.
inline uint8_t AIS_distress_state(uint8_t kind) {
    static constexpr uint8_t kStateOfKind[] = {6, 2, 5, 1, 4, 0, 3};
    return kind < sizeof kStateOfKind ? kStateOfKind[kind] : 6;
}

// A vector in both Cartesian and polar form: x east, y north, magnitude, and
// the binary angle of its direction measured clockwise from north.
struct TGT_xyp_type {
    int32_t x;
    int32_t y;
    int32_t magnitude;
    int32_t angle;
};

// Threat of one target; 0x7FFFFFFF in a magnitude or in tcpa means "not
// available".
struct TGT_threat_type {
    TGT_xyp_type relative_position;  // metres
    TGT_xyp_type relative_velocity;  // m/s x 64
    TGT_xyp_type cpa;                // metres
    int32_t tcpa;                    // ms
};

struct AIS_semicircle_posn_type {
    int32_t lat;
    int32_t lon;
};

struct AIS_vessel_data_type {
    uint32_t mmsi;
    uint8_t is_class_b;
    uint8_t navigation_status;  // 16: not available
    uint8_t distress_kind;
    float rot;
    float sog;
    uint8_t position_accuracy;
    AIS_semicircle_posn_type position;
    float cog;
    float heading;
    uint8_t utc_second;
    uint32_t last_position_time;  // 0: never
    uint32_t alarm_hold_until;
    uint8_t alarm_clear_pending;
    uint32_t lost_expiry;
    uint8_t ais_version;  // 255: not known
    uint32_t imo;
    char call_sign[8];
    char vendor_id[8];
    char name[21];
    uint8_t ship_type;      // 255: not known
    int16_t dimensions[4];  // to bow, stern, port, starboard; -1 unknown
    uint8_t epfd_type;
    int32_t eta;  // -1: not known
    TGT_threat_type threat;
    float draught;
    char destination[21];
    uint8_t dte_available;
    uint8_t raim;
    uint8_t signal_state;
    uint8_t was_dormant;
    uint8_t dangerous;
    uint8_t retention_rank;
    uint8_t alarm_active;
    uint8_t in_draw_range;
    uint8_t alarm_unacknowledged;
    uint32_t trail;  // trail handle; the state word cleared at power-up
    AIS_semicircle_posn_type cpa_position;
    uint8_t show_cpa_vector;
};

struct AIS_aton_data_type {
    uint32_t mmsi;
    AIS_semicircle_posn_type position;
    uint8_t position_accuracy;
    uint8_t raim;
    uint8_t utc_second;
    int16_t dimensions[4];
    uint8_t aton_type;
    uint8_t off_position;
    uint8_t virtual_aton;
    uint8_t epfd_type;
    uint8_t aton_status;
    char name[35];
    uint8_t valid;
    uint32_t last_time;
};
