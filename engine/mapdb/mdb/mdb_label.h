#pragma once
// Map labels: a feature's label reference turned into a zero-terminated byte
// string in the label sub-file's code page, in whichever encoding the label
// sub-file declares (6-bit, 7-bit, 8-bit, code-page text or Huffman-coded,
// with an optional dictionary), then shaped by option bits.
//
// Special bytes of decoded text: 0x01-0x06 at the start a prefix code; 0x07
// an escape with an embedded value (taken out, only its length is counted);
// 0x1B/0x1E prefix markers; 0x1C/0x1F suffix markers; 0x1D the separator
// between a name and its abbreviation.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_file.h"

struct MDB_work_area_type;

namespace UNI {
class String;
}

// Work state of the Huffman label reader.
struct lbl_8bhuff_ws_type {
    int32_t end_of_file = 0;
    uint8_t chunk[128] = {};
    uint32_t chunk_len = 0;
    MDB_file_handle file;
    int32_t position = 0;  // the label's first byte; the byte after it on return
    char* out = nullptr;
    uint32_t out_left = 0;  // room in out, the terminator included
    uint32_t table = 0;     // Huffman table number
    bool chunk_loaded = false;
    uint32_t escape_counts = 0;  // sum of the escapes' count bytes
};

// Status: 0 success (an empty string included), 1 a read failure or an
// offset outside the file, 2 a malformed label, 3 no such label. out is
// emptied first and always terminated within out_len; end_offset, when
// given, gets the position after the label (plus the escapes' counts) on
// success. Option 0x200000 drops every other option bit.
int mdb_get_lbl_offset(MDB_work_area_type* area, uint32_t label, char* out, uint32_t out_len,
                       uint32_t options, uint32_t* end_offset);

// Shapes a decoded label in place by the option bits; returns 0.
int mdb_lbl_apply_options(char* text, uint32_t text_len, uint32_t options);

// Decodes one Huffman-coded label at state->position into state->out.
int unpack_8bit_huff_lbl(MDB_work_area_type* area, lbl_8bhuff_ws_type* state);

// A decoded label as a string. Code page 0, which 6-bit maps declare, has no
// table of its own: its bytes are the 6-bit alphabet's ASCII characters, the
// degree sign 0xB0 and the control bytes of the list above (the shield
// prefixes 0x01-0x06 among them), each handed on as the character of its
// value. Any other code page converts through its table.
UNI::String mdb_lbl_text_to_string(uint16_t codepage, const char* text);
