/*
 * Decodes AIS messages from their six-bit text payload and keeps two fixed tables, one of vessels
 * and one of aids to navigation. ais_proc_vdm_payload unpacks the characters and picks a store
 * function by message number; that function translates the bit fields into engine units and writes
 * a table entry under the data semaphore. ais_updt_sgnl_status later goes over the vessels and
 * raises alarms for those with a distress kind. AIS_pwrp has to run before anything that takes the
 * semaphore, since it sets it up and empties the tables. Notifications go out after the semaphore
 * is released.
 */
#include "engine/devices/ais/ais_store.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/platform/ais/ais_ac.h"
#include "engine/platform/ais/ais_fixed_settings.h"
#include "engine/platform/os/tsk.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kKnotsToMps = 0.51445621f;
constexpr uint32_t kMaxPayloadChars = 175;
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr uint8_t kStatusActive = 14;
constexpr uint8_t kStatusTest = 15;
constexpr uint8_t kNavStatusUnknown = 16;
constexpr uint8_t kRankDistress = 250;
constexpr uint8_t kRankPlain = 242;
// This bit and the two below are set in both starting ranks: 242 is 0xF2 and 250 is 0xFA. Clearing
// the position bit turns a plain 242 into 226.
constexpr uint8_t kRankValidPosition = 0x10;
constexpr uint8_t kRankNotRemoved = 0x20;
constexpr uint8_t kRankNotLost = 0x02;

AIS_vessel_data_type g_vessels[AIS_MAX_VESSELS];
uint32_t g_vessel_count;
AIS_aton_data_type g_atons[AIS_MAX_ATONS];
uint32_t g_aton_count;
// Copies of the alarm settings that the status pass compares against.
uint32_t g_safe_zone_range;
uint32_t g_time_to_safe_zone;
uint8_t g_safety_on;
TSK_smphr_type g_ais_data_smphr;
std::once_flag g_smphr_once;

// Holds the data semaphore for a scope, so the early returns of the store functions release it
// too. Copying is deleted because a copy would release it twice.
class DataLock {
public:
    DataLock() { ais_data_lock(); }
    ~DataLock() { ais_data_unlock(); }
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
};

// ---------------------------------------------------------------------------
// Six-bit payload

struct Payload {
    uint8_t six[kMaxPayloadChars];
    uint32_t chars;

    uint32_t bits() const { return chars * 6; }
    // A field read most significant bit first; bits past the payload read 0.
    uint32_t read(uint32_t offset, uint32_t width) const {
        uint32_t value = 0;
        for (uint32_t bit = offset; bit < offset + width; ++bit) {
            const uint32_t index = bit / 6;
            // Character 0 holds bits 0-5, highest first, so bit 8 is found in character 1 and
            // shifted down by 3. The index check also keeps the read inside the array, as chars is
            // at most kMaxPayloadChars.
            const uint32_t set = index < chars ? (six[index] >> (5 - bit % 6)) & 1u : 0u;
            value = (value << 1) | set;
        }
        return value;
    }
    int32_t read_signed(uint32_t offset, uint32_t width) const {
        const uint32_t raw = read(offset, width);
        // Sign extension for two's complement fields: in 8 bits, raw 0xFF gives 0x7F after the
        // exclusive or, and less 0x80 that is -1. The width must be 1 to 32.
        const uint32_t sign = 1u << (width - 1);
        return static_cast<int32_t>((raw ^ sign) - sign);
    }
    bool holds(uint32_t offset, uint32_t width) const { return offset + width <= bits(); }
    // One character per six bits: 0-31 become "@" to "_", 32-63 stay; the
    // trailing "@" padding is removed.
    void read_text(uint32_t offset, uint32_t width, char* out, size_t size) const {
        size_t n = 0;
        // Stops one short of size to leave room for the closing zero, so size must be at least 1.
        // A payload that ends early gives a shorter text.
        for (uint32_t bit = offset; bit < offset + width && bit < bits() && n + 1 < size;
             bit += 6) {
            const uint32_t value = read(bit, 6);
            out[n++] = static_cast<char>(value < 32 ? value + 64 : value);
        }
        while (n > 0 && out[n - 1] == '@') --n;
        out[n] = '\0';
    }
};

// Turns the armoured characters back into six-bit values and fails on a character outside the two
// ranges: codes 48-87 give 0-39 and 96-119 give 40-63. An empty text passes with chars 0, which
// the caller has to reject.
bool unarmour(const char* text, uint32_t length, Payload* payload) {
    if (text == nullptr || length > kMaxPayloadChars) {
        return false;
    }
    payload->chars = length;
    for (uint32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 48 && c <= 87) {
            payload->six[i] = static_cast<uint8_t>(c - 48);
        } else if (c >= 96 && c <= 119) {
            payload->six[i] = static_cast<uint8_t>(c - 56);
        } else {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Field translators

float rate_of_turn(const Payload& p, uint32_t offset) {
    const int32_t v = p.read_signed(offset, 8);
    if (v == -128) return AIS_FLOAT_INVALID;
    // The field is 4.733 times the square root of the turn rate, so squaring undoes it and the
    // sign has to be put back. A value of 47 gives about 98.6 degrees a minute, returned as 0.0287
    // radians a second.
    const double root = v / 4.733;
    const double degrees_per_minute = (v < 0 ? -1.0 : 1.0) * root * root;
    return static_cast<float>(degrees_per_minute * kPi / 180.0 / 60.0);
}

float speed(const Payload& p, uint32_t offset) {
    if (!p.holds(offset, 10)) return AIS_FLOAT_INVALID;
    const uint32_t v = p.read(offset, 10);
    // 1023 marks an unknown speed; other values are tenths of a knot, so 123 is 12.3 knots, about
    // 6.33 m/s.
    return v == 1023 ? AIS_FLOAT_INVALID : static_cast<float>(v) / 10.0f * kKnotsToMps;
}

float course(const Payload& p, uint32_t offset) {
    const uint32_t v = p.read(offset, 12);
    return v >= 3600 ? AIS_FLOAT_INVALID : static_cast<float>(v / 10.0 * kPi / 180.0);
}

float heading(const Payload& p, uint32_t offset) {
    if (!p.holds(offset, 9)) return AIS_FLOAT_INVALID;
    const uint32_t v = p.read(offset, 9);
    return v >= 360 ? AIS_FLOAT_INVALID : static_cast<float>(v * kPi / 180.0);
}

// Longitude (28 bits) then latitude (27 bits) in 1/10000 minute.
AIS_semicircle_posn_type position(const Payload& p, uint32_t offset) {
    const AIS_semicircle_posn_type invalid{AIS_POSN_INVALID, AIS_POSN_INVALID};
    if (!p.holds(offset, 55)) return invalid;
    const int32_t lon = p.read_signed(offset, 28);
    const int32_t lat = p.read_signed(offset + 28, 27);
    // These are 181 and 91 degrees at 600000 units a degree, the values AIS uses for an unknown
    // position. Either one discards the whole position.
    if (lon == 108600000 || lat == 54600000) return invalid;
    return {static_cast<int32_t>(lat / 600000.0 * 11930465.0),
            static_cast<int32_t>(lon / 600000.0 * 11930465.0)};
}

// Reads 30 bits in all, so the block at 240 in message 5 ends where epfd_type starts at 270, and
// the one at 219 in message 21 ends at 249.
void dimensions(const Payload& p, uint32_t offset, int16_t out[4]) {
    out[0] = static_cast<int16_t>(p.read(offset, 9));
    out[1] = static_cast<int16_t>(p.read(offset + 9, 9));
    out[2] = static_cast<int16_t>(p.read(offset + 18, 6));
    out[3] = static_cast<int16_t>(p.read(offset + 24, 6));
}

bool posn_valid(const AIS_semicircle_posn_type& posn) {
    return posn.lat != AIS_POSN_INVALID && posn.lon != AIS_POSN_INVALID;
}

// ---------------------------------------------------------------------------
// Distress classes

bool mmsi_prefix(uint32_t mmsi, const char* prefix) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%u", mmsi);
    return std::strncmp(digits, prefix, 3) == 0;
}

bool is_test_kind(uint8_t kind) {
    return kind == AIS_DISTRESS_EPIRB_TEST || kind == AIS_DISTRESS_MOB_TEST ||
           kind == AIS_DISTRESS_SART_TEST;
}

// Kinds other than the three test kinds pass, so real distress signals do not depend on a switch.
bool test_switch_on(uint8_t kind) {
    switch (kind) {
        case AIS_DISTRESS_EPIRB_TEST:
            return AIS_epirb_test_on_get() != 0;
        case AIS_DISTRESS_MOB_TEST:
            return AIS_mob_test_on_get() != 0;
        case AIS_DISTRESS_SART_TEST:
            return AIS_sart_test_on_get() != 0;
        default:
            return true;
    }
}

// ---------------------------------------------------------------------------
// Tables

void init_vessel(AIS_vessel_data_type* v, uint32_t mmsi, uint8_t class_b, uint8_t kind) {
    *v = AIS_vessel_data_type{};
    v->mmsi = mmsi;
    v->is_class_b = class_b;
    v->navigation_status = kNavStatusUnknown;
    v->distress_kind = kind;
    v->rot = v->sog = v->cog = v->heading = v->draught = AIS_FLOAT_INVALID;
    v->position = {AIS_POSN_INVALID, AIS_POSN_INVALID};
    v->cpa_position = v->position;
    v->ais_version = 255;
    v->ship_type = 255;
    for (int16_t& d : v->dimensions) d = -1;
    v->eta = -1;
    v->threat.relative_position.magnitude = AIS_POSN_INVALID;
    v->threat.relative_velocity.magnitude = AIS_POSN_INVALID;
    v->threat.tcpa = AIS_POSN_INVALID;
    v->dte_available = 1;
    const bool distress = kind != AIS_DISTRESS_NONE;
    v->signal_state = distress ? AIS_SIGNAL_ACTIVATED : AIS_SIGNAL_DORMANT;
    v->retention_rank = distress ? kRankDistress : kRankPlain;
}

AIS_vessel_data_type* find_vessel(uint32_t mmsi) {
    // This count-down form ends correctly for an unsigned index and an empty table. Entries keep
    // their slot until AIS_pwrp resets the count, so the pointer stays usable while the caller
    // holds the lock.
    for (uint32_t i = g_vessel_count; i-- > 0;) {
        if (g_vessels[i].mmsi == mmsi) return &g_vessels[i];
    }
    return nullptr;
}

AIS_aton_data_type* find_aton(uint32_t mmsi) {
    for (uint32_t i = g_aton_count; i-- > 0;) {
        if (g_atons[i].mmsi == mmsi) return &g_atons[i];
    }
    return nullptr;
}

// Messages 1, 2, 3 (class A) and 18 (class B).
int store_position_report(const Payload& p, uint32_t mmsi, uint8_t message_id) {
    const bool class_b = message_id == 18;
    const uint8_t nav_status = class_b ? kNavStatusUnknown : static_cast<uint8_t>(p.read(38, 4));
    const uint8_t kind = class_b ? AIS_DISTRESS_NONE : AIS_distress_kind_get(mmsi, nav_status);
    // A test signal whose switch is off is dropped here, so it neither creates nor refreshes an
    // entry.
    if (is_test_kind(kind) && !test_switch_on(kind)) {
        return 0;
    }
    const uint32_t base = class_b ? 46 : 50;  // offset of the speed
    const AIS_semicircle_posn_type posn = position(p, class_b ? 57 : 61);
    DataLock lock;
    AIS_vessel_data_type* v = find_vessel(mmsi);
    if (v == nullptr) {
        if (g_vessel_count == AIS_MAX_VESSELS) return 0;
        v = &g_vessels[g_vessel_count++];
        init_vessel(v, mmsi, class_b ? 1 : 0, kind);
    }
    if (!class_b) v->navigation_status = nav_status;
    v->sog = speed(p, base);
    v->position_accuracy = static_cast<uint8_t>(p.read(base + 10, 1));
    v->raim = static_cast<uint8_t>(p.read(class_b ? 147 : 148, 1));
    // The first report fills these fields even without a valid position. After that, a report
    // without one leaves the last known position, course, heading and time in place, while the
    // speed and status above still change.
    if (v->last_position_time == 0 || posn_valid(posn)) {
        if (!class_b) v->rot = rate_of_turn(p, 42);
        v->cog = course(p, class_b ? 112 : 116);
        v->heading = heading(p, class_b ? 124 : 128);
        v->position = posn;
        v->utc_second = static_cast<uint8_t>(p.read(class_b ? 133 : 137, 6));
        const uint32_t now = ais_get_now_in_ms();
        // 0 means that no report has been stored yet in the test above, so a clock reading of 0 is
        // saved as 1.
        v->last_position_time = now != 0 ? now : 1;
        v->lost_expiry = 0;
        if (!class_b) v->distress_kind = kind;
        // A position brings back a vessel that was removed or lost: as activated when a class A
        // report finds a distress kind, else as dormant, with its rank bits set again.
        if (v->signal_state == AIS_SIGNAL_REMOVED || v->signal_state == AIS_SIGNAL_LOST) {
            v->signal_state = v->distress_kind != AIS_DISTRESS_NONE && !class_b
                                  ? AIS_SIGNAL_ACTIVATED
                                  : AIS_SIGNAL_DORMANT;
            v->retention_rank |= kRankNotRemoved | kRankNotLost;
            v->was_dormant = 0;
            v->dangerous = 0;
        }
    }
    if (posn_valid(posn)) {
        v->retention_rank |= kRankValidPosition;
    } else {
        v->retention_rank &= static_cast<uint8_t>(~kRankValidPosition);
    }
    return 1;
}

// Message 5: static and voyage data of a known vessel.
int store_static_data(const Payload& p, uint32_t mmsi) {
    DataLock lock;
    AIS_vessel_data_type* v = find_vessel(mmsi);
    // Entries are created by position reports, so static data that arrives before one is dropped.
    if (v == nullptr) return 0;
    v->ais_version = static_cast<uint8_t>(p.read(38, 2));
    v->imo = p.read(40, 30);
    p.read_text(70, 42, v->call_sign, sizeof v->call_sign);
    p.read_text(112, 120, v->name, sizeof v->name);
    v->ship_type = static_cast<uint8_t>(p.read(232, 8));
    dimensions(p, 240, v->dimensions);
    v->epfd_type = static_cast<uint8_t>(p.read(270, 4));
    const uint32_t draught = p.read(294, 8);
    v->draught = draught == 0 ? AIS_FLOAT_INVALID : static_cast<float>(draught) / 10.0f;
    p.read_text(302, 120, v->destination, sizeof v->destination);
    v->dte_available = p.read(422, 1) == 0 ? 1 : 0;
    return 1;
}

// Message 21: aid to navigation.
int store_aton(const Payload& p, uint32_t mmsi) {
    bool is_new = false;
    {
        DataLock lock;
        AIS_aton_data_type* a = find_aton(mmsi);
        if (a == nullptr) {
            if (g_aton_count == AIS_MAX_ATONS) return 0;
            a = &g_atons[g_aton_count++];
            *a = AIS_aton_data_type{};
            is_new = true;
        }
        a->mmsi = mmsi;
        a->aton_type = static_cast<uint8_t>(p.read(38, 5));
        p.read_text(43, 120, a->name, 21);
        a->position_accuracy = static_cast<uint8_t>(p.read(163, 1));
        a->position = position(p, 164);
        dimensions(p, 219, a->dimensions);
        a->epfd_type = static_cast<uint8_t>(p.read(249, 4));
        a->utc_second = static_cast<uint8_t>(p.read(253, 6));
        a->off_position = static_cast<uint8_t>(p.read(259, 1));
        a->aton_status = static_cast<uint8_t>(p.read(260, 8));
        a->raim = static_cast<uint8_t>(p.read(268, 1));
        a->virtual_aton = static_cast<uint8_t>(p.read(269, 1));
        a->valid = 1;
        a->last_time = ais_get_now_in_ms();
    }
    // The block above ends first to release the lock, since the notifier runs code that reads the
    // tables back.
    if (is_new) ais_send_notification(ORV_ATON_NEW_ATON, kAllOnes);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Power

void AIS_pwrp() {
    // Power-up can run more than once, but the semaphore is set up a single time, and that has to
    // come before the first DataLock.
    std::call_once(g_smphr_once, [] {
        TSK_init_smphr(&g_ais_data_smphr);
        g_ais_data_smphr.name = "&my_ais_data_smphr";
    });
    {
        DataLock lock;
        // Zero counts are enough to empty the tables: old entries stay in memory, and a slot is
        // reset when it is handed out again.
        g_vessel_count = 0;
        g_aton_count = 0;
        TGT_safe_zone_range_get(&g_safe_zone_range);
        TGT_time_to_safe_zone_get(&g_time_to_safe_zone);
        g_safety_on = 0;
        for (AIS_vessel_data_type& v : g_vessels) v.trail = 0;
    }
    ais_notification_pwrp();
    ais_nv_pwrp();
    ais_pwrp_main();
}

void AIS_pwrdn() {
    ais_notification_pwrdn();
    ais_pwrdn_main();
}

void ais_data_lock() { TSK_reserve_smphr(&g_ais_data_smphr); }
void ais_data_unlock() { TSK_release_smphr(&g_ais_data_smphr); }

// Hands out the live table without taking the lock, so the caller should hold ais_data_lock for as
// long as it reads. The count pointer may be null.
const AIS_vessel_data_type* ais_vessel_tbl_get(uint32_t* count) {
    if (count != nullptr) *count = g_vessel_count;
    return g_vessels;
}

const AIS_aton_data_type* ais_aton_tbl_get(uint32_t* count) {
    if (count != nullptr) *count = g_aton_count;
    return g_atons;
}

// Marks the entry and keeps its slot, so a later report with a valid position finds it and brings
// it back. A plain rank of 242 becomes 210.
int AIS_vessel_remove(uint32_t mmsi) {
    DataLock lock;
    AIS_vessel_data_type* v = find_vessel(mmsi);
    if (v == nullptr) return 0;
    v->signal_state = AIS_SIGNAL_REMOVED;
    v->retention_rank = static_cast<uint8_t>((v->retention_rank & ~kRankNotRemoved) | kRankNotLost);
    v->alarm_clear_pending = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Input

int ais_proc_vdm_payload(const char* text, uint32_t length) {
    Payload p{};
    if (!unarmour(text, length, &p) || p.chars == 0) {
        return 0;
    }
    const auto message_id = static_cast<uint8_t>(p.six[0]);
    // Bits 0-5 are the message number and bits 8-37 the MMSI, so at least 38 bits are needed,
    // which takes seven characters.
    if (!p.holds(8, 30)) {
        return 0;  // no complete MMSI
    }
    const uint32_t mmsi = p.read(8, 30);
    if (mmsi == AIS_own_vssl_mmsi_get()) {
        return 0;
    }
    switch (message_id) {
        case 1:
        case 2:
        case 3:
        case 18:
            return store_position_report(p, mmsi, message_id);
        case 5:
            return store_static_data(p, mmsi);
        case 21:
            return store_aton(p, mmsi);
        default:
            return 0;
    }
}

void ais_updt_sgnl_status() {
    if (AIS_on_get() == 0) {
        return;
    }
    struct Event {
        uint8_t kind;
        uint32_t mmsi;
    };
    std::vector<Event> events;
    {
        DataLock lock;
        g_safety_on = TGT_safety_on_get();
        TGT_safe_zone_range_get(&g_safe_zone_range);
        TGT_time_to_safe_zone_get(&g_time_to_safe_zone);
        (void)SYC_get_mode();
        for (uint32_t i = 0; i < g_vessel_count; ++i) {
            AIS_vessel_data_type& v = g_vessels[i];
            // alarm_active is set below, so a vessel already in alarm is passed over and its event
            // is sent once while the flag stays set.
            if (v.signal_state == AIS_SIGNAL_REMOVED || v.alarm_active ||
                v.distress_kind == AIS_DISTRESS_NONE || !test_switch_on(v.distress_kind)) {
                continue;
            }
            // The "set" codes of EPIRB, EPIRB test, MOB, MOB test, SART, SART test.
            static const uint8_t kSetCode[] = {
                0,  ORV_EPIRB_ACTIVE_TRGT_SET, 7, ORV_MOB_ACTIVE_TRGT_SET,
                13, ORV_SART_ACTIVE_TRGT_SET,  19};
            v.alarm_active = 1;
            v.alarm_unacknowledged = 1;
            v.dangerous = 1;
            // The first code is a filler, as vessels without a distress kind were skipped above;
            // the order of the table must follow the numbers of the distress kinds.
            events.push_back({kSetCode[v.distress_kind], v.mmsi});
        }
    }
    // Sent after the table is released: the notifier runs the collision
    // module's code, which reads the tables back.
    for (const Event& e : events) ais_send_notification(e.kind, e.mmsi);
}

// ---------------------------------------------------------------------------
// Distress tests

int AIS_check_if_epirb(uint32_t mmsi, uint8_t status) {
    // The MMSI prefix tells the device and the status tells real from test: 974123456 with status
    // 14 is an EPIRB, with 15 an EPIRB test, with another status neither.
    return status == kStatusActive && mmsi_prefix(mmsi, "974");
}
int AIS_check_if_mob(uint32_t mmsi, uint8_t status) {
    return status == kStatusActive && mmsi_prefix(mmsi, "972");
}
int AIS_check_if_sart(uint32_t mmsi, uint8_t status) {
    return status == kStatusActive && mmsi_prefix(mmsi, "970");
}
int AIS_check_if_epirb_test(uint32_t mmsi, uint8_t status) {
    return status == kStatusTest && mmsi_prefix(mmsi, "974");
}
int AIS_check_if_mob_test(uint32_t mmsi, uint8_t status) {
    return status == kStatusTest && mmsi_prefix(mmsi, "972");
}
int AIS_check_if_sart_test(uint32_t mmsi, uint8_t status) {
    return status == kStatusTest && mmsi_prefix(mmsi, "970");
}

// The six tests differ in prefix or status, so at most one matches and their order does not
// matter. A beacon prefix with an ordinary status matches none and gives AIS_DISTRESS_NONE.
uint8_t AIS_distress_kind_get(uint32_t mmsi, uint8_t status) {
    if (AIS_check_if_epirb(mmsi, status)) return AIS_DISTRESS_EPIRB;
    if (AIS_check_if_epirb_test(mmsi, status)) return AIS_DISTRESS_EPIRB_TEST;
    if (AIS_check_if_mob(mmsi, status)) return AIS_DISTRESS_MOB;
    if (AIS_check_if_mob_test(mmsi, status)) return AIS_DISTRESS_MOB_TEST;
    if (AIS_check_if_sart(mmsi, status)) return AIS_DISTRESS_SART;
    if (AIS_check_if_sart_test(mmsi, status)) return AIS_DISTRESS_SART_TEST;
    return AIS_DISTRESS_NONE;
}
