// Task memory blocks: heap blocks that a task owns (freed, and reported,
// when the task's record goes) or that belong to no task.

#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/os/posix/tsk_posix_internal.h"
#include "engine/platform/rtl/rtl_trap.h"

struct TSK_mem_blk_type_struct {
    void* data;
    uint32_t size;
    TSK_mem_dstry_func_type dstry_func;
    TSK_mem_blk_type_struct** back_link;  // the link that points at this block
    TSK_mem_blk_type_struct* next;
    TSK_id owner;
    uint32_t owned;  // 1 while in a task's list
};

namespace {

// Puts the block at the head of the task's list (under its memory lock).
void link_to(TSK_mem_blk_type_struct* block, TSK_id task) {
    pthread_mutex_lock(&task->mem_lock);
    block->next = task->owned_mem;
    if (block->next != nullptr) {
        block->next->back_link = &block->next;
    }
    block->back_link = &task->owned_mem;
    task->owned_mem = block;
    block->owner = task;
    block->owned = 1;
    pthread_mutex_unlock(&task->mem_lock);
}

void unlink_from_owner(TSK_mem_blk_type_struct* block) {
    TSK_id owner = block->owner;
    pthread_mutex_lock(&owner->mem_lock);
    *block->back_link = block->next;
    if (block->next != nullptr) {
        block->next->back_link = block->back_link;
    }
    block->next = nullptr;
    block->back_link = nullptr;
    block->owner = nullptr;
    block->owned = 0;
    pthread_mutex_unlock(&owner->mem_lock);
}

void release(TSK_mem_blk_type_struct* block) {
    if (block->dstry_func != nullptr) {
        block->dstry_func(block->data);
    }
    std::free(block->data);
    std::free(block);
}

}  // namespace

TSK_mem_hndl_type TSK_mem_allocate(uint32_t size, uint32_t flags, TSK_mem_hndl_type* out) {
    if (flags & TSK_MEM_FLAG_ATTRIBUTES) {
        RTL_TRAP_MSG("Attributes not supported for this platform");
        return nullptr;
    }
    auto* block =
        static_cast<TSK_mem_blk_type_struct*>(std::calloc(1, sizeof(TSK_mem_blk_type_struct)));
    if (block == nullptr) {
        return nullptr;
    }
    // malloc(0) may answer null; a block always has data to hand out.
    block->data = std::malloc(size != 0 ? size : 1);
    if (block->data == nullptr) {
        std::free(block);
        return nullptr;
    }
    block->size = size;
    if (!(flags & TSK_MEM_FLAG_NO_OWNER)) {
        link_to(block, TSK_get_id());
    }
    if (out != nullptr) {
        *out = block;
    }
    return block;
}

void TSK_mem_free(TSK_mem_hndl_type* handle) {
    if (handle == nullptr || *handle == nullptr) {
        return;
    }
    TSK_mem_blk_type_struct* block = *handle;
    if (block->dstry_func != nullptr) {
        block->dstry_func(block->data);
        block->dstry_func = nullptr;
    }
    if (block->owned) {
        unlink_from_owner(block);
    }
    release(block);
    *handle = nullptr;
}

void TSK_mem_transfer(TSK_mem_hndl_type block, TSK_id task) {
    if (block == nullptr || !block->owned) {
        return;
    }
    // The old owner's lock and the new owner's, one after the other.
    unlink_from_owner(block);
    if (task != nullptr) {
        link_to(block, task);
    }
}

int TSK_mem_reallocate(TSK_mem_hndl_type block, uint32_t size) {
    if (block == nullptr || block->data == nullptr) {
        return 0;
    }
    if (size == 0) {
        return 1;
    }
    void* data = std::realloc(block->data, size);
    if (data == nullptr) {
        return 0;
    }
    block->data = data;
    block->size = size;
    return 1;
}

void* TSK_mem_lock(TSK_mem_hndl_type block) { return block != nullptr ? block->data : nullptr; }

void TSK_mem_unlock(TSK_mem_hndl_type) {}

int TSK_mem_lock_op() { return 1; }

uint32_t TSK_mem_get_size(TSK_mem_hndl_type block) { return block != nullptr ? block->size : 0; }

void TSK_mem_set_dstry_func(TSK_mem_hndl_type block, TSK_mem_dstry_func_type function) {
    if (block != nullptr) {
        block->dstry_func = function;
    }
}

void TSK_mem_get_stats(TSK_mem_stats_type* stats) {
    if (stats != nullptr) {
        std::memset(stats, 0, sizeof(*stats));
    }
}

void tsk_posix_free_owned_mem(TSK_id task) {
    for (;;) {
        pthread_mutex_lock(&task->mem_lock);
        TSK_mem_blk_type_struct* block = task->owned_mem;
        if (block != nullptr) {
            unlink_from_owner(block);
        }
        pthread_mutex_unlock(&task->mem_lock);
        if (block == nullptr) {
            break;
        }
        // The block outlived its task: a leak in the owner's code.
        RTL_rprt_trap(RTL_TRAP_TSK_MEM_OWNED, 2, block, 0);
        release(block);
    }
}
