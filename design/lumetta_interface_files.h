#pragma once

// The design system's interface files: builders in the host's screen
// registry under the names "KeyValueStack", "OneOptionFullScreen",
// "TwoOptionsFullScreen", "TwoOptionsFullScreenWithPlainButton" and
// "ThreeOptionsFullScreen". Each builds its view tree with the content view
// as the first top-level view and connects its outlets to the owner it is
// given when that owner is of the class the file belongs to (a
// KeyValueStack, OneOptionFullScreen, ...). The layout inside is ours.

namespace lumetta {

// Registers the five builders (again, when the registry was cleared); the
// views call it before they load their file. Main thread only.
void RegisterInterfaceFiles();

}  // namespace lumetta
