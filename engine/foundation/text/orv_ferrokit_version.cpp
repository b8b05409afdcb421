/*
 * Supplies the version as a string literal, which callers must not free.
 */
#include "engine/foundation/text/orv_ferrokit_version.h"

namespace Orvane::Ferrokit {

const char* GetVersion() { return "01.05.14"; }

}  // namespace Orvane::Ferrokit
