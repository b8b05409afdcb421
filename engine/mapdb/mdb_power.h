#pragma once
// Start and stop of the map database reader, as the platform power-up runs
// them: MDB_pwrp at power-up, MDB_init once every module is up, MDB_pwrdn at
// the last power-down. The reader's stores (waypoints, symbols, the HMI
// database, languages) come with the map database itself; here they are
// marked powered and initialised only. The rest of the reader's process-wide
// state is in engine/mapdb/mdb/mdb_lifecycle.h.

#include <cstdint>

// Clears the ready flag, powers up the waypoint and symbol stores and
// initialises the reader's notification list (once per process). The
// argument is not used; the result means nothing.
uint32_t MDB_pwrp(uint32_t unused = 0);
// Initialises the stores, reads the altitude unit (elevations are in metres
// for unit codes 9 and 11), registers for settings notifications and sets the
// ready flag. The result means nothing.
uint32_t MDB_init();
// Powers the waypoint store down when the reader was initialised; returns its
// argument unchanged.
uint32_t MDB_pwrdn(uint32_t argument = 0);

// 1 after MDB_init or MDB_init_crd_chg has completed, 0 before and after
// MDB_pwrp.
uint8_t mdb_ready_get();
void mdb_ready_set(uint8_t ready);
// 1 when elevations are in metres.
uint8_t MDB_elev_in_meters_get();
// 1 while the waypoint store is powered up.
uint8_t mdb_wpt_powered_get();
