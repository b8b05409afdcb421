#pragma once

// Test hooks of the GPS and tracks neighbours.
namespace brisel {

// The user-track status the tracks module reports (1: recording).
void SetUserTrackStatusForTests(int status);
// The playback status it reports (1: playing).
void SetPlaybackTrackStatusForTests(int status);
// Stops the shared GPS manager (when made) and forgets its status.
void ResetGpsManagerForTests();

}  // namespace brisel
