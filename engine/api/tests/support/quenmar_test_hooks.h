#pragma once
// Test hooks of the engine facade: linked only into test programs, fuzz
// targets and benchmarks.

// Forgets every registered creation hook.
void QuenmarClearHooksForTests();
// Destroys the facade singleton (and the shared context manager and the
// authentication manager) and clears the network settings; the next facade
// call makes a fresh one.
void QuenmarResetForTests();
