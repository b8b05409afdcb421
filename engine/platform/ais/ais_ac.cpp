/*
 * Passes own-ship data one way and target data the other between the collision module and the AIS
 * store. Position, velocity and alarm settings are written into one shared state under the bridge
 * semaphore and read back through the LSM_ and TGT_ calls, with freshness worked out at each read
 * from the time stamp. Vessel and aid tables are copied out under the store's semaphore, converted
 * to degrees on the way. Store events go straight to a registered callback held in atomics.
 * ais_ac_init has to run before anything that takes the bridge semaphore.
 */
#include "engine/platform/ais/ais_ac.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/devices/ais/ais_store.h"
#include "engine/platform/ais/ais_ac_internal.h"
#include "engine/platform/ais/ais_clock.h"
#include "engine/platform/ais/ais_vessel_data.h"
#include "engine/platform/os/tsk.h"

namespace ais_ac_internal {

namespace {

ais_ac_state_type g_state;

}  // namespace

ais_ac_state_type& ais_ac_state() { return g_state; }

}  // namespace ais_ac_internal

using namespace ais_ac_internal;

namespace {

constexpr double kPi = 3.1415926535898;
// Semicircles to degrees: 2^31 units are 180 degrees.
constexpr double kDegreesPerSemicircle = 180.0 / 2147483648.0;

std::once_flag g_init_once;

// Set before the collision module starts and cleared when it stops; read on
// the AIS store's thread.
std::atomic<ais_ac_notifier_type> g_notifier{nullptr};
std::atomic<void*> g_notifier_module{nullptr};

std::atomic<ais_clock_fn> g_clock{TSK_get_timer};

// Holds the bridge semaphore for a scope, so early returns release it too. The semaphore must
// already have been created by ais_ac_init.
class BridgeLock {
public:
    BridgeLock() { TSK_reserve_smphr(&ais_ac_state().smphr); }
    ~BridgeLock() { TSK_release_smphr(&ais_ac_state().smphr); }
    BridgeLock(const BridgeLock&) = delete;
    BridgeLock& operator=(const BridgeLock&) = delete;
};

// Holds the AIS store's semaphore for a scope. These locks may nest on one thread, as they do when
// ais_set_own_mmsi calls AIS_own_vssl_mmsi_set.
class StoreLock {
public:
    StoreLock() { ais_data_lock(); }
    ~StoreLock() { ais_data_unlock(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
};

// The caller must hold the bridge semaphore, so that the freshness belongs to the values it reads
// next.
uint8_t freshness_locked() {
    const uint32_t position_time = ais_ac_state().bridge.position_time;
    if (position_time == 0) return LSM_POSN_NONE;
    // Unsigned difference: correct across the timer's wrap.
    const uint32_t age = ais_get_now_in_ms() - position_time;
    // An age of 299999 ms is still fresh, 300000 ms is stale. Across a wrap, a stamp of 0xFFFFFF00
    // read at 0x100 gives an age of 512 ms.
    return age < LSM_POSN_FRESH_MS ? LSM_POSN_FRESH : LSM_POSN_STALE;
}

// A missing angle reads 1e25, the store's single-precision "not available".
double to_degrees(int32_t semicircles) {
    if (semicircles == AIS_POSN_INVALID) return static_cast<double>(AIS_FLOAT_INVALID);
    // For example, 1073741824 units (2^30) give 90 degrees.
    return semicircles * kDegreesPerSemicircle;
}

// Longer text is cut to N - 1 characters, 20 for a char[21]. strncpy adds no terminator when it
// cuts, hence the explicit one; shorter text is padded with zeros.
template <size_t N>
void copy_text(char (&target)[N], const char* source) {
    std::strncpy(target, source, N - 1);
    target[N - 1] = '\0';
}

}  // namespace

// Null puts the system timer back, so g_clock can be called without a check.
void ais_set_clock(ais_clock_fn clock) { g_clock.store(clock != nullptr ? clock : TSK_get_timer); }

// ---------------------------------------------------------------------------
// Bridge

void ais_ac_init() {
    std::call_once(g_init_once, [] {
        TSK_init_smphr(&ais_ac_state().smphr);
        ais_ac_state().smphr.name = "&my_ais_ac_smphr";
    });
}

// The semaphore stays: the once flag would keep a later ais_ac_init from creating it again.
void ais_ac_deinit() {}

void ais_ac_setOwnPosition(double latitude, double longitude, float speed, float course) {
    const double course_rad = course * kPi / 180.0;
    // Position, velocity and stamp change under one lock, so a reader cannot pair a new latitude
    // with an old longitude or time.
    BridgeLock lock;
    BridgeState& bridge = ais_ac_state().bridge;
    bridge.latitude = latitude;
    bridge.longitude = longitude;
    // Course runs clockwise from north, so sine gives east and cosine north: speed 10 on course 90
    // is about 10 east, 0 north.
    bridge.east = static_cast<float>(speed * std::sin(course_rad));
    bridge.north = static_cast<float>(speed * std::cos(course_rad));
    // 0 stands for "never set", so a position taken at timer 0 is stamped 1.
    const uint32_t now = ais_get_now_in_ms();
    bridge.position_time = now != 0 ? now : 1;
}

void ais_ac_setSafeZoneRange(uint32_t range) {
    BridgeLock lock;
    ais_ac_state().bridge.safe_zone_range = range;
}

void ais_ac_setSafeCollisionTime(uint32_t time) {
    BridgeLock lock;
    ais_ac_state().bridge.safe_collision_time = time;
}

void TGT_safe_zone_range_get(uint32_t* out) {
    if (out == nullptr) return;
    BridgeLock lock;
    *out = ais_ac_state().bridge.safe_zone_range;
}

void TGT_time_to_safe_zone_get(uint32_t* out) {
    if (out == nullptr) return;
    BridgeLock lock;
    *out = ais_ac_state().bridge.safe_collision_time;
}

void ais_ac_registerNotifier(ais_ac_notifier_type callback, void* module) {
    // The module goes in before the callback, and the sender loads them in the opposite order, so
    // a first registration cannot be seen with its callback but without its module.
    g_notifier_module.store(module);
    g_notifier.store(callback);
}

void ais_ac_unregisterNotifier() { g_notifier.store(nullptr); }

void ais_send_notification(uint8_t kind, uint32_t value) {
    // Loaded once, so an unregistration between the test and the call cannot turn the pointer
    // null. The callback runs on the sender's thread; a kind of 30 reaches it as 24.
    const ais_ac_notifier_type callback = g_notifier.load();
    if (callback != nullptr) {
        callback(std::min(kind, AIS_AC_MAX_NOTIFICATION), value, g_notifier_module.load());
    }
}

void ais_ac_updateStatus() { ais_updt_sgnl_status(); }

uint8_t retrieve_distressState(const AIS_vessel_data_type* vessel) {
    return AIS_distress_state(AIS_distress_kind_get(vessel->mmsi, vessel->navigation_status));
}

void retrieve_ais_vessels(ais_ac_vessel_type* records, uint32_t count) {
    if (records == nullptr) return;
    // Held until the last record is copied, because the table pointer refers to the store's own
    // entries.
    StoreLock lock;
    uint32_t stored = 0;
    const AIS_vessel_data_type* table = ais_vessel_tbl_get(&stored);
    for (uint32_t i = 0; i < count; ++i) {
        ais_ac_vessel_type& r = records[i];
        if (i >= stored) {
            // Only the MMSI is cleared; the other fields keep what the caller's buffer held. With
            // count 5 and 3 stored, records 3 and 4 are marked empty this way.
            r.mmsi = 0;
            continue;
        }
        const AIS_vessel_data_type& v = table[i];
        r.mmsi = v.mmsi;
        r.is_class_b = v.is_class_b;
        r.navigation_status = v.navigation_status;
        // Derived anew at each read from the MMSI and navigational status, not copied from the
        // entry.
        r.distress_state = retrieve_distressState(&v);
        r.dangerous = v.dangerous;
        r.signal_state = v.signal_state;
        r.rot = v.rot;
        r.sog = v.sog;
        r.position_accuracy = v.position_accuracy;
        r.latitude = to_degrees(v.position.lat);
        r.longitude = to_degrees(v.position.lon);
        r.cog = v.cog;
        r.heading = v.heading;
        r.utc_second = v.utc_second;
        r.last_position_time = v.last_position_time;
        r.range = v.threat.relative_position.magnitude;
        r.cpa = v.threat.cpa.magnitude;
        r.tcpa = v.threat.tcpa;
        std::copy(std::begin(v.dimensions), std::end(v.dimensions), r.dimensions);
        r.ais_version = v.ais_version;
        r.imo = v.imo;
        copy_text(r.call_sign, v.call_sign);
        copy_text(r.vendor_id, v.vendor_id);
        copy_text(r.name, v.name);
        r.ship_type = v.ship_type;
        r.draught = v.draught;
        copy_text(r.destination, v.destination);
        r.dte_available = v.dte_available;
        r.raim = v.raim;
    }
}

void retrieve_ais_ATONs(ais_ac_aton_type* records, uint32_t count) {
    if (records == nullptr) return;
    StoreLock lock;
    uint32_t stored = 0;
    const AIS_aton_data_type* table = ais_aton_tbl_get(&stored);
    for (uint32_t i = 0; i < count; ++i) {
        ais_ac_aton_type& r = records[i];
        // Same rule as for vessels: past the table's end only the MMSI is meaningful.
        if (i >= stored) {
            r.mmsi = 0;
            continue;
        }
        const AIS_aton_data_type& a = table[i];
        r.mmsi = a.mmsi;
        r.latitude = to_degrees(a.position.lat);
        r.longitude = to_degrees(a.position.lon);
        r.position_accuracy = a.position_accuracy;
        r.raim = a.raim;
        r.utc_second = a.utc_second;
        r.last_time = a.last_time;
        std::copy(std::begin(a.dimensions), std::end(a.dimensions), r.dimensions);
        r.aton_type = a.aton_type;
        r.off_position = a.off_position;
        r.virtual_aton = a.virtual_aton;
        r.epfd_type = a.epfd_type;
        r.aton_status = a.aton_status;
        r.valid = a.valid;
        copy_text(r.name, a.name);
    }
}

int decode_vdm_payload(const char* payload) {
    if (payload == nullptr) return 0;
    return ais_proc_vdm_payload(payload, static_cast<uint32_t>(std::strlen(payload)));
}

uint32_t ais_get_now_in_ms() { return g_clock.load()(); }

// ---------------------------------------------------------------------------
// Own-position source

uint8_t LSM_data_get_ll(uint32_t /*sensor*/, double* out) {
    out[0] = LSM_POSN_UNSET;
    out[1] = LSM_POSN_UNSET;
    BridgeLock lock;
    const uint8_t freshness = freshness_locked();
    // A stale position is still delivered, so the caller must judge it by the returned freshness.
    // The unset markers stay only when no position was ever set.
    if (freshness != LSM_POSN_NONE) {
        out[0] = ais_ac_state().bridge.latitude * kPi / 180.0;
        out[1] = ais_ac_state().bridge.longitude * kPi / 180.0;
    }
    return freshness;
}

uint8_t LSM_data_get_2d_vel(uint32_t /*sensor*/, float* out) {
    BridgeLock lock;
    const uint8_t freshness = freshness_locked();
    // As with the position, a stale velocity is the last one set, not zero.
    out[0] = freshness != LSM_POSN_NONE ? ais_ac_state().bridge.east : 0.0f;
    out[1] = freshness != LSM_POSN_NONE ? ais_ac_state().bridge.north : 0.0f;
    return freshness;
}

int LSM_update_register() { return 0; }

// ---------------------------------------------------------------------------
// Own vessel

uint32_t AIS_own_vssl_mmsi_get() {
    StoreLock lock;
    return ais_ac_state().own_mmsi;
}

uint32_t ais_get_own_mmsi() { return AIS_own_vssl_mmsi_get(); }

int AIS_own_vssl_mmsi_set(uint32_t mmsi) {
    // A target already tracked under this MMSI would otherwise remain in the table as another
    // vessel.
    AIS_vessel_remove(mmsi);
    StoreLock lock;
    ais_ac_state().own_mmsi = mmsi;
    return 1;
}

int ais_set_own_mmsi(uint32_t mmsi) {
    StoreLock lock;
    // Nothing in this file clears the flag again, so from the first transponder report on,
    // ais_set_user_own_mmsi has no effect.
    ais_ac_state().own_mmsi_from_transponder = true;
    return AIS_own_vssl_mmsi_set(mmsi);
}

void ais_set_user_own_mmsi(uint32_t mmsi) {
    // The store's semaphore is recursive: the check and the store form one
    // step against a transponder report arriving in between.
    StoreLock lock;
    if (!ais_ac_state().own_mmsi_from_transponder) {
        AIS_own_vssl_mmsi_set(mmsi);
    }
}
