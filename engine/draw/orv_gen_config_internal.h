#pragma once
// The attribute-position lookup of the attribute filters, replaceable by the
// test hook: the chart library's class lists end before position 32, so the
// second mask is only reached through a stand-in list.

#include "engine/draw/orv_gen_config_mgr.h"

namespace Orvane::GenConfigInternal {

// Null in production: the chart library's lists answer.
OrvGenConfigMgr::AttributePositionForTests& PositionHook();

}  // namespace Orvane::GenConfigInternal
