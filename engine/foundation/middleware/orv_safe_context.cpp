#include "engine/foundation/middleware/orv_safe_context.h"

namespace Orvane {

OrvSafeContext::OrvSafeContext() = default;

OrvSafeContext::OrvSafeContext(int widthPx, int heightPx) : OrvContext(widthPx, heightPx) {}

// The mutex goes first, then the context, which releases its chart slots.
OrvSafeContext::~OrvSafeContext() = default;

}  // namespace Orvane
