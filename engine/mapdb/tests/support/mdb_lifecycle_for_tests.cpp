// The test hook of the reader's life-cycle state. It lives here, in the map
// database's test-support library that only test programs link, so the
// shipped engine carries none of it.

#include "engine/mapdb/tests/support/mdb_lifecycle_for_tests.h"

#include "engine/mapdb/mdb/mdb_lifecycle_internal.h"

void mdb_state_reset_for_tests() { mdb_state() = mdb_state_type{}; }
