#pragma once
// Test hook of the collision bridge: its own position, alarm settings and own
// MMSI live for the whole process, so a test that needs "nothing set yet"
// asks for it here instead of relying on running first.

// Forgets the own position and velocity, the alarm settings, the own MMSI
// and whether a transponder reported it.
void ais_ac_reset_for_tests();
