/*
 * Composes and orders version stamps; new ones come from make_stamp, so an incremented stamp
 * carries this unit's identity and a fresh random byte, and only its counter follows from the old
 * stamp.
 */
#include "engine/storage/cfg/cfg_ver_stamp.h"

#include "engine/platform/env/syc_env.h"
#include "engine/platform/utl/utl_bit_field.h"
#include "engine/platform/utl/utl_rand.h"
#include "engine/storage/cfg/cfg_internal.h"

namespace {

uint64_t make_stamp(uint32_t counter) {
    uint8_t random = 0;
    // A failed random source leaves 0: the stamp is still ordered by its
    // counter and unit, only ties between units become likelier.
    UTL_rand_data(&random, sizeof(random));
    uint64_t stamp = 0;
    UTL_pack_bits(random, &stamp, 0, 8);
    UTL_pack_bits(cfg_state().product_nmbr, &stamp, 8, 4);
    UTL_pack_bits(SYC_get_unit_id(), &stamp, 12, 20);
    UTL_pack_bits(counter, &stamp, 32, 32);
    return stamp;
}

}  // namespace

uint64_t cfg_ver_stamp_default() { return make_stamp(CFG_VER_COUNTER_DEFAULT); }

uint64_t cfg_ver_stamp_accept_others() { return make_stamp(CFG_VER_COUNTER_ACCEPT_OTHERS); }

uint64_t cfg_ver_stamp_increment(uint64_t stamp) {
    if (stamp == 0) {
        return 0;
    }
    const uint32_t counter = static_cast<uint32_t>(UTL_unpack_unsigned_bits(&stamp, 32, 32));
    // Counter 255 leads to 256, while the mark 254 and the last counter 0xFFFFFF00 both lead to
    // 255.
    const bool counting = counter >= CFG_VER_COUNTER_FIRST && counter < CFG_VER_COUNTER_LAST;
    return make_stamp(counting ? counter + 1 : CFG_VER_COUNTER_FIRST);
}

int cfg_ver_stamp_compare(uint64_t a, uint64_t b) {
    if (a == b) {
        return 0;
    }
    if (a == 0) {
        return -1;
    }
    if (b == 0) {
        return 1;
    }
    // The subtraction wraps, so counter 255 still ranks after 0xFFFFFF00: the difference of the
    // counters is about 0x1FF, which is positive.
    const int64_t difference = static_cast<int64_t>(a - b);
    return difference >= 0 ? 1 : -1;
}
