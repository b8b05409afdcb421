#pragma once
// Whether a locale shows times on the 24-hour clock, as its short time style
// would: the regions that write "3:05 PM" keep the 12-hour clock, every other
// region the 24-hour one. A locale without a region follows its language's
// main region (English: the United States).

#include "host/device/host_locale.h"

namespace host {

bool LocaleUses24HourClock(const Locale& locale);

}  // namespace host
