/*
 * Encodes a map description as three binary sub-files (features, tree and labels) and packs those
 * of several maps into one disk image. Writer sorts features into a grid of cells by their first
 * point, then writes one subdivision per cell and level. Feature records come first, because they
 * fill the subdivisions, type overviews and extended lengths that the tree then describes. Labels
 * come last, because writing a record can still add text to the shared LabelTable. The output
 * strings double as growing buffers, so a section's offset is the string's size just before its
 * body is appended.
 */
#include "tools/mapwriter/map_writer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/storage/fil/tests/fil_image_writer.h"

namespace mapwriter {
namespace {

// Header lengths also fix where the first section begins, since bodies are appended straight after
// the header. The offsets written with fixed positions have to stay below them.
constexpr uint32_t kTreeHeaderBytes = 188;
constexpr uint32_t kFeatureHeaderBytes = 125;
constexpr uint32_t kLabelHeaderBytes = 196;
// Headers long enough for the fields of Huffman-coded labels.
constexpr uint32_t kHuffmanFeatureHeaderBytes = 133;
constexpr uint32_t kHuffmanLabelHeaderBytes = 200;
// The delta stream stores a 4-bit index into this table rather than the width itself, so it must
// keep exactly 16 ascending entries.
constexpr uint8_t kWidths[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

// Grows the string with zeros when the position lies past its end, which is what lets the Append
// functions write at s.size(). Higher bits of v are dropped, so callers can pass a value without
// masking it.
void Put8(std::string& s, size_t at, uint32_t v) {
    if (s.size() < at + 1) s.resize(at + 1, '\0');
    s[at] = static_cast<char>(v & 0xFF);
}
// Low byte first: 0x1234 becomes 34 12. The wider writers build on this and keep the same order.
void Put16(std::string& s, size_t at, uint32_t v) {
    Put8(s, at, v);
    Put8(s, at + 1, v >> 8);
}
// Keeps the low 24 bits, so a negative coordinate cast to uint32_t comes out as 24-bit two's
// complement: -1 becomes FF FF FF.
void Put24(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v);
    Put8(s, at + 2, v >> 16);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v);
    Put16(s, at + 2, v >> 16);
}
void Append8(std::string& s, uint32_t v) { Put8(s, s.size(), v); }
void Append16(std::string& s, uint32_t v) { Put16(s, s.size(), v); }
void Append24(std::string& s, uint32_t v) { Put24(s, s.size(), v); }

// Discards what s held, so it has to run before any section is appended. The signature with its
// three-letter kind takes bytes 2 to 11 and ends right before the field at 0x0C.
void CommonHeader(std::string& s, uint32_t length, const char* kind) {
    s.assign(length, '\0');
    Put16(s, 0, length);
    const std::string signature = std::string("KELDRA ") + kind;
    s.replace(2, signature.size(), signature);
    Put8(s, 0x0C, 1);
    Put16(s, 0x0E, 2024);
    Put8(s, 0x10, 6);
    Put8(s, 0x11, 9);
}

// Bits of a delta stream, each byte filled from its low bit.
class BitWriter {
public:
    // Writes the low bits of value, lowest first, so negative values come out in two's complement.
    // Put(5, 4) followed by Put(3, 4) gives the byte 0x35. Unused high bits of the last byte stay
    // zero.
    void Put(int64_t value, uint32_t bits) {
        for (uint32_t k = 0; k < bits; ++k) {
            if (used_ % 8 == 0) bytes_.push_back('\0');
            if ((static_cast<uint64_t>(value) >> k) & 1u) {
                bytes_.back() = static_cast<char>(bytes_.back() | (1 << (used_ % 8)));
            }
            ++used_;
        }
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    uint32_t used_ = 0;
};

// The table index of the narrowest base width w whose signed deltas of
// w + 1 bits hold every delta without an escape; the widest otherwise.
uint32_t WidthIndex(int64_t largest) {
    for (uint32_t i = 0; i < 16; ++i) {
        // The limit is 2^w - 1 on both sides because -2^w is kept as the escape. A largest delta
        // of 5 is too big for width 2 (limit 3) but fits width 3 (limit 7), so the index is 1.
        if (largest <= (int64_t{1} << kWidths[i]) - 1) return i;
    }
    return 15;
}

// Writes one signed value of base + 1 bits, preceded by escapes when the delta is too large. The
// most negative value is the escape and stands for one more step in the direction of the value
// that ends the run. With base 2 the step is 3 and the escape -4, so 8 is written as -4, -4, 2 and
// -8 as -4, -4, -2.
void PutDelta(BitWriter& bits, int64_t delta, uint32_t base) {
    const uint32_t k = base + 1;
    const int64_t step = (int64_t{1} << base) - 1;
    const int64_t escape = -(int64_t{1} << base);
    int64_t escapes = 0;
    if (delta > step) {
        escapes = delta / step;
    } else if (delta < -step) {
        // The extra -1 keeps the final value negative, because its sign is the only thing that
        // gives the direction. Here -6 becomes -4, -3, while 6 becomes -4, -4, 0; with plain
        // division both would end in 0 and look the same.
        escapes = (-delta - 1) / step;
    }
    for (int64_t e = 0; e < escapes; ++e) bits.Put(escape, k);
    bits.Put(delta > 0 ? delta - escapes * step : delta + escapes * step, k);
}

// The delta stream of points given in level units: base-width byte, sign
// bits, the declaring bit of extended streams, then one delta pair a point
// after the first.
std::string DeltaStream(const std::vector<MapPoint>& q, bool extended) {
    // One width per axis serves the whole stream, so the largest step decides it. A single point
    // has no deltas and gets index 0 for both axes.
    int64_t largest_lon = 0;
    int64_t largest_lat = 0;
    for (size_t i = 1; i < q.size(); ++i) {
        largest_lon = std::max<int64_t>(largest_lon, std::abs(int64_t{q[i].lon} - q[i - 1].lon));
        largest_lat = std::max<int64_t>(largest_lat, std::abs(int64_t{q[i].lat} - q[i - 1].lat));
    }
    const uint32_t lon_index = WidthIndex(largest_lon);
    const uint32_t lat_index = WidthIndex(largest_lat);
    BitWriter bits;
    // Longitude goes first and so lands in the low half of the byte: indices 1 and 3 give 0x31.
    // This order is the reverse of MapPoint, where latitude comes first.
    bits.Put(lon_index, 4);
    bits.Put(lat_index, 4);
    bits.Put(0, 1);                // longitude deltas carry their sign
    bits.Put(0, 1);                // latitude deltas too
    if (extended) bits.Put(0, 1);  // no extra bits
    for (size_t i = 1; i < q.size(); ++i) {
        PutDelta(bits, int64_t{q[i].lon} - q[i - 1].lon, kWidths[lon_index]);
        PutDelta(bits, int64_t{q[i].lat} - q[i - 1].lat, kWidths[lat_index]);
    }
    return bits.Bytes();
}

// The position of the lowest set bit gives the number of bytes: bit 0 for one, bit 1 for two, bit
// 2 for three. The remaining bits hold n, low part first. For example 200 becomes 22 03, which
// read as 0x0322 and shifted right by 2 is 200 again.
std::string VarLength(uint32_t n) {
    std::string s;
    if (n < (1u << 7)) {
        Append8(s, n << 1 | 1);
    } else if (n < (1u << 14)) {
        Append8(s, (n & 0x3F) << 2 | 2);
        Append8(s, n >> 6);
    } else if (n < (1u << 21)) {
        Append8(s, (n & 0x1F) << 3 | 4);
        Append8(s, n >> 5);
        Append8(s, n >> 13);
    } else {
        throw std::invalid_argument("stream too long");
    }
    return s;
}

// ---------------------------------------------------------------------------
// Labels

// The 6-bit code of a character: row 0 plain, row 1 after code 27, row 2
// after code 28.
bool SixBitCode(unsigned char c, int& row, int& code) {
    // Codes 27 and 28 are left out of row 0, so a reader can't mistake a plain character for a row
    // shift. Codes in each row stay below 0x30, the value that ends a text.
    row = 0;
    if (c == ' ') return code = 0, true;
    if (c >= 'A' && c <= 'Z') return code = c - 'A' + 1, true;
    if (c >= '0' && c <= '9') return code = 32 + (c - '0'), true;
    // The control bytes 1 to 6 take codes 42 to 47, the last ones below the end code.
    if (c >= 1 && c <= 6) return code = 42 + (c - 1), true;
    row = 1;
    if (c >= 'a' && c <= 'z') return code = c - 'a' + 1, true;
    if (c == '`') return code = 0, true;
    static const std::string row1 = "{|}~";
    if (const size_t at = row1.find(static_cast<char>(c)); at != std::string::npos) {
        return code = 27 + static_cast<int>(at), true;
    }
    row = 2;
    if (c == '@') return code = 0, true;
    static const std::string row2 = "!\"#$%&'()*+,-./";
    if (const size_t at = row2.find(static_cast<char>(c)); at != std::string::npos) {
        return code = 1 + static_cast<int>(at), true;
    }
    if (c == ':') return code = 26, true;
    static const std::string row2b = ";<=>?";
    if (const size_t at = row2b.find(static_cast<char>(c)); at != std::string::npos) {
        return code = 27 + static_cast<int>(at), true;
    }
    static const std::string row2c = "[\\]^_";
    if (const size_t at = row2c.find(static_cast<char>(c)); at != std::string::npos) {
        return code = 43 + static_cast<int>(at), true;
    }
    // On failure row is left at 2 and code is not set, so the caller must test the result before
    // using either.
    return false;
}

// 6-bit codes, most significant bit first, ended by a code whose top two
// bits are set.
std::string SixBitText(const std::string& text) {
    std::vector<int> codes;
    for (unsigned char c : text) {
        int row = 0;
        int code = 0;
        if (!SixBitCode(c, row, code)) throw std::invalid_argument("no 6-bit code for " + text);
        // A shift covers only the one code after it, so it is repeated for each character: "ab"
        // becomes 27, 1, 27, 2.
        if (row != 0) codes.push_back(row == 1 ? 27 : 28);
        codes.push_back(code);
    }
    codes.push_back(0x30);
    std::string out;
    uint32_t held = 0;
    uint32_t count = 0;
    for (int code : codes) {
        // Old bits simply run off the top of held. Only the low count bits are still to be
        // written, and count is below 8 before each new code, so 32 bits are enough.
        held = held << 6 | static_cast<uint32_t>(code);
        count += 6;
        while (count >= 8) {
            Append8(out, held >> (count - 8));
            count -= 8;
        }
    }
    // Fills the last byte with ones. For "A" the codes 1 and 0x30 give the bits 000001 110000,
    // written as 07 0F.
    if (count > 0) Append8(out, (held << (8 - count)) | ((1u << (8 - count)) - 1));
    return out;
}

// UTF-8 to code page 1252 for the characters both share one to one (ASCII
// and Latin-1 from U+00A0).
std::string CodePageText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[++i]);
            // Joins the two UTF-8 bytes into one code point: C3 A9 gives 0xE9, which is the same
            // number in code page 1252.
            const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
            // U+0080 to U+009F are control characters in Unicode, but code page 1252 uses those
            // byte values for other characters, so copying them would change the text.
            if (code < 0xA0) throw std::invalid_argument("not in code page 1252: " + text);
            out.push_back(static_cast<char>(code));
        } else {
            throw std::invalid_argument("not in code page 1252: " + text);
        }
    }
    // The terminator is part of the result, so a Huffman code built from these texts also gets a
    // symbol for the zero byte that ends each label.
    out.push_back('\0');
    return out;
}

// A canonical Huffman code over bytes: each symbol's code and length, and
// the table record that describes it.
class HuffmanCode {
public:
    explicit HuffmanCode(const std::vector<std::string>& texts) {
        uint64_t counts[256] = {};
        for (const std::string& text : texts) {
            for (unsigned char c : text) ++counts[c];
        }
        // Code lengths from merging the two lightest trees, repeatedly.
        struct Node {
            uint64_t weight;
            std::vector<int> symbols;
        };
        // Each node is a tree reduced to its total weight and the bytes below it. The shape of the
        // tree is not needed, only the depth of each byte.
        std::vector<Node> nodes;
        for (int c = 0; c < 256; ++c) {
            if (counts[c] != 0) nodes.push_back({counts[c], {c}});
        }
        // Without any text the zero byte still needs a code, because LabelTable stores an empty
        // label as its first entry.
        if (nodes.empty()) nodes.push_back({1, {0}});
        // A lone symbol is never merged and would keep length 0, which means "no code", so it is
        // given one bit.
        if (nodes.size() == 1) length_[nodes[0].symbols[0]] = 1;
        while (nodes.size() > 1) {
            std::sort(nodes.begin(), nodes.end(),
                      [](const Node& a, const Node& b) { return a.weight > b.weight; });
            // Has to be a copy, since pop_back destroys the element. The reference b then names
            // the new last node, which takes over the merged tree in place.
            Node a = nodes.back();
            nodes.pop_back();
            Node& b = nodes.back();
            // Merging puts both trees one level deeper, which adds a bit to each symbol in them.
            // Counts of 3, 1 and 1 end up with lengths 1, 2 and 2.
            for (int c : a.symbols) ++length_[c];
            for (int c : b.symbols) ++length_[c];
            b.weight += a.weight;
            b.symbols.insert(b.symbols.end(), a.symbols.begin(), a.symbols.end());
        }
        for (int c = 0; c < 256; ++c) {
            if (length_[c] > 24) throw std::invalid_argument("Huffman code longer than 24 bits");
            if (length_[c] != 0) order_.push_back(c);
        }
        // The sort must be stable: bytes of equal length stay in ascending order, and codes,
        // symbol list and table indices all follow this one order.
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return length_[a] < length_[b]; });
        uint32_t code = 0;
        uint32_t previous = length_[order_[0]];
        for (int c : order_) {
            // Moving to a longer length appends zero bits to the next free code. Lengths 1, 2, 2
            // give the codes 0, 10 and 11, so no code is the start of another.
            code <<= length_[c] - previous;
            previous = length_[c];
            code_[c] = code++;
        }
        longest_ = previous;
    }

    // Appends the code of c to bits, most significant bit first.
    void Put(unsigned char c, std::vector<bool>& bits) const {
        // Reached when a label holds a byte that was in none of the texts given to the
        // constructor.
        if (length_[c] == 0) throw std::invalid_argument("byte without a code");
        for (uint32_t k = length_[c]; k > 0; --k) bits.push_back(((code_[c] >> (k - 1)) & 1) != 0);
    }

    // The table record: no lookup table, byte-aligned 8-bit symbols, one
    // code-table entry per code length with 1-byte symbol indices.
    std::string Record() const {
        const uint32_t bytes = (longest_ + 7) / 8;
        std::string entries;
        uint32_t entry_count = 0;
        for (size_t i = 0; i < order_.size(); ++i) {
            const int c = order_[i];
            // Only the first symbol of each length gets an entry. The others follow from it,
            // because codes of one length are consecutive and order_ lists the symbols in code
            // order.
            if (i > 0 && length_[order_[i - 1]] == length_[c]) continue;
            // Codes are moved left to the longest length so that entries of different lengths can
            // be compared directly. With a longest length of 3, the 1-bit code 1 is stored as 100.
            const uint32_t aligned = code_[c] << (longest_ - length_[c]);
            // Highest byte first, unlike the Put and Append helpers for whole numbers.
            for (uint32_t k = bytes; k > 0; --k) Append8(entries, aligned >> (8 * (k - 1)));
            Append8(entries, length_[c]);
            // Fits one byte because there are at most 256 symbols, so the largest index is 255.
            Append8(entries, static_cast<uint32_t>(i));
            ++entry_count;
        }
        std::string body;
        Append8(body, 0);
        Append8(body, longest_);
        Append8(body, entry_count);
        Append8(body, 8);
        Append8(body, 1);  // a 1-byte variable-size field: 1-byte indices
        body += entries;
        for (int c : order_) Append8(body, static_cast<uint32_t>(c));
        return VarLength(static_cast<uint32_t>(body.size())) + body;
    }

private:
    // Length 0 marks a byte without a code; Put and the building of order_ both rely on that.
    uint32_t length_[256] = {};
    uint32_t code_[256] = {};
    std::vector<int> order_;
    uint32_t longest_ = 1;
};

// Stores each distinct text once and hands out its number, which is its byte offset divided by
// 2^shift. The Huffman code has to exist before the first Add, since even the empty entry is
// encoded with it.
class LabelTable {
public:
    // texts: every label the map will ask for, which a Huffman code must
    // cover.
    LabelTable(LabelEncoding encoding, uint8_t shift, const std::vector<std::string>& texts)
        : encoding_(encoding), shift_(shift) {
        if (encoding == LabelEncoding::kHuffman) {
            std::vector<std::string> coded;
            for (const std::string& text : texts) coded.push_back(CodePageText(text));
            huffman_ = std::make_unique<HuffmanCode>(coded);
        }
        // Label number 0 is no label: an empty text there.
        Add("");
    }

    // The feature sub-file's table section: empty unless Huffman-coded.
    std::string HuffmanSection() const { return huffman_ ? huffman_->Record() : std::string(); }

    // Returns the known number or stores the text now, so the label data grows in the order of
    // first use and is complete only once the last record has been written.
    uint32_t Number(const std::string& text) {
        if (text.empty()) return 0;
        const auto it = numbers_.find(text);
        return it != numbers_.end() ? it->second : Add(text);
    }
    const std::string& Data() const { return data_; }

private:
    uint32_t Add(const std::string& text) {
        while (data_.size() % (size_t{1} << shift_) != 0) data_.push_back('\0');
        // The padding above makes the division exact: with shift 1 and 5 bytes held, one zero is
        // added and the label at offset 6 gets number 3.
        const uint32_t number = static_cast<uint32_t>(data_.size() >> shift_);
        // Keeps the number to 22 bits, so it stays clear of bit 0x800000, which point records set
        // in the same 24-bit field to announce a subtype.
        if (number > 0x3FFFFF) throw std::invalid_argument("label section too large");
        switch (encoding_) {
            case LabelEncoding::kSixBit:
                data_ += SixBitText(text);
                break;
            case LabelEncoding::kCodePage:
                data_ += CodePageText(text);
                break;
            case LabelEncoding::kUtf8:
                data_ += text;
                data_.push_back('\0');
                break;
            case LabelEncoding::kHuffman: {
                std::vector<bool> bits;
                for (unsigned char c : CodePageText(text)) huffman_->Put(c, bits);
                // Packs the bits highest first and fills the last byte with zeros, so that the
                // next label can start on a byte boundary.
                for (size_t k = 0; k < bits.size(); k += 8) {
                    uint32_t byte = 0;
                    for (size_t b = 0; b < 8; ++b) {
                        byte = byte << 1 | (k + b < bits.size() && bits[k + b] ? 1u : 0u);
                    }
                    Append8(data_, byte);
                }
                break;
            }
        }
        if (!text.empty()) numbers_[text] = number;
        return number;
    }

    LabelEncoding encoding_;
    uint8_t shift_;
    std::unique_ptr<HuffmanCode> huffman_;
    std::string data_;
    std::map<std::string, uint32_t> numbers_;
};

// ---------------------------------------------------------------------------
// Tree and features

struct Box {
    // Starts inside out, so the first Take sets all four sides. A box that took no point must not
    // be used as it is; Write replaces it when there are no features.
    int32_t north = INT32_MIN, east = INT32_MIN, south = INT32_MAX, west = INT32_MAX;
    void Take(const MapPoint& p) {
        north = std::max(north, p.lat);
        south = std::min(south, p.lat);
        east = std::max(east, p.lon);
        west = std::min(west, p.lon);
    }
};

// Rounds down for negative a as well, where C++ division goes towards zero: FloorDiv(-5, 4) is -2,
// not -1. It expects b to be positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Level units from the centre, rounded to the nearest unit.
MapPoint Rounded(const MapPoint& p, const MapPoint& centre, uint32_t shift) {
    const int64_t unit = int64_t{1} << shift;
    // Adding half a unit before rounding down sends ties north and east on both sides of the
    // centre. With a unit of 16, offsets 8, -8 and -9 give 1, 0 and -1.
    return {static_cast<int32_t>(FloorDiv(int64_t{p.lat} - centre.lat + unit / 2, unit)),
            static_cast<int32_t>(FloorDiv(int64_t{p.lon} - centre.lon + unit / 2, unit))};
}

struct Cell {
    MapPoint centre;
    std::vector<const Feature*> features;
    int64_t half_lat = 0;  // map units the cell's content reaches from its centre
    int64_t half_lon = 0;
};

// A type overview: (type, subtype) to the highest level it is on.
using Overview = std::map<std::pair<uint8_t, uint8_t>, uint8_t>;

// emplace leaves an existing entry untouched, so the higher level is merged in afterwards. The map
// also keeps the overview sorted by type, then subtype.
void Note(Overview& overview, uint8_t type, uint8_t subtype, uint8_t level) {
    auto [it, added] = overview.emplace(std::make_pair(type, subtype), level);
    if (!added) it->second = std::max(it->second, level);
}

// classic holds the points, lines and polygons of one cell on one level, and flags tells which of
// them are there: 0x10, 0x40 and 0x80.
struct SubdivisionData {
    std::string classic;
    uint8_t flags = 0;
    std::string ext[3];  // polygons, lines, points
};

class Writer {
public:
    explicit Writer(const MapSpec& spec)
        : spec_(spec), labels_(spec.encoding, spec.label_shift, Texts(spec)) {
        if (spec.level_bits.empty() || spec.level_bits.size() > 15) {
            throw std::invalid_argument("1 to 15 levels");
        }
        for (size_t i = 0; i < spec.level_bits.size(); ++i) {
            const uint8_t bits = spec.level_bits[i];
            // The lowest allowed value is 2 because the top level uses one bit less than the first
            // content level. Growing values make each level finer than the one before.
            if (bits < 2 || bits > 24 || (i > 0 && bits <= spec.level_bits[i - 1])) {
                throw std::invalid_argument("level bits must grow up to 24");
            }
        }
        if (spec.cell_units < 16 || spec.cell_units > 0x8000) {
            throw std::invalid_argument("cell edge out of range");
        }
    }

    // Lays the grid over the bounding box of all points, assigns features to cells and then
    // produces the three sub-files.
    MapFiles Write() {
        Box box;
        for (const Feature& f : spec_.features) {
            if (f.points.empty()) throw std::invalid_argument("feature without points");
            for (const MapPoint& p : f.points) box.Take(p);
        }
        if (spec_.features.empty()) box = {1, 1, 0, 0};
        // The grid, west to east in rows from south to north.
        const int32_t edge = spec_.cell_units;
        // The added 1 gives points on the eastern or northern limit a cell: a span of 100 with an
        // edge of 50 makes 3 columns, and the last point falls in column 2.
        const int64_t columns = (int64_t{box.east} - box.west) / edge + 1;
        const int64_t rows = (int64_t{box.north} - box.south) / edge + 1;
        // Subdivision numbers and the count per level are stored in 16 bits, so more levels leave
        // room for fewer cells. Four levels allow 16383.
        if (columns * rows > 0xFFFF / int64_t(spec_.level_bits.size())) {
            throw std::invalid_argument("too many cells");
        }
        cells_.resize(static_cast<size_t>(columns * rows));
        for (int64_t r = 0; r < rows; ++r) {
            for (int64_t c = 0; c < columns; ++c) {
                Cell& cell = cells_[static_cast<size_t>(r * columns + c)];
                cell.centre = {static_cast<int32_t>(box.south + r * edge + edge / 2),
                               static_cast<int32_t>(box.west + c * edge + edge / 2)};
                cell.half_lat = cell.half_lon = edge / 2;
            }
        }
        for (const Feature& f : spec_.features) {
            // Only the first point chooses the cell, and the feature is not cut at its border. The
            // reach of the cell is widened instead: with its centre at 50, a line running to
            // longitude 400 makes half_lon 350.
            const int64_t c = (int64_t{f.points[0].lon} - box.west) / edge;
            const int64_t r = (int64_t{f.points[0].lat} - box.south) / edge;
            Cell& cell = cells_[static_cast<size_t>(r * columns + c)];
            cell.features.push_back(&f);
            for (const MapPoint& p : f.points) {
                cell.half_lat =
                    std::max<int64_t>(cell.half_lat, std::abs(int64_t{p.lat} - cell.centre.lat));
                cell.half_lon =
                    std::max<int64_t>(cell.half_lon, std::abs(int64_t{p.lon} - cell.centre.lon));
            }
        }
        for (const std::string& text : spec_.copyrights)
            copyrights_.push_back(labels_.Number(text));

        MapFiles files;
        WriteFeatures(files.rgn);
        WriteTree(files.tre, box);
        WriteLabels(files.lbl);
        return files;
    }

private:
    // Repeated labels stay in the list. That weights frequent texts in the Huffman counts,
    // although LabelTable stores each text once.
    static std::vector<std::string> Texts(const MapSpec& spec) {
        std::vector<std::string> texts = spec.copyrights;
        for (const Feature& f : spec.features) texts.push_back(f.label);
        return texts;
    }

    size_t ContentLevels() const { return spec_.level_bits.size(); }
    // Levels are listed from coarse to fine but numbered downwards: three content levels get 2, 1
    // and 0, and the top level above them gets 3.
    uint8_t LevelNumber(size_t content_index) const {
        return static_cast<uint8_t>(ContentLevels() - 1 - content_index);
    }

    // One feature's record on a level into the subdivision's data.
    void Record(const Feature& f, const Cell& cell, uint8_t level, uint8_t bits,
                std::string kinds[4], std::string ext[3]) {
        if (f.max_level < level) return;
        // Map coordinates have 24 bits, so a level with 20 bits works in units of 16 map units.
        const uint32_t shift = 24u - bits;
        std::vector<MapPoint> q;
        for (const MapPoint& p : f.points) {
            const MapPoint r = Rounded(p, cell.centre, shift);
            // Points that round to the same place are merged. On coarse levels this shortens the
            // stream and can shrink a line or polygon until it is left out below.
            if (q.empty() || r.lat != q.back().lat || r.lon != q.back().lon) q.push_back(r);
        }
        if ((f.kind == FeatureKind::kLine && q.size() < 2) ||
            (f.kind == FeatureKind::kPolygon && q.size() < 3)) {
            return;
        }
        if (q[0].lat < -32768 || q[0].lat > 32767 || q[0].lon < -32768 || q[0].lon > 32767) {
            throw std::invalid_argument("first point outside its cell");
        }
        // Asked for only after the checks above, so a feature that is on no level adds no text to
        // the label data.
        const uint32_t label = labels_.Number(f.label);
        if (f.extended) {
            const int group = f.kind == FeatureKind::kPolygon ? 0
                              : f.kind == FeatureKind::kLine  ? 1
                                                              : 2;
            std::string& out = ext[group];
            if (f.subtype > 0x1F) throw std::invalid_argument("extended subtype above 31");
            Append8(out, f.type);
            // The subtype has the low five bits, and 0x20 says that a label number ends the
            // record. Without a label those three bytes are left out.
            Append8(out, f.subtype | (label != 0 ? 0x20 : 0));
            Append16(out, static_cast<uint16_t>(q[0].lon));
            Append16(out, static_cast<uint16_t>(q[0].lat));
            if (f.kind != FeatureKind::kPoint) {
                const std::string stream = DeltaStream(q, true);
                out += VarLength(static_cast<uint32_t>(stream.size()));
                out += stream;
            }
            if (label != 0) Append24(out, label);
            Overview* lists[3] = {&ext_polygons_, &ext_lines_, &ext_points_};
            Note(*lists[group], f.type, f.subtype, level);
            return;
        }
        if (f.kind == FeatureKind::kPoint) {
            std::string& out = kinds[0];
            Append8(out, f.type);
            // The top bit of the label field announces a subtype byte at the end of the record, so
            // subtype 0 costs no space.
            Append24(out, label | (f.subtype != 0 ? 0x800000u : 0));
            Append16(out, static_cast<uint16_t>(q[0].lon));
            Append16(out, static_cast<uint16_t>(q[0].lat));
            if (f.subtype != 0) Append8(out, f.subtype);
            Note(points_, f.type, f.subtype, level);
            return;
        }
        const bool line = f.kind == FeatureKind::kLine;
        // Bit 0x80 of the type byte marks a two-byte stream length, which leaves polygons seven
        // bits. Lines are held to six.
        if (f.type > (line ? 0x3F : 0x7F)) throw std::invalid_argument("classic type too large");
        const std::string stream = DeltaStream(q, false);
        if (stream.size() > 0x10000) throw std::invalid_argument("stream too long");
        // The length is stored minus one, which works because a stream has at least its width
        // byte. So 256 bytes still fit one length byte as 255, while 300 needs two, holding 299.
        const bool wide = stream.size() > 0x100;
        std::string& out = kinds[line ? 2 : 3];
        Append8(out, f.type | (wide ? 0x80 : 0));
        Append24(out, label);
        Append16(out, static_cast<uint16_t>(q[0].lon));
        Append16(out, static_cast<uint16_t>(q[0].lat));
        if (wide) {
            Append16(out, static_cast<uint32_t>(stream.size() - 1));
        } else {
            Append8(out, static_cast<uint32_t>(stream.size() - 1));
        }
        out += stream;
        Note(line ? lines_ : polygons_, f.type, 0, level);
    }

    void WriteFeatures(std::string& rgn) {
        // The top level's one subdivision is empty; then every cell of every
        // level in order.
        subdivisions_.push_back({});
        // WriteTree works out level and cell from the position in subdivisions_, so this order and
        // the empty first entry have to stay as they are.
        for (size_t li = 0; li < ContentLevels(); ++li) {
            for (const Cell& cell : cells_) {
                std::string kinds[4];
                SubdivisionData data;
                for (const Feature* f : cell.features) {
                    Record(*f, cell, LevelNumber(li), spec_.level_bits[li], kinds, data.ext);
                }
                std::vector<int> present;
                for (int k = 0; k < 4; ++k) {
                    if (!kinds[k].empty()) present.push_back(k);
                }
                // Offsets are written for the second and later kinds only, since the first begins
                // right after them. With 20 bytes of points, 30 of lines and some polygons, two
                // offsets take 4 bytes and hold 24 and 54.
                uint32_t at = static_cast<uint32_t>(present.empty() ? 0 : 2 * (present.size() - 1));
                std::string body;
                for (size_t i = 0; i < present.size(); ++i) {
                    if (i > 0) {
                        if (at > 0xFFFF) throw std::invalid_argument("subdivision too large");
                        Append16(data.classic, at);
                    }
                    at += static_cast<uint32_t>(kinds[present[i]].size());
                    body += kinds[present[i]];
                    data.flags = static_cast<uint8_t>(data.flags | (0x10 << present[i]));
                }
                data.classic += body;
                subdivisions_.push_back(std::move(data));
            }
        }
        const std::string huffman = labels_.HuffmanSection();
        CommonHeader(rgn, huffman.empty() ? kFeatureHeaderBytes : kHuffmanFeatureHeaderBytes,
                     "RGN");
        uint32_t classic_len = 0;
        for (const SubdivisionData& s : subdivisions_)
            classic_len += static_cast<uint32_t>(s.classic.size());
        // The tree stores where each subdivision's data starts in 24 bits, which limits the whole
        // section.
        if (classic_len > 0xFFFFFF) throw std::invalid_argument("feature data too large");
        Put32(rgn, 0x15, static_cast<uint32_t>(rgn.size()));
        Put32(rgn, 0x19, classic_len);
        for (const SubdivisionData& s : subdivisions_) rgn += s.classic;
        // Header positions for polygons, lines and points, in the order of SubdivisionData::ext.
        // Each has an offset followed by a length, and an empty group gets offset 0.
        const uint32_t header_at[3] = {0x1D, 0x39, 0x55};
        for (int g = 0; g < 3; ++g) {
            uint32_t len = 0;
            for (const SubdivisionData& s : subdivisions_)
                len += static_cast<uint32_t>(s.ext[g].size());
            Put32(rgn, header_at[g], len != 0 ? static_cast<uint32_t>(rgn.size()) : 0);
            Put32(rgn, header_at[g] + 4, len);
            ext_lengths_[g] = len;
            for (const SubdivisionData& s : subdivisions_) rgn += s.ext[g];
        }
        if (!huffman.empty()) {
            // These eight bytes begin exactly where the 125-byte header ends, so they need the
            // 133-byte one. In the shorter header they would overwrite the first feature data.
            Put32(rgn, 0x7D, static_cast<uint32_t>(rgn.size()));
            Put32(rgn, 0x81, static_cast<uint32_t>(huffman.size()));
            rgn += huffman;
        }
    }

    // Appends a section and records its offset and length in the header. The offset must be taken
    // before the body is added; an empty section gets 0 for both.
    static void Section(std::string& tre, uint32_t header_at, const std::string& body) {
        Put32(tre, header_at, body.empty() ? 0 : static_cast<uint32_t>(tre.size()));
        Put32(tre, header_at + 4, static_cast<uint32_t>(body.size()));
        tre += body;
    }

    void WriteTree(std::string& tre, const Box& box) {
        CommonHeader(tre, kTreeHeaderBytes, "TRE");
        Put24(tre, 0x15, static_cast<uint32_t>(box.north));
        Put24(tre, 0x18, static_cast<uint32_t>(box.east));
        Put24(tre, 0x1B, static_cast<uint32_t>(box.south));
        Put24(tre, 0x1E, static_cast<uint32_t>(box.west));
        Put8(tre, 0x3F, 0x01);
        Put32(tre, 0x74, spec_.map_id);

        const size_t cells = cells_.size();
        const size_t levels = ContentLevels() + 1;
        std::string level_records;
        // The top level has bit 0x80 set, a single subdivision and one bit less than the first
        // content level. Level bits of 18, 20 and 24 make its record 83 11 01 00.
        Append8(level_records, 0x80 | static_cast<uint32_t>(levels - 1));
        Append8(level_records, spec_.level_bits[0] - 1u);
        Append16(level_records, 1);
        for (size_t li = 0; li < ContentLevels(); ++li) {
            Append8(level_records, LevelNumber(li));
            Append8(level_records, spec_.level_bits[li]);
            Append16(level_records, static_cast<uint32_t>(cells));
        }
        Section(tre, 0x21, level_records);

        std::string records;
        uint32_t start = 0;
        for (size_t n = 0; n < subdivisions_.size(); ++n) {
            const SubdivisionData& s = subdivisions_[n];
            const bool top = n == 0;
            // Reverses the order used by WriteFeatures: with 4 cells, entry 5 is cell 0 of the
            // second content level.
            const size_t li = top ? 0 : (n - 1) / cells;
            const Cell& cell = top ? cells_[0] : cells_[(n - 1) % cells];
            const uint8_t bits = top ? spec_.level_bits[0] - 1 : spec_.level_bits[li];
            const uint32_t shift = 24u - bits;
            MapPoint centre = cell.centre;
            int64_t half_lat = cell.half_lat;
            int64_t half_lon = cell.half_lon;
            if (top) {
                centre = {static_cast<int32_t>((int64_t{box.north} + box.south) / 2),
                          static_cast<int32_t>((int64_t{box.east} + box.west) / 2)};
                half_lat = (int64_t{box.north} - box.south) / 2 + 1;
                half_lon = (int64_t{box.east} - box.west) / 2 + 1;
            }
            const auto units = [&](int64_t half) {
                // Adding 1 after the shift keeps the reach from being rounded down. The cap of
                // 0x7FFF leaves the top bit of the longitude field free for the terminating mark.
                return static_cast<uint32_t>(std::min<int64_t>(0x7FFF, (half >> shift) + 1));
            };
            // The last subdivision of a level, and every child of a parent
            // on the levels below the first that has one child each, ends
            // its parent's children.
            const bool last_of_level = top || (n - 1) % cells == cells - 1;
            const bool terminating = last_of_level || li > 0;
            Append24(records, start);
            Append8(records, s.flags);
            Append24(records, static_cast<uint32_t>(centre.lon));
            Append24(records, static_cast<uint32_t>(centre.lat));
            Append16(records, units(half_lon) | (terminating ? 0x8000 : 0));
            Append16(records, units(half_lat));
            const bool last_level = !top && li + 1 == ContentLevels();
            // Subdivisions are numbered from 1, so the top one points to 2. Any other points to
            // the same cell one level down: with 4 cells, number 2 points to 6. Records of the
            // last level have no such field and are two bytes shorter.
            if (!last_level) Append16(records, static_cast<uint32_t>(top ? 2 : n + 1 + cells));
            start += static_cast<uint32_t>(s.classic.size());
        }
        // Closes the list with the total length, which gives the last subdivision's data an end as
        // the next start does for the others.
        Put32(records, records.size(), start);
        Section(tre, 0x29, records);

        std::string copyright;
        for (uint32_t label : copyrights_) Append24(copyright, label);
        Section(tre, 0x31, copyright);
        Put16(tre, 0x39, 3);

        std::string overview;
        // Classic lines and polygons are noted with subtype 0, so two bytes per type suffice here;
        // points need a third for the subtype.
        for (const auto& [key, level] : lines_) {
            Append8(overview, key.first);
            Append8(overview, level);
        }
        Section(tre, 0x4A, overview);
        Put16(tre, 0x52, 2);
        overview.clear();
        for (const auto& [key, level] : polygons_) {
            Append8(overview, key.first);
            Append8(overview, level);
        }
        Section(tre, 0x58, overview);
        Put16(tre, 0x60, 2);
        overview.clear();
        for (const auto& [key, level] : points_) {
            Append8(overview, key.first);
            Append8(overview, level);
            Append8(overview, key.second);
        }
        Section(tre, 0x66, overview);
        Put16(tre, 0x6E, 3);

        const bool extended = ext_lengths_[0] + ext_lengths_[1] + ext_lengths_[2] != 0;
        std::string offsets;
        if (extended) {
            // Each subdivision gets three running offsets and the number of its groups that hold
            // data, 13 bytes in all. The extra entry after the loop holds the totals, so any
            // subdivision's data ends where the next entry begins.
            uint32_t at[3] = {};
            for (const SubdivisionData& s : subdivisions_) {
                Put32(offsets, offsets.size(), at[0]);
                Put32(offsets, offsets.size(), at[1]);
                Put32(offsets, offsets.size(), at[2]);
                Append8(offsets, (s.ext[0].empty() ? 0 : 1) + (s.ext[1].empty() ? 0 : 1) +
                                     (s.ext[2].empty() ? 0 : 1));
                for (int g = 0; g < 3; ++g) at[g] += static_cast<uint32_t>(s.ext[g].size());
            }
            Put32(offsets, offsets.size(), at[0]);
            Put32(offsets, offsets.size(), at[1]);
            Put32(offsets, offsets.size(), at[2]);
            Append8(offsets, 0);
        }
        Section(tre, 0x7C, offsets);
        Put16(tre, 0x84, extended ? 13 : 0);
        overview.clear();
        // Lines come before polygons here, unlike in the ext arrays, and the three counts at the
        // end of the header follow this same order.
        const Overview* groups[3] = {&ext_lines_, &ext_polygons_, &ext_points_};
        for (const Overview* group : groups) {
            for (const auto& [key, level] : *group) {
                Append8(overview, key.first);
                Append8(overview, level);
                Append8(overview, key.second);
                Append8(overview, 0);
            }
        }
        Section(tre, 0x8A, overview);
        Put16(tre, 0x92, 4);
        Put16(tre, 0x94, static_cast<uint32_t>(ext_lines_.size()));
        Put16(tre, 0x96, static_cast<uint32_t>(ext_polygons_.size()));
        Put16(tre, 0x98, static_cast<uint32_t>(ext_points_.size()));
    }

    void WriteLabels(std::string& lbl) {
        const bool huffman = spec_.encoding == LabelEncoding::kHuffman;
        CommonHeader(lbl, huffman ? kHuffmanLabelHeaderBytes : kLabelHeaderBytes, "LBL");
        Put32(lbl, 0x15, static_cast<uint32_t>(lbl.size()));
        Put32(lbl, 0x19, static_cast<uint32_t>(labels_.Data().size()));
        Put8(lbl, 0x1D, spec_.label_shift);
        Put8(lbl, 0x1E, static_cast<uint32_t>(spec_.encoding));
        // Huffman-coded labels share 1252 with plain ones, because their bytes pass through
        // CodePageText before they are coded.
        const uint16_t codepage = spec_.encoding == LabelEncoding::kSixBit ? 0
                                  : spec_.encoding == LabelEncoding::kUtf8 ? 65001
                                                                           : 1252;
        Put16(lbl, 0xAA, codepage);
        Put16(lbl, 0xAE, 1);
        lbl += labels_.Data();
    }

    const MapSpec& spec_;
    LabelTable labels_;
    std::vector<Cell> cells_;
    std::vector<SubdivisionData> subdivisions_;
    std::vector<uint32_t> copyrights_;
    Overview lines_, polygons_, points_, ext_lines_, ext_polygons_, ext_points_;
    uint32_t ext_lengths_[3] = {};
};

}  // namespace

MapFiles WriteMapFiles(const MapSpec& map) { return Writer(map).Write(); }

// Gives eight digits with leading zeros, so id 1234 becomes 00001234. The remainder keeps longer
// ids to their last eight digits.
std::string MapName(uint32_t map_id) {
    char name[16];
    std::snprintf(name, sizeof name, "%08u", static_cast<unsigned>(map_id % 100000000u));
    return name;
}

// Builds one volume with a TRE, RGN and LBL file per map, all three named after the map's id.
std::string WriteMapDisk(const std::vector<MapSpec>& maps, const std::string& volume_label) {
    fil_test::ImageSpec image;
    fil_test::VolumeSpec volume;
    volume.label = volume_label;
    // The total picks the block size. For one map of 40 MiB, 512-byte blocks would number 81920,
    // above the limit of 60000, so e2 becomes 1. The 64 blocks added per map leave room for partly
    // filled ones.
    size_t bytes = 0;
    for (const MapSpec& map : maps) {
        const MapFiles files = WriteMapFiles(map);
        const std::string name = MapName(map.map_id);
        volume.files.emplace_back(name, "TRE", files.tre);
        volume.files.emplace_back(name, "RGN", files.rgn);
        volume.files.emplace_back(name, "LBL", files.lbl);
        bytes += files.tre.size() + files.rgn.size() + files.lbl.size();
    }
    // Blocks of 2^e2 sectors, few enough for the volume's 16-bit block count.
    uint8_t e2 = 0;
    while ((bytes >> (9 + e2)) + 64 * maps.size() > 60000 && e2 < 7) ++e2;
    volume.e2 = e2;
    // One directory entry per 240 blocks of a file, at least one, plus the
    // directory's own.
    uint32_t entries = 1;
    for (const fil_test::FileSpec& file : volume.files) {
        // Rounds up to whole blocks of the chosen size, so e2 must be final by now. A file of 300
        // blocks then takes (300 + 239) / 240 = 2 entries.
        const uint64_t blocks =
            (file.data.size() + (uint64_t{512} << e2) - 1) / (uint64_t{512} << e2);
        entries += static_cast<uint32_t>(std::max<uint64_t>(1, (blocks + 239) / 240));
    }
    volume.dir_sectors = entries + 2;
    image.volumes.push_back(volume);
    return fil_test::build_image(image).bytes;
}

}  // namespace mapwriter
