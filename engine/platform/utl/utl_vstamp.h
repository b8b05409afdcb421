#pragma once
// Version stamps: 64-bit numbers that order versions of a record written by
// independent parties. A sequence number in the high bits decides which
// version is newer; a random part in the low bits keeps two parties that
// reach the same sequence number apart; an optional fixed sub field between
// them can tell sources apart. A stamp is never 0: 0 means "no valid stamp".
//
// Layout (bit 0 least significant), with r = min(R, 63):
//   random field: bits 0 .. min(R, 64) - 1
//   sub field:    from bit r, width min(S, 64 - r) when R <= 62, else 1 (or 0 when S is 0)
//   sequence:     from bit r + S, width min(Q, 64 - r - S) when r + S <= 62,
//                 else bit 63 alone (width 0 when Q is 0)
// Stamps compare by serial-number arithmetic over the significant width.

#include <cstdint>

struct UTL_vstamp_def_type {
    uint8_t sequence_bits;  // Q
    uint8_t sub_bits;       // S
    uint8_t random_bits;    // R
    uint64_t sub_value;
};

// User-database items: 32-bit sequence over a 32-bit random part.
extern const UTL_vstamp_def_type vstamp_def;

// Room for any printed stamp of vstamp_def, with its terminator.
constexpr uint32_t UTL_VSTAMP_PRINT_SIZE = 25;

uint64_t UTL_vstamp_initial(const UTL_vstamp_def_type* definition);
// Sequence n (1 when n is 0), cut to the sequence width.
uint64_t UTL_vstamp_seq(const UTL_vstamp_def_type* definition, uint64_t sequence);
// Sequence plus 1, wrapping from its largest value to 1; 0 stays 0.
uint64_t UTL_vstamp_increment(const UTL_vstamp_def_type* definition, uint64_t stamp);
// Same sequence, a different random part; unchanged for 0 or when R is 0.
uint64_t UTL_vstamp_increment_sub(const UTL_vstamp_def_type* definition, uint64_t stamp);
// Increments the newer of a and b (b when they compare equal).
uint64_t UTL_vstamp_increment_newest(const UTL_vstamp_def_type* definition, uint64_t a, uint64_t b);
// Positive when a is newer, negative when b is newer, 0 when equal.
int64_t UTL_vstamp_compare(const UTL_vstamp_def_type* definition, uint64_t a, uint64_t b);
int UTL_vstamp_is_valid(const UTL_vstamp_def_type* definition, uint64_t stamp);
// Writes "sequence.sub.random" (truncated to the size); returns the buffer.
char* UTL_vstamp_print(const UTL_vstamp_def_type* definition, char* buffer, uint32_t size,
                       uint64_t stamp);
// The same into a buffer of UTL_VSTAMP_PRINT_SIZE bytes.
char* UTL_vstamp_p(const UTL_vstamp_def_type* definition, char* buffer, uint64_t stamp);

// The operations above bound to vstamp_def.
int64_t udb_item_vstamp_compare(uint64_t a, uint64_t b);
uint64_t udb_item_vstamp_initial();
uint64_t udb_item_vstamp_increment(uint64_t stamp);
int udb_item_vstamp_is_valid(uint64_t stamp);
char* udb_item_vstamp_p(char* buffer, uint64_t stamp);
