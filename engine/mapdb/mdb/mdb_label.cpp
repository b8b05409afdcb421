/*
 * Turns label numbers into text. A number becomes a file position, the encoding in the work area
 * selects a 6-bit, 7-bit, 8-bit or Huffman decoder, and the option bits then select and reshape
 * parts of the decoded text. Huffman text takes extra steps: it is decoded raw, expanded through a
 * dictionary whose entries refer to further Huffman labels, and then stripped of escapes. The work
 * area carries state between calls: the dictionary, loaded at first need, and the lowest position
 * at which erased storage was met, beyond which later labels fail without a read.
 */
#include "engine/mapdb/mdb/mdb_label.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/mapdb/mdb/mdb_bitbuf.h"
#include "engine/mapdb/mdb/mdb_huffman.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/uni/uni_string.h"

namespace {

constexpr int kReadFailure = 1;
constexpr int kMalformed = 2;
constexpr int kNoLabel = 3;
constexpr uint32_t kKeepOnlyOption = 0x200000;
// Nested dictionary labels deeper than this are taken for a loop.
constexpr int kMaxDictionaryDepth = 8;

// Reads a label's bytes forwards through the reader's byte buffer, 128 bytes
// at a time and never past the file's end.
// A map disk cut short reads past its end as erased storage, bytes 0xFF
// (the disk layer's rule). No label holds this many of them in a row, in
// any encoding: such a run is where the label sub-file's bytes are missing.
constexpr int32_t kErasedRun = 64;
// Internal status: the label runs into erased storage.
constexpr int kErased = -1;

// Holds a reference to the file handle, which must outlive the reader. Open must succeed before
// the first call of Next.
class ChunkReader {
public:
    ChunkReader(const MDB_file_handle& file, int32_t start) : file_(file), position_(start) {}

    // 0, or 1 when the file is missing, empty or unreadable.
    int Open() { return mdb_fbuf_init(&buffer_, file_, position_, storage_, sizeof storage_); }
    // kErased once kErasedRun bytes 0xFF came in a row.
    int Next(uint8_t& byte) {
        if (int status = mdb_fbuf_fetch(&buffer_, &byte, 1); status != 0) return status;
        ++position_;
        // Any other byte restarts the count. If a label starts at 1000 with ten text bytes and
        // then meets 0xFF bytes, the status comes with the 64th of them, at position 1074, and
        // ErasedFrom gives 1010.
        erased_ = byte == 0xFF ? erased_ + 1 : 0;
        return erased_ >= kErasedRun ? kErased : 0;
    }
    // The file offset of the next byte.
    int32_t Position() const { return position_; }
    // Where the run of erased bytes began.
    int32_t ErasedFrom() const { return position_ - erased_; }

private:
    const MDB_file_handle& file_;
    int32_t position_;
    int32_t erased_ = 0;
    uint8_t storage_[128] = {};
    mdb_fbuf_type buffer_;
};

// Appends to out while room is left before its last byte.
class Output {
public:
    Output(char* out, uint32_t len) : out_(out), len_(len) {}
    void Put(uint8_t byte) {
        // One place stays reserved for the terminator, so a buffer of 4 takes 3 characters.
        // Further bytes are dropped without an error, which lets the decoder run on to the label's
        // true end.
        if (len_ > 0 && used_ + 1 < len_) out_[used_++] = static_cast<char>(byte);
    }
    void Finish() {
        if (len_ > 0) out_[std::min(used_, len_ - 1)] = '\0';
    }

private:
    char* out_;
    uint32_t len_;
    uint32_t used_ = 0;
};

// The file position of a label number: the label data position plus the
// number shifted by the header's multiplier. False when that lies outside the
// label data: a multiplier of 32 or more cannot address a section whose
// length is 32 bits (and a truncated header, read as 0xFF, gives one).
bool LabelPosition(const MDB_work_area_type* area, uint32_t label, int64_t& position) {
    if (area->label_multiplier >= 32) return false;
    // The shift is done in 64 bits: a 32-bit number moved by at most 31 places cannot overflow.
    // With a multiplier of 1, label 0x100 lies at offset 0x200 of the label data.
    const uint64_t offset = uint64_t{label} << area->label_multiplier;
    if (offset >= area->label_data_len) return false;
    position = int64_t{area->label_data_pos} + static_cast<int64_t>(offset);
    return true;
}

// Codes 0x1B to 0x1F are left out on purpose: they are the markers that mdb_lbl_apply_options
// looks for. Code 7 is left out as well, since the callers treat it as an escape.
bool IsControlSpace(uint8_t b) { return (b >= 8 && b <= 26) || b == 127; }

bool IsLeadByte(uint16_t codepage, uint8_t b) {
    switch (codepage) {
        case 932:
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950:
            return b >= 0x81 && b <= 0xFE;
        default:
            return false;
    }
}

// The three rows of the 6-bit character table; 0xFF marks the shift codes of
// row 0.
struct SixBitRows {
    uint8_t row[3][64];
    constexpr SixBitRows() : row{} {
        // Every cell starts as a space, so a code without a character of its own shows as a blank.
        for (auto& r : row)
            for (auto& c : r) c = ' ';
        for (int i = 1; i <= 26; ++i) {
            row[0][i] = static_cast<uint8_t>('A' + i - 1);
            row[1][i] = static_cast<uint8_t>('a' + i - 1);
        }
        // DecodeSixBit tests for these two codes before it looks at the table, so the 0xFF is
        // never written to a label.
        row[0][27] = row[0][28] = 0xFF;
        row[0][29] = 0x1D;
        row[0][30] = 0x1E;
        row[0][31] = 0x1F;
        for (int i = 0; i <= 9; ++i) row[0][32 + i] = static_cast<uint8_t>('0' + i);
        // These six give the prefix codes 0x01 to 0x06 that the option pass recognises at the
        // start of a text. Codes from 48 up need no entry, as their top two bits end the label.
        for (int i = 0; i < 6; ++i) row[0][42 + i] = static_cast<uint8_t>(1 + i);
        row[1][0] = '`';
        const char* r1 = "{|}~";
        for (int i = 0; i < 4; ++i) row[1][27 + i] = static_cast<uint8_t>(r1[i]);
        row[1][43] = 0x1B;
        row[1][44] = 0x1C;
        row[2][0] = 0x40;
        const char* r2 = "!\"#$%&'()*+,-./";
        for (int i = 0; i < 15; ++i) row[2][1 + i] = static_cast<uint8_t>(r2[i]);
        row[2][26] = ':';
        const char* r2b = ";<=>?";
        for (int i = 0; i < 5; ++i) row[2][27 + i] = static_cast<uint8_t>(r2b[i]);
        row[2][32] = 0xB0;
        row[2][43] = '[';
        row[2][44] = '\\';
        row[2][45] = ']';
        row[2][46] = '^';
        row[2][47] = '_';
    }
};
constexpr SixBitRows kSixBit;

// 6-bit text: codes most significant bits first; a code whose top two bits
// are both set ends the label.
int DecodeSixBit(ChunkReader& in, Output& out, uint32_t& end) {
    const int32_t start = in.Position();
    uint32_t bits = 0;  // bits held, most significant first
    uint32_t held = 0;
    auto take = [&](uint32_t n, uint32_t& value) {
        // Bytes are fetched only when the held bits run out, so nothing past the byte being
        // decoded is touched. At most 3 bits are left when a byte is added, hence bits cannot lose
        // any that are still needed.
        while (held < n) {
            uint8_t byte = 0;
            if (int status = in.Next(byte); status != 0) return status;
            bits = (bits << 8) | byte;
            held += 8;
        }
        value = (bits >> (held - n)) & ((1u << n) - 1);
        held -= n;
        return 0;
    };
    int row = 0;
    uint32_t codes = 0;
    for (;;) {
        uint32_t top = 0;
        if (int status = take(2, top); status != 0) return status;
        // The end is recognised from two bits alone. Reading all six first could demand a byte
        // beyond the label and fail at the end of the file.
        if (top == 3) break;
        uint32_t low = 0;
        if (int status = take(4, low); status != 0) return status;
        const uint32_t code = top << 4 | low;
        // Shift codes are counted too, because they take up six bits like the others.
        ++codes;
        if (row == 0 && (code == 27 || code == 28)) {
            // A shift holds for the next code only, as row goes back to 0 after each character:
            // code 1 gives A, while 27 followed by 1 gives a.
            row = code == 27 ? 1 : 2;
            continue;
        }
        out.Put(kSixBit.row[row][code]);
        row = 0;
    }
    end = static_cast<uint32_t>(start) + (6 * codes + 7) / 8;
    return 0;
}

// 7-bit text: one character a byte; the byte with bit 7 set is the last.
int DecodeSevenBit(ChunkReader& in, Output& out, uint32_t& end) {
    for (;;) {
        uint8_t byte = 0;
        if (int status = in.Next(byte); status != 0) return status;
        const uint8_t c = byte & 0x7F;
        // Code 7 becomes a space here, unlike in the 8-bit text, because this encoding has no
        // escapes. The byte 0xC1 gives the letter A and, with its top bit set, ends the label
        // after it.
        out.Put((c >= 7 && c <= 26) || c == 127 ? ' ' : c);
        if (byte & 0x80) break;
    }
    end = static_cast<uint32_t>(in.Position());
    return 0;
}

// 8-bit and code-page text, up to a zero byte; escapes are taken out.
int DecodeEightBit(ChunkReader& in, Output& out, uint16_t codepage, bool double_byte, uint32_t& end,
                   uint32_t& escape_counts) {
    int escapes = 0;
    // The limit ends a label whose zero byte never comes.
    for (uint32_t characters = 0; characters < 65535; ++characters) {
        uint8_t byte = 0;
        if (int status = in.Next(byte); status != 0) return status;
        // The trail byte is taken together with its lead byte, so its value is never mistaken for
        // a terminator, an escape or a control code.
        if (double_byte && IsLeadByte(codepage, byte)) {
            uint8_t trail = 0;
            if (int status = in.Next(trail); status != 0) return status;
            out.Put(byte);
            out.Put(trail);
            continue;
        }
        if (byte == 0) break;
        if (byte == 0x07) {
            if (++escapes > 2) return kMalformed;
            uint8_t value = 0;
            if (int status = in.Next(value); status != 0) return status;
            // An escape gives a count in one of two forms: a value of 64 or more holds it in its
            // top two bits, so 0x80 means 2; a smaller value is followed by a byte with the count.
            // The counts add up and move the end offset that mdb_get_lbl_offset reports.
            uint8_t count = static_cast<uint8_t>(value >> 6);
            if (value < 64) {
                if (int status = in.Next(count); status != 0) return status;
            }
            escape_counts += count;
            continue;
        }
        out.Put(IsControlSpace(byte) ? ' ' : byte);
    }
    end = static_cast<uint32_t>(in.Position());
    return 0;
}

// Loads the label dictionary once; 0, 1 for a bad entry width, 2 when it
// cannot be allocated, else the read's status.
int LoadDictionary(MDB_work_area_type* area) {
    // Entries are put together in a 32-bit value, so no more than four bytes can be used.
    if (area->dictionary_width < 1 || area->dictionary_width > 4) return kReadFailure;
    // A filled vector is the sign that the dictionary is loaded.
    if (!area->dictionary.empty()) return 0;
    try {
        area->dictionary.resize(area->dictionary_size);
    } catch (const std::bad_alloc&) {
        return kMalformed;
    }
    const int status = mdb_fread(area->label_file, area->dictionary_pos, area->dictionary.data(),
                                 area->dictionary_size);
    if (status != 0) {
        // Emptying the vector after a failed read makes the next call try again, instead of taking
        // a half-read dictionary as loaded.
        area->dictionary.clear();
        area->dictionary.shrink_to_fit();
    }
    return status;
}

// Decodes the Huffman-coded label at position into out (room bytes, the
// terminator included): the raw text, without dictionary or escapes.
int DecodeHuffmanRaw(MDB_work_area_type* area, const MDB_file_handle& file, uint32_t table_number,
                     int32_t position, char* out, uint32_t room, uint32_t& written, uint32_t& end) {
    written = 0;
    if (room == 0) return kReadFailure;
    MDB_huffman_tbl_type table;
    if (int status = mdb_get_huffman_tbl(area, table_number, &table); status != 0)
        return kReadFailure;
    const int size = mdb_fseek(file, 0, 2);
    int status = 0;
    // The carry lives outside the loop so that a code cut by the end of one 128-byte chunk is
    // completed with the first bits of the next.
    uint32_t carry = 0, carry_count = 0, used_total = 0;
    int32_t next = position;
    uint8_t chunk[128];
    bool finished = false;
    while (!finished) {
        if (next < 0 || next >= size) break;
        const uint32_t length = static_cast<uint32_t>(std::min<int32_t>(128, size - next));
        if (mdb_fread(file, next, chunk, length) != 0) {
            status = kReadFailure;
            break;
        }
        next += static_cast<int32_t>(length);
        uint32_t used = 0;
        const uint32_t n = mdb_unpack_huffman(reinterpret_cast<uint8_t*>(out) + written,
                                              -static_cast<int32_t>(room - written), &table, chunk,
                                              length, &carry, &carry_count, &used);
        written += n;
        used_total += used;
        finished = written > 0 && out[written - 1] == '\0';
        if (!finished && written >= room) {
            status = kMalformed;  // the output overflowed
            break;
        }
    }
    if (status == 0 && !finished && carry_count > 0 && written < room) {
        // The file ended with a code left in the carry: decode it padded.
        uint8_t tail[4] = {static_cast<uint8_t>(carry >> 24), static_cast<uint8_t>(carry >> 16),
                           static_cast<uint8_t>(carry >> 8), static_cast<uint8_t>(carry)};
        uint32_t used = 0;
        written += mdb_unpack_huffman(reinterpret_cast<uint8_t*>(out) + written,
                                      -static_cast<int32_t>(room - written), &table, tail,
                                      (carry_count + 7) / 8, nullptr, nullptr, &used);
        // The last tail byte may contain padding that the decoder counts as input. With 5 carried
        // bits it sees 8, and the minimum keeps the total at the bits the file really held.
        used_total += std::min(used, carry_count);
        finished = written > 0 && out[written - 1] == '\0';
    }
    mdb_release_huffman_tbl(&table);
    if (status != 0) {
        out[std::min(written, room - 1)] = '\0';
        return status;
    }
    if (written == 0) {
        out[0] = '\0';
        return kReadFailure;
    }
    if (!finished) {
        if (written >= room) {
            out[room - 1] = '\0';
            return kMalformed;
        }
        // The file ended before the text's own zero byte, so one is added, which makes the
        // decrement below right in both cases.
        out[written++] = '\0';
    }
    written -= 1;  // not counting the terminator
    // The bits used are rounded up to whole bytes: a label at 100 that takes 37 bits ends at 100 +
    // 5 = 105.
    end = static_cast<uint32_t>(position) + (used_total + 7) / 8;
    return 0;
}

// Declared ahead because the two functions call each other for nested labels.
int ExpandDictionaryInto(MDB_work_area_type* area, uint32_t table_number, const std::string& text,
                         char* out, uint32_t room, uint32_t& written, int depth);

// Expands decoded text through the dictionary into out at written; out is
// terminated whatever the outcome.
int ExpandDictionary(MDB_work_area_type* area, uint32_t table_number, const std::string& text,
                     char* out, uint32_t room, uint32_t& written, int depth) {
    const int status = ExpandDictionaryInto(area, table_number, text, out, room, written, depth);
    // The caller must pass a room of at least 1; with 0 the subtraction would wrap.
    out[std::min(written, room - 1)] = '\0';
    return status;
}

int ExpandDictionaryInto(MDB_work_area_type* area, uint32_t table_number, const std::string& text,
                         char* out, uint32_t room, uint32_t& written, int depth) {
    // The depth check ends entries that lead back to themselves, which would otherwise recurse
    // without end.
    if (depth > kMaxDictionaryDepth) return kMalformed;
    const uint32_t width = area->dictionary_width;
    bool previous_spaced = false;
    auto previous = [&]() -> uint8_t {
        return written == 0 ? 0 : static_cast<uint8_t>(out[written - 1]);
    };
    auto put = [&](uint8_t b) {
        // The last byte of out is kept for the terminator, and a text that does not fit is an
        // error here, not cut short.
        if (written + 1 >= room) return false;
        out[written++] = static_cast<char>(b);
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        if (b == 0x07) {
            // An escape's bytes pass through unexpanded.
            const size_t value_at = i + 1;
            // Here last is the index of the escape's final byte. For the bytes 07 05 09 it is 2,
            // because 05 is below 64 and so a count follows; for 07 80 it is 1. Looking these
            // bytes up in the dictionary would corrupt the count that FinishHuffmanText reads
            // later.
            size_t last = value_at;
            if (value_at < text.size() && static_cast<uint8_t>(text[value_at]) < 64) ++last;
            for (size_t j = i; j <= last && j < text.size(); ++j) {
                if (!put(static_cast<uint8_t>(text[j]))) return kMalformed;
            }
            i = last;
            previous_spaced = false;
            continue;
        }
        // Each text byte is itself the entry number: with a width of 3, the letter A (0x41) has
        // its entry at byte 195.
        const size_t at = size_t{b} * width;
        if (at + width > area->dictionary.size()) return kMalformed;
        uint32_t entry = 0;
        for (uint32_t k = 0; k < width; ++k) entry |= uint32_t{area->dictionary[at + k]} << (8 * k);
        // A zero entry means that the byte stands for itself. After a spaced word a blank is put
        // before it, unless the byte is a space or a suffix marker, or the output already ends in
        // a prefix marker.
        if (entry == 0) {
            if (previous_spaced && written > 0 && b != 0x1C && b != 0x1F && b != ' ' &&
                previous() != 0x1E && previous() != 0x1B) {
                if (!put(' ')) return kMalformed;
            }
            if (!put(b)) return kMalformed;
            previous_spaced = false;
            continue;
        }
        // Bit 23 asks for blanks around the word, and the low 23 bits are its label number:
        // 0x800120 is the spaced word at label 0x120.
        const bool spaced = (entry & 0x800000u) != 0;
        if (spaced && written > 0 && previous() != 0x1B && previous() != 0x1E &&
            previous() != ' ') {
            if (!put(' ')) return kMalformed;
        }
        int64_t position = 0;
        if (!LabelPosition(area, entry & 0x7FFFFFu, position)) return kNoLabel;
        if (position > INT32_MAX) return kReadFailure;
        // The nested text needs a buffer of its own, since it still has to be expanded and out
        // already holds the text before it.
        std::string nested(room, '\0');
        uint32_t nested_len = 0;
        uint32_t nested_end = 0;
        if (int status = DecodeHuffmanRaw(area, area->label_file, table_number,
                                          static_cast<int32_t>(position), nested.data(), room,
                                          nested_len, nested_end);
            status != 0) {
            return status;
        }
        nested.resize(nested_len);
        if (int status =
                ExpandDictionary(area, table_number, nested, out, room, written, depth + 1);
            status != 0) {
            return status;
        }
        // This entry's own flag decides, whatever the nested label ended with, because the nested
        // call tracks its spacing separately.
        previous_spaced = spaced;
    }
    out[written] = '\0';
    return 0;
}

// The last pass over Huffman text: double-byte checks (encoding 12),
// escapes taken out (at most four), control bytes to spaces.
int FinishHuffmanText(const MDB_work_area_type* area, char* out, uint32_t room,
                      uint32_t& escape_counts) {
    const uint32_t length = static_cast<uint32_t>(strnlen(out, room));
    const bool double_byte = area->label_encoding == 12;
    std::string result;
    int escapes = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t b = static_cast<uint8_t>(out[i]);
        if (double_byte && IsLeadByte(area->label_codepage, b)) {
            if (i + 1 >= length) return kReadFailure;
            const uint8_t trail = static_cast<uint8_t>(out[i + 1]);
            // A trail byte that is itself a lead byte is taken as a sign of wrongly decoded text,
            // and the label is refused.
            if (trail == 0 || IsLeadByte(area->label_codepage, trail)) return kReadFailure;
            result.push_back(static_cast<char>(b));
            result.push_back(static_cast<char>(trail));
            ++i;
            continue;
        }
        if (b == 0x07) {
            if (++escapes > 4) return kMalformed;
            // An escape code at the very end has no value byte, so it is dropped and the text
            // before it is kept.
            if (i + 1 >= length) break;
            const uint8_t value = static_cast<uint8_t>(out[++i]);
            uint8_t count = static_cast<uint8_t>(value >> 6);
            if (value < 64) {
                count = i + 1 < length ? static_cast<uint8_t>(out[++i]) : 0;
            }
            escape_counts += count;
            continue;
        }
        result.push_back(IsControlSpace(b) ? ' ' : static_cast<char>(b));
    }
    // The result never outgrows the text it was made from, since each step copies or removes
    // bytes, so it fits back with its terminator.
    std::memcpy(out, result.data(), result.size());
    out[result.size()] = '\0';
    return 0;
}

}  // namespace

int unpack_8bit_huff_lbl(MDB_work_area_type* area, lbl_8bhuff_ws_type* state) {
    if (area == nullptr || state == nullptr || state->out == nullptr || state->out_left == 0) {
        return kReadFailure;
    }
    const uint32_t room = state->out_left;
    uint32_t written = 0;
    uint32_t end = 0;
    int status = DecodeHuffmanRaw(area, state->file, state->table, state->position, state->out,
                                  room, written, end);
    if (status != 0) return status;
    if (area->dictionary_size > 0) {
        if (status = LoadDictionary(area); status != 0) return status;
        // Expansion writes into the same buffer that holds the raw text, so the raw text is copied
        // out first.
        const std::string decoded(state->out, written);
        state->out[0] = '\0';
        uint32_t expanded = 0;
        status = ExpandDictionary(area, state->table, decoded, state->out, room, expanded, 0);
        if (status != 0) return status;
    }
    // Escapes are taken out last, because dictionary words can bring in escapes of their own.
    if (status = FinishHuffmanText(area, state->out, room, state->escape_counts); status != 0)
        return status;
    // The position moves to the end of the label's own bits and ignores the dictionary labels read
    // on the way. On an error it stays at the label's start.
    state->position = static_cast<int32_t>(end);
    return 0;
}

int mdb_get_lbl_offset(MDB_work_area_type* area, uint32_t label, char* out, uint32_t out_len,
                       uint32_t options, uint32_t* end_offset) {
    // Clearing comes before the other checks, so a call that fails early leaves an empty string
    // instead of old text.
    if (out != nullptr && out_len > 0) out[0] = '\0';
    if (area == nullptr || out == nullptr || out_len == 0) return kReadFailure;
    if (label == 0) return 0;
    if (label == 0xFFFFFFFFu) return kNoLabel;
    // This option overrides the others: whatever else was set is discarded.
    if (options & kKeepOnlyOption) options = kKeepOnlyOption;

    int64_t position;
    const MDB_file_handle* file;
    // Bit 31 marks a label stored in the feature sub-file, and the other bits are then a plain
    // byte position there: 0x80000400 is byte 0x400, without multiplier or length check.
    if (label & 0x80000000u) {
        position = label & 0x7FFFFFFFu;
        file = &area->feature_file;
    } else {
        if (!LabelPosition(area, label, position)) return kNoLabel;
        file = &area->label_file;
    }
    if (position > INT32_MAX) return kNoLabel;
    // Past where the sub-file was found missing, nothing is there to read.
    const bool inLabelFile = file == &area->label_file;
    if (inLabelFile && area->label_erased_from >= 0 && position >= area->label_erased_from)
        return kReadFailure;

    const uint8_t encoding = area->label_encoding;
    uint32_t end = 0;
    uint32_t escape_counts = 0;
    int status = 0;
    if (encoding == 11 || encoding == 12) {
        lbl_8bhuff_ws_type state;
        state.file = *file;
        state.position = static_cast<int32_t>(position);
        state.out = out;
        state.out_left = out_len;
        state.table = area->label_huffman_table;
        status = unpack_8bit_huff_lbl(area, &state);
        end = static_cast<uint32_t>(state.position);
        escape_counts = state.escape_counts;
    } else if (encoding == 6 || encoding == 7 || encoding == 9 || encoding == 10) {
        ChunkReader in(*file, static_cast<int32_t>(position));
        Output text(out, out_len);
        status = in.Open();
        if (status == 0) {
            switch (encoding) {
                case 6:
                    status = DecodeSixBit(in, text, end);
                    break;
                case 7:
                    status = DecodeSevenBit(in, text, end);
                    break;
                default:
                    status = DecodeEightBit(in, text, area->label_codepage, encoding == 10, end,
                                            escape_counts);
                    break;
            }
        }
        text.Finish();
        if (status == kErased) {
            // The lowest start seen is kept, so the boundary can only move down and a later,
            // higher run does not reopen positions known to be missing.
            if (inLabelFile &&
                (area->label_erased_from < 0 || in.ErasedFrom() < area->label_erased_from))
                area->label_erased_from = in.ErasedFrom();
            out[0] = '\0';
            status = kReadFailure;
        }
    } else {
        return 0;  // an encoding this reader does not know: no text
    }
    if (status != 0) return status;

    // With this option, the text survives only if bit 0 of the label flags is set; otherwise it is
    // replaced by an empty one.
    if (options == kKeepOnlyOption && (area->label_flags & 1u) == 0) {
        out[0] = '\0';
        if (out_len > 1) out[1] = '\0';
    }
    mdb_lbl_apply_options(out, out_len, options);
    // Escape counts are added to the decoded end: an end of 0x210 and a count of 3 give 0x213.
    if (end_offset != nullptr) *end_offset = end + escape_counts;
    return 0;
}

int mdb_lbl_apply_options(char* text, uint32_t text_len, uint32_t options) {
    if (text == nullptr || text_len == 0) return 0;
    std::string s(text, strnlen(text, text_len));
    auto finish = [&]() {
        // The cut is needed although the text came from this buffer, because an inserted marker
        // can make it one byte longer.
        const size_t n = std::min<size_t>(s.size(), text_len - 1);
        std::memcpy(text, s.data(), n);
        text[n] = '\0';
        return 0;
    };
    auto is_prefix_code = [](char c) { return c >= 0x01 && c <= 0x06; };
    // Code 0x1D separates two names. Without bit 0x01 one is chosen: the second with 0x10 or 0x80,
    // else the first. If there is no separator, 0x80 yields an empty text, while 0x10 keeps the
    // whole.
    if ((options & 0x01) == 0) {
        const size_t sep = s.find('\x1D');
        if (sep != std::string::npos) {
            s = (options & (0x10 | 0x80)) ? s.substr(sep + 1) : s.substr(0, sep);
        } else if (options & 0x80) {
            s.clear();
        }
    }
    // A leading prefix code becomes a blank. With no marker in the text, 0x20000 adds 0x1B after
    // that blank, while 0x02 turns it into 0x1E, so that the step for 0x02 below starts the kept
    // text right behind it.
    if ((options & 0x04) && !s.empty() && is_prefix_code(s[0])) {
        s[0] = ' ';
        const bool has_prefix_marker = s.find_first_of("\x1B\x1E") != std::string::npos;
        if (options & 0x20000) {
            if (!has_prefix_marker && text_len >= 2) s.insert(1, 1, '\x1B');
        } else if ((options & 0x02) && !has_prefix_marker) {
            s[0] = '\x1E';
        }
    }
    // These options return the text with its remaining markers in place.
    if (options & 0x1100) return finish();
    // Keeps the middle of a name, between prefix and suffix marker: N, 0x1E, MAIN, 0x1F, ST
    // becomes MAIN. A prefix code from 0x01 to 0x06 at the start is put back in front of it.
    if (options & 0x02) {
        const size_t marker = s.find_first_of("\x1B\x1E");
        if (marker != std::string::npos) {
            const size_t stop = s.find_first_of(std::string("\x1C\x1F", 2), marker + 1);
            std::string kept = s.substr(
                marker + 1, stop == std::string::npos ? std::string::npos : stop - marker - 1);
            if (!s.empty() && is_prefix_code(s[0]) && marker > 0) kept.insert(0, 1, s[0]);
            s = kept;
        } else {
            const size_t suffix = s.find_first_of("\x1C\x1F");
            if (suffix != std::string::npos) s.resize(suffix);
        }
        return finish();
    }
    // Keeps what follows the suffix marker. MAIN, 0x1F, ST gives ST with a blank before it, and
    // with 0x1C it gives plain ST. A text without such a marker stays whole.
    if (options & 0x40000) {
        const size_t suffix = s.find_first_of("\x1C\x1F");
        if (suffix != std::string::npos) {
            s = (s[suffix] == '\x1F' ? std::string(" ") : std::string()) + s.substr(suffix + 1);
        }
        return finish();
    }
    if (options & (0x200 | 0x2000)) {
        std::replace(s.begin(), s.end(), '\x1E', ' ');
        return finish();
    }
    if (options & 0x20001) return finish();
    std::string shaped;
    for (char c : s) {
        // Without a selecting option, the markers only affect spacing: 0x1B and 0x1C vanish, 0x1E
        // and 0x1F become blanks. A, 0x1E, B, 0x1C, C reads A BC.
        if (c == '\x1B' || c == '\x1C') continue;
        shaped.push_back(c == '\x1E' || c == '\x1F' ? ' ' : c);
    }
    s = shaped;
    return finish();
}

UNI::String mdb_lbl_text_to_string(uint16_t codepage, const char* text) {
    if (text == nullptr) return UNI::String();
    // Code page 0 falls through to the loop, which takes each byte as the code point of the same
    // number. Bytes from 0x80 up need two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
    if (codepage != 0) return UNI::String::fromCodePage(codepage, text, -1);
    std::string utf8;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<uint8_t>(*p);
        if (byte < 0x80) {
            utf8.push_back(static_cast<char>(byte));
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return UNI::String(utf8.data(), utf8.size());
}
