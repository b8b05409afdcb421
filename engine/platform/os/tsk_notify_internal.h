#pragma once
// The task service's own notification lists, which the task and queue code
// share. Private to engine/platform/os and its tests.

#include "engine/platform/os/tsk_notify.h"

struct tsk_ntfctn_state_type {
    // Task control: sent with a TSK_ctrl_ntfctn_arg_type when a task has
    // started and when it has ended.
    TSK_ntfctn_list_type ctrl;
    // Task deletion: its subscribers (the semaphore service, every task
    // queue) hold a hook for a deleted task, whose id is the argument of a
    // send.
    TSK_ntfctn_list_type dltn;
};

// The one state of the process, defined statically so both lists work before
// power-up. It is never moved (subscribers stay linked into it), so a caller
// may keep the reference.
[[gnu::const]] tsk_ntfctn_state_type& tsk_ntfctn_state();
