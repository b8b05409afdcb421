#pragma once
// The creation hooks of the map side's periphery that the engine start makes:
// the remote configuration (its step 13), the UI flow gate (step 15) and the
// reachability monitor (step 27). The app registers them once before the
// start; tests that want stand-ins register their own instead.

void QuenmarRegisterPeripheryHooks();
