// File library over map disk images: the shared cache of 512-byte sectors.
// Buffers are found by (slot, absolute sector) through a hash table; a buffer
// with users sits on the in-use list, one without on the LRU list (oldest
// first), one never used or returned on the free list. All under the library
// semaphore.

#include <cstring>

#include "engine/storage/fil/fil_internal.h"

namespace {

// The sector data lives apart from the buffer records, so that the records
// can be walked without touching 17 MB of data.
uint8_t sector_data[FIL_SECTOR_BUFFERS][FIL_SECTOR_BYTES];

// The multiply-and-xor runs from the highest byte to the lowest, so a sector below 256 hashes to
// itself: sector 5 gives bucket 5 while the mask covers it. The slot is left out, so equal sector
// numbers of different disks share a chain and a lookup must compare the slot too. The mask needs
// a power-of-two bucket count.
uint32_t bucket_of(uint32_t sector) {
    uint32_t h = sector >> 24;
    h = (h * 16777619u) ^ ((sector >> 16) & 0xFF);
    h = (h * 16777619u) ^ ((sector >> 8) & 0xFF);
    h = (h * 16777619u) ^ (sector & 0xFF);
    return h & (FIL_HASH_BUCKETS - 1);
}

// Doubly linked lists through lru_next / lru_prev.
void list_remove(uint32_t* head, uint32_t* tail, uint32_t index) {
    // The buffer must really be on the list given. With no predecessor it is taken for the head,
    // so a detached buffer would overwrite *head with its own empty link and lose the list. The
    // in-use list keeps no tail and passes null for it.
    fil_ws_type& ws = fil_state();
    fil_sector_buf_type& buf = ws.bufs[index];
    if (buf.lru_prev != FIL_NO_BUFFER)
        ws.bufs[buf.lru_prev].lru_next = buf.lru_next;
    else
        *head = buf.lru_next;
    if (buf.lru_next != FIL_NO_BUFFER)
        ws.bufs[buf.lru_next].lru_prev = buf.lru_prev;
    else if (tail != nullptr)
        *tail = buf.lru_prev;
    buf.lru_next = buf.lru_prev = FIL_NO_BUFFER;
}

void list_push_front(uint32_t* head, uint32_t* tail, uint32_t index) {
    fil_ws_type& ws = fil_state();
    fil_sector_buf_type& buf = ws.bufs[index];
    buf.lru_prev = FIL_NO_BUFFER;
    buf.lru_next = *head;
    if (*head != FIL_NO_BUFFER)
        ws.bufs[*head].lru_prev = index;
    else if (tail != nullptr)
        *tail = index;
    *head = index;
}

void lru_push_back(uint32_t index) {
    fil_ws_type& ws = fil_state();
    fil_sector_buf_type& buf = ws.bufs[index];
    buf.lru_next = FIL_NO_BUFFER;
    buf.lru_prev = ws.lru_tail;
    if (ws.lru_tail != FIL_NO_BUFFER)
        ws.bufs[ws.lru_tail].lru_next = index;
    else
        ws.lru_head = index;
    ws.lru_tail = index;
}

// Finds the chain through buf.sector, so it has to run before free_push or a new sector number
// overwrites that field. Walking a pointer to the link lets the chain's head and its later members
// be unhooked by the same assignment.
void hash_remove(uint32_t index) {
    fil_ws_type& ws = fil_state();
    fil_sector_buf_type& buf = ws.bufs[index];
    const uint32_t bucket = bucket_of(buf.sector);
    uint32_t* link = &ws.hash_head[bucket];
    while (*link != FIL_NO_BUFFER && *link != index) link = &ws.bufs[*link].hash_next;
    if (*link == index) {
        *link = buf.hash_next;
        --ws.hash_count[bucket];
    }
    buf.hash_next = FIL_NO_BUFFER;
}

// Reuses lru_next as the single link of the free list. The buffer must already be off its hash
// chain and its LRU or in-use list, because the links are overwritten here without unhooking any
// neighbour.
void free_push(uint32_t index) {
    fil_ws_type& ws = fil_state();
    fil_sector_buf_type& buf = ws.bufs[index];
    buf.sector = FIL_NO_SECTOR;
    buf.slot = FIL_NO_DISK;
    buf.users = 0;
    buf.hash_next = FIL_NO_BUFFER;
    buf.lru_prev = FIL_NO_BUFFER;
    buf.lru_next = ws.free_head;
    ws.free_head = index;
}

}  // namespace

uint8_t* fil_buf_data(uint32_t index) { return sector_data[index]; }

void fil_sector_cache_pwrp() {
    fil_ws_type& ws = fil_state();
    ws.free_head = FIL_NO_BUFFER;
    // Counting down leaves buffer 0 on top, so the first fetch takes it.
    for (uint32_t i = FIL_SECTOR_BUFFERS; i-- > 0;) free_push(i);
    for (uint32_t b = 0; b < FIL_HASH_BUCKETS; ++b) {
        ws.hash_head[b] = FIL_NO_BUFFER;
        ws.hash_count[b] = 0;
    }
    ws.lru_head = ws.lru_tail = FIL_NO_BUFFER;
    ws.inuse_head = FIL_NO_BUFFER;
    ws.hits = ws.misses = ws.evictions = 0;
}

// Each successful fetch adds a user, to be given back with fil_sector_release. Without
// want_contents a newly taken buffer is filled with 0xFF instead of being read, but a hit keeps
// the cached bytes.
uint32_t fil_sector_fetch(uint16_t slot, uint32_t sector, bool want_contents) {
    fil_ws_type& ws = fil_state();
    if (sector == FIL_NO_SECTOR) return FIL_NO_BUFFER;
    const uint32_t bucket = bucket_of(sector);
    uint32_t index = ws.hash_head[bucket];
    while (index != FIL_NO_BUFFER &&
           !(ws.bufs[index].sector == sector && ws.bufs[index].slot == slot))
        index = ws.bufs[index].hash_next;
    if (index != FIL_NO_BUFFER) {
        ++ws.hits;
    } else {
        ++ws.misses;
        // Free buffers go first, then the one longest without users. Buffers in use are never
        // taken, so the fetch fails once all of them are held.
        if (ws.free_head != FIL_NO_BUFFER) {
            index = ws.free_head;
            ws.free_head = ws.bufs[index].lru_next;
            ws.bufs[index].lru_next = FIL_NO_BUFFER;
        } else if (ws.lru_head != FIL_NO_BUFFER) {
            index = ws.lru_head;
            list_remove(&ws.lru_head, &ws.lru_tail, index);
            hash_remove(index);
            ++ws.evictions;
        } else {
            return FIL_NO_BUFFER;
        }
        fil_sector_buf_type& buf = ws.bufs[index];
        if (want_contents) {
            if (fil_sector_read(slot, sector, sector_data[index]) != FIL_OK) {
                // The buffer is already off every list and chain here, so it can go straight to
                // the free list. An evicted sector stays evicted even though the read failed.
                free_push(index);
                return FIL_NO_BUFFER;
            }
        } else {
            std::memset(sector_data[index], 0xFF, FIL_SECTOR_BYTES);
        }
        buf.sector = sector;
        buf.slot = slot;
        buf.users = 0;
        buf.hash_next = ws.hash_head[bucket];
        ws.hash_head[bucket] = index;
        ++ws.hash_count[bucket];
    }
    fil_sector_buf_type& buf = ws.bufs[index];
    // Only the first user moves the buffer between lists. The oldest LRU buffer has no predecessor
    // either, hence the extra comparison with lru_head.
    if (buf.users == 0) {
        // A cached buffer leaves the LRU list; a fresh one is on no list.
        if (buf.lru_prev != FIL_NO_BUFFER || ws.lru_head == index)
            list_remove(&ws.lru_head, &ws.lru_tail, index);
        list_push_front(&ws.inuse_head, nullptr, index);
    }
    ++buf.users;
    return index;
}

int32_t fil_sector_release(uint32_t index, bool write_back) {
    fil_ws_type& ws = fil_state();
    if (index >= FIL_SECTOR_BUFFERS) return FIL_ERR;
    fil_sector_buf_type& buf = ws.bufs[index];
    // The write comes before the count drops, so after a failed write the caller still holds the
    // buffer.
    if (write_back && fil_sector_write(buf.slot, buf.sector, sector_data[index]) != FIL_OK)
        return FIL_ERR;
    if (buf.users == 0) return FIL_OK;
    if (--buf.users == 0) {
        list_remove(&ws.inuse_head, nullptr, index);
        lru_push_back(index);
    }
    return FIL_OK;
}

// Forgets buffers with users as well and writes nothing back, so an index held from before must
// not be used as that sector afterwards.
void fil_sector_drop_slot(uint16_t slot) {
    fil_ws_type& ws = fil_state();
    for (uint32_t i = 0; i < FIL_SECTOR_BUFFERS; ++i) {
        fil_sector_buf_type& buf = ws.bufs[i];
        if (buf.slot != slot || buf.sector == FIL_NO_SECTOR) continue;
        hash_remove(i);
        if (buf.users != 0)
            list_remove(&ws.inuse_head, nullptr, i);
        else
            list_remove(&ws.lru_head, &ws.lru_tail, i);
        free_push(i);
    }
}
