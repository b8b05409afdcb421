#pragma once
// Test hook of the engine clock: the trusted UTC time lives for the whole
// process, so a test that needs "none set yet" asks for it here instead of
// relying on running first.

namespace Orvane {

// Forgets the trusted time: GetUTCCurrentTime reads the system's UTC again.
void ForgetTrustedTimeForTests();

}  // namespace Orvane
