// Driver registry, the clock drivers stamp inodes with, and the I/O vector
// cursor through which drivers move data.

#include "engine/storage/ufs/ufs_driver.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/cnv/utl_time.h"

namespace {

// Filled at power-up before any mount, only read afterwards.
const ufs_fs* my_fs_registry[UFS_FS_ID_MAX + 1];

// Keeps every byte total within a positive int32_t, so a count can share a signed status with the
// negative error codes.
constexpr uint64_t kMaxIovSum = 0x7FFFFFFF;

// Count of leading vectors whose lengths sum to a signed 32-bit number, and
// that sum.
uint32_t usable_vectors(const UFS_iovec* iov, uint32_t count, uint32_t* sum) {
    uint64_t total = 0;
    uint32_t i = 0;
    for (; iov != nullptr && i < count; ++i) {
        // Comparing with the room left avoids a wrap in the addition when a length is close to the
        // 64-bit maximum. Lengths 0x7FFFFFF0 and 0x10 leave room for 0xF, so the second vector is
        // dropped whole and the sum stays 0x7FFFFFF0.
        if (iov[i].iov_len > kMaxIovSum - total) {
            break;
        }
        total += iov[i].iov_len;
    }
    *sum = static_cast<uint32_t>(total);
    return i;
}

// Keeps the cursor on a vector with bytes in it, or at count when none is left, so walk never
// visits a zero-length piece.
void skip_empty(ufs_iov_cursor* c) {
    while (c->cur < c->count && c->iov[c->cur].iov_len == 0) {
        ++c->cur;
    }
}

void init_cursor(ufs_iov_cursor* c, uint8_t direction, const UFS_iovec* iov, uint32_t count,
                 uint32_t limit) {
    std::memset(c, 0, sizeof(*c));
    c->direction = direction;
    c->iov = iov;
    uint32_t sum = 0;
    c->count = usable_vectors(iov, count, &sum);
    c->limit = std::min(sum, limit);
    skip_empty(c);
}

// Walks up to length bytes from the cursor, handing each contiguous piece to
// visit(address, bytes, bytes moved before it).
template <typename Visit>
uint32_t walk(ufs_iov_cursor* c, uint32_t length, Visit visit) {
    // Each piece is cut to the rest of the vector, of the request and of the limit. With vectors
    // of 4, 0 and 6 bytes, limit 8 and length 10, the pieces are 4 and 4, the result is 8, and the
    // cursor stops at offset 4 of the third vector.
    uint32_t moved = 0;
    while (c->done < c->limit && moved < length && c->cur < c->count) {
        const UFS_iovec& v = c->iov[c->cur];
        uint64_t piece = v.iov_len - c->offset;
        piece = std::min<uint64_t>(piece, length - moved);
        piece = std::min<uint64_t>(piece, c->limit - c->done);
        const auto n = static_cast<uint32_t>(piece);
        visit(static_cast<char*>(v.iov_base) + c->offset, n, moved);
        moved += n;
        c->done += n;
        c->offset += n;
        if (c->offset >= v.iov_len) {
            c->offset = 0;
            ++c->cur;
            skip_empty(c);
        }
    }
    return moved;
}

}  // namespace

void ufs_fs_registry_clear() { std::memset(my_fs_registry, 0, sizeof(my_fs_registry)); }

void ufs_register_fs(const ufs_fs* fs) {
    // The first driver registered under an id keeps it; a null or out-of-range one is ignored
    // without a report.
    if (fs == nullptr || fs->id > UFS_FS_ID_MAX || my_fs_registry[fs->id] != nullptr) {
        return;
    }
    my_fs_registry[fs->id] = fs;
}

const ufs_fs* ufs_fs_find(uint8_t id) { return id > UFS_FS_ID_MAX ? nullptr : my_fs_registry[id]; }

uint32_t ufs_now() {
    uint32_t seconds = 0;
    if (!UTL_get_date_time(&seconds)) {
        return UFS_TIME_NONE;
    }
    return seconds;
}

uint32_t ufs_iov_calc_len(const UFS_iovec* iov, uint32_t count) {
    uint32_t sum = 0;
    usable_vectors(iov, count, &sum);
    return sum;
}

void ufs_iov_init_read(ufs_iov_cursor* cursor, const UFS_iovec* iov, uint32_t count,
                       uint32_t limit) {
    init_cursor(cursor, UFS_IOV_DIR_READ, iov, count, limit);
}

void ufs_iov_init_write(ufs_iov_cursor* cursor, const UFS_iovec* iov, uint32_t count,
                        uint32_t limit) {
    init_cursor(cursor, UFS_IOV_DIR_WRITE, iov, count, limit);
}

// Named for the file operation: a read fills the caller's vectors from source, and ufs_iov_write
// drains them into destination. Both return fewer bytes than length when the cursor runs out.
uint32_t ufs_iov_read(ufs_iov_cursor* cursor, const void* source, uint32_t length) {
    const auto* src = static_cast<const char*>(source);
    return walk(cursor, length,
                [src](char* at, uint32_t n, uint32_t before) { std::memcpy(at, src + before, n); });
}

uint32_t ufs_iov_write(void* destination, ufs_iov_cursor* cursor, uint32_t length) {
    auto* dst = static_cast<char*>(destination);
    return walk(cursor, length,
                [dst](char* at, uint32_t n, uint32_t before) { std::memcpy(dst + before, at, n); });
}

uint32_t ufs_iov_fill(ufs_iov_cursor* cursor, uint8_t byte, uint32_t length) {
    return walk(cursor, length,
                [byte](char* at, uint32_t n, uint32_t) { std::memset(at, byte, n); });
}

uint32_t ufs_iov_advance(ufs_iov_cursor* cursor, uint32_t length) {
    return walk(cursor, length, [](char*, uint32_t, uint32_t) {});
}

void ufs_iov_cur_buf(const ufs_iov_cursor* cursor, void** address, uint32_t* length) {
    if (cursor->done >= cursor->limit || cursor->cur >= cursor->count) {
        *address = nullptr;
        *length = 0;
        return;
    }
    // The piece ends at the vector's end or the limit, whichever comes first, and the cursor does
    // not move.
    const UFS_iovec& v = cursor->iov[cursor->cur];
    *address = static_cast<char*>(v.iov_base) + cursor->offset;
    *length = static_cast<uint32_t>(
        std::min<uint64_t>(v.iov_len - cursor->offset, cursor->limit - cursor->done));
}

void ufs_iov_sub_init(ufs_iov_cursor* sub, const ufs_iov_cursor* cursor, uint32_t length,
                      int cont) {
    *sub = *cursor;
    // The copy keeps the position but counts from zero. With done 100, limit 150 and length 80,
    // sub gets limit 50, and base grows by 100 if cont is set.
    sub->done = 0;
    sub->limit = std::min(length, cursor->limit - cursor->done);
    sub->base = cont != 0 ? cursor->done + cursor->base : 0;
}

void ufs_iov_sub_join(const ufs_iov_cursor* sub, ufs_iov_cursor* cursor) {
    // The position is overwritten while done is added, so the parent must not move between
    // ufs_iov_sub_init and this call, and a sub may be joined only once.
    cursor->done += sub->done;
    cursor->cur = sub->cur;
    cursor->offset = sub->offset;
}
