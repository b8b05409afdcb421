#pragma once
// Test hook of the map-database reader's life-cycle state: the elevation unit
// and the lookup caches live for the whole process, so a test that needs
// "nothing set yet" asks for it here instead of relying on running first.

// Replaces the state (mdb_lifecycle_internal.h) with a fresh one: elevations
// not in metres, both caches empty at index 0, as before the first power-up.
void mdb_state_reset_for_tests();
