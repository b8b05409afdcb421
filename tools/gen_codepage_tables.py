#!/usr/bin/env python3
"""Writes the code page tables of engine/platform/uni (uni_cp_tables*.cpp).

The mappings come from the C library's iconv (glibc's converters CP437,
CP874, CP932, CP936, CP949, BIG5-HKSCS, CP1250 to CP1258), read one code at a
time through ctypes, plus the rules below for what no public mapping gives:

  - 65000/0 (cp_0000): the engine's chart character set, built by rule.
  - 932: the JIS X 0208 rows of the Windows mapping (lead bytes 0x81-0x9F and
    0xE0-0xEA, without the vendor row 0x87), the one-byte codes 0x01-0x7F and
    0xA1-0xDF, and 352 additional symbol codes in 0xED9F-0xEFFB chosen here
    (map and traffic signs, enclosed and squared characters, 107 private-use
    code points from 0xEF50 -> U+F240 on).
  - 949: the KS X 1001 square 0xA1A1-0xFDFE only, plus 0xA2E8 -> U+327E
    (added by KS X 1001:2002, absent from the C library's converter).
  - 950: Big5 with the Hong Kong supplementary rows from 0x87; codes that map
    outside the Basic Multilingual Plane or to two code points are left out,
    since the pair tables hold 16-bit values. The Hong Kong converter lacks
    eight codes of the Windows Big5 table (CP950_ADDITIONS below, among them
    the euro sign 0xA3E1), which ordinary Big5 text uses; they are added and
    checked against Python's own cp950 codec. Where the converter already
    writes their character with another code, it keeps writing that one.
  - 1258: the composed vowel and tone-mark pairs, derived by canonical
    composition of each vowel byte with each mark byte where 1258 has no
    single byte for the result.

Run from the repository root: python3 tools/gen_codepage_tables.py
The output is committed; the build never runs this script.
"""

import ctypes
import ctypes.util
import os
import sys
import unicodedata

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine", "platform", "uni")

# --------------------------------------------------------------------------
# iconv access
# --------------------------------------------------------------------------

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                        ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                        ctypes.POINTER(ctypes.c_size_t)]
_ICONV_ERR = ctypes.c_size_t(-1).value


class Converter:
    def __init__(self, to_cs, from_cs):
        self.cd = _libc.iconv_open(to_cs.encode(), from_cs.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            sys.exit("iconv does not know %s -> %s" % (from_cs, to_cs))

    def run(self, data):
        """Converts data whole; None when any of it does not convert."""
        _libc.iconv(self.cd, None, None, None, None)
        inb = ctypes.create_string_buffer(data, len(data))
        outb = ctypes.create_string_buffer(64)
        ip = ctypes.c_char_p(ctypes.addressof(inb))
        il = ctypes.c_size_t(len(data))
        op = ctypes.c_char_p(ctypes.addressof(outb))
        ol = ctypes.c_size_t(64)
        if _libc.iconv(self.cd, ctypes.byref(ip), ctypes.byref(il), ctypes.byref(op),
                       ctypes.byref(ol)) == _ICONV_ERR or il.value:
            return None
        # Flush characters a converter holds back (1258 waits for a mark).
        if _libc.iconv(self.cd, None, None, ctypes.byref(op), ctypes.byref(ol)) == _ICONV_ERR:
            return None
        return outb.raw[:64 - ol.value]


def decoder(charset):
    conv = Converter("UTF-32LE", charset)

    def dec(data):
        out = conv.run(data)
        return None if out is None else out.decode("utf-32-le")
    return dec


def encoder(charset):
    conv = Converter(charset, "UTF-32LE")
    return lambda ch: conv.run(ch.encode("utf-32-le"))


# --------------------------------------------------------------------------
# Mappings
# --------------------------------------------------------------------------

def single_map(charset):
    dec = decoder(charset)
    out = []
    for b in range(0x80, 0x100):
        u = dec(bytes([b]))
        out.append(ord(u) if u is not None and len(u) == 1 and ord(u) <= 0xFFFF else 0xFFFF)
    return out


def double_byte(charset, leads, trails=range(0x40, 0x100)):
    """code -> UTF-16 value for every two-byte code that maps to one BMP code point."""
    dec = decoder(charset)
    out = {}
    for lead in leads:
        for trail in trails:
            u = dec(bytes([lead, trail]))
            if u is None or len(u) != 1 or ord(u) > 0xFFFF:
                continue
            out[(lead << 8) | trail] = ord(u)
    return out


def chart_map():
    m = [0xFFFF] * 256
    m[0x00] = 0x0000
    m[0x09] = 0x0020
    m[0x10] = 0x00A0
    for b in range(0x20, 0x5B):
        m[b] = b
    m[0x5E] = 0x005E
    m[0x5F] = 0x005F
    for b in range(0x61, 0x7B):
        m[b] = b
    for b in range(0x80, 0xFB):
        m[b] = 0xE000 + b
    return m


def sjis_codes(first, count):
    """`count` Shift-JIS codes from `first` on, skipping the trail bytes 0x7F and 0xFD-0xFF."""
    codes = []
    code = first
    while len(codes) < count:
        lead, trail = code >> 8, code & 0xFF
        if trail == 0x7F:
            code += 1
            continue
        if trail > 0xFC:
            code = ((lead + 1) << 8) | 0x40
            continue
        codes.append(code)
        code += 1
    return codes


def cp932_extra_symbols():
    """The 352 symbol codes of 0xED9F-0xEFFB, laid out by rows of 94 cells."""
    signs = [0x2668, 0x2693] + list(range(0x26CD, 0x2700))                      # 53
    enclosed = (list(range(0x2460, 0x2474)) + list(range(0x24B6, 0x24EA))
                + list(range(0x24EB, 0x24F5)))                                   # 82
    squared = list(range(0x3380, 0x33E0)) + list(range(0x3371, 0x337F))          # 110
    private = list(range(0xF240, 0xF240 + 107))                                  # 107
    out = {}

    def place(first, values):
        for code, u in zip(sjis_codes(first, len(values)), values):
            assert 0xED9F <= code <= 0xEFFB and code not in out
            out[code] = u
    place(0xED9F, signs)             # row 90
    place(0xEE40, enclosed)          # row 91
    place(0xEE9F, squared)           # row 92 and the head of row 93
    place(0xEF50, private[:78])      # rest of row 93
    place(0xEFDF, private[78:])      # tail of row 94, up to 0xEFFB
    assert len(out) == 352 and max(out) == 0xEFFB and out[0xEF50] == 0xF240
    return out


def cp932_pairs():
    leads = [b for b in list(range(0x81, 0xA0)) + list(range(0xE0, 0xEB)) if b != 0x87]
    pairs = double_byte("CP932", leads)
    dec = decoder("CP932")
    for b in list(range(0x01, 0x80)) + list(range(0xA1, 0xE0)):
        pairs[b] = ord(dec(bytes([b])))
    pairs.update(cp932_extra_symbols())
    return pairs


def cp949_pairs():
    pairs = double_byte("CP949", range(0xA1, 0xFE), range(0xA1, 0xFF))
    assert 0xA2E8 not in pairs
    pairs[0xA2E8] = 0x327E
    return pairs


# Codes of the Windows Big5 table that the C library's Big5-HKSCS converter
# does not read. Four of them repeat a character that another code carries
# (0xA1FE and 0xA241 both give U+FF0F, 0xA240 and 0xA242 U+FF3C, 0xA2CC and
# 0xA451 U+5341, 0xA2CE and 0xA4CA U+5345): they are read, and the character
# is still written with the converter's code.
CP950_ADDITIONS = {
    0xA15A: 0x2574,  # box drawings light left
    0xA1C3: 0xFFE3,  # fullwidth macron
    0xA1C5: 0x02CD,  # modifier letter low macron
    0xA1FE: 0xFF0F,  # fullwidth solidus
    0xA240: 0xFF3C,  # fullwidth reverse solidus
    0xA2CC: 0x5341,  # ideograph ten, as a numeral
    0xA2CE: 0x5345,  # ideograph thirty, as a numeral
    0xA3E1: 0x20AC,  # euro sign
}


def cp950_pairs():
    pairs = double_byte("BIG5-HKSCS", range(0x87, 0xFF))
    for code, u in CP950_ADDITIONS.items():
        assert code not in pairs, "0x%04X is no longer missing from BIG5-HKSCS" % code
        # An independent reading of the same table.
        assert bytes([code >> 8, code & 0xFF]).decode("cp950") == chr(u), "0x%04X" % code
        pairs[code] = u
    return pairs


def cp950_preferred():
    """The converter's code, else the Windows table's (the euro sign)."""
    from_glibc = preferred_code("BIG5-HKSCS")

    def pick(u):
        code = from_glibc(u)
        if code is not None:
            return code
        out = chr(u).encode("cp950", errors="ignore")
        return (out[0] << 8) | out[1] if len(out) == 2 else None
    return pick


def cp874_pairs():
    dec = decoder("CP874")
    pairs = {}
    for b in range(0x80, 0x100):
        u = dec(bytes([b]))
        if u is not None:
            pairs[b] = ord(u)
    return pairs


VOWELS_1258 = [0x41, 0xC2, 0xC3, 0x45, 0xCA, 0x49, 0x4F, 0xD4, 0xD5, 0x55, 0xDD, 0x59,
               0x61, 0xE2, 0xE3, 0x65, 0xEA, 0x69, 0x6F, 0xF4, 0xF5, 0x75, 0xFD, 0x79]
MARKS_1258 = [0xEC, 0xCC, 0xD2, 0xDE, 0xF2]


def cp1258_pairs(single):
    def uni(b):
        return chr(b) if b < 0x80 else chr(single[b - 0x80])
    singles = {single[i] for i in range(128)}
    pairs = {}
    for v in VOWELS_1258:
        for m in MARKS_1258:
            s = unicodedata.normalize("NFC", uni(v) + uni(m))
            if len(s) == 1 and ord(s) not in singles:
                pairs[(v << 8) | m] = ord(s)
    return pairs


def lead_flags(leads):
    flags = [0] * 256
    for b in leads:
        flags[b] = 1
    return flags


def sorted_pairs(pairs, preferred):
    """(by code, by UTF-16 value); among codes sharing a value the one the
    C library's encoder picks comes first, the others by code."""
    by_code = sorted(((u, c) for c, u in pairs.items()), key=lambda p: p[1])

    def key(p):
        u, c = p
        return (u, 0 if preferred(u) == c else 1, c)
    return by_code, sorted(by_code, key=key)


def preferred_code(charset):
    enc = encoder(charset)

    def pick(u):
        out = enc(chr(u))
        if out is None:
            return None
        return out[0] if len(out) == 1 else (out[0] << 8) | out[1]
    return pick


# --------------------------------------------------------------------------
# Output
# --------------------------------------------------------------------------

HEADER = ("// Generated by tools/gen_codepage_tables.py from the C library's iconv\n"
          "// mappings; do not edit.\n\n"
          "#include \"engine/platform/uni/uni_cp.h\"\n\n")


def hex_rows(values, width, per_line):
    fmt = "0x%%0%dX" % width
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ",".join(fmt % v for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def emit_u16(name, values, decl="const uint16_t"):
    return "%s %s[%d] = {\n%s\n};\n\n" % (decl, name, len(values), hex_rows(values, 4, 12))


def emit_flags(name, flags):
    return "const uint8_t %s[256] = {\n%s\n};\n\n" % (name, hex_rows(flags, 1, 32).replace("0x", ""))


def emit_pairs(name, pairs):
    flat = [x for p in pairs for x in p]
    # Brace elision: each pair is (UTF-16 value, code).
    return "const uni_cp_pair_type %s[%d] = {\n%s\n};\n\n" % (name, len(pairs), hex_rows(flat, 4, 16))


def write(name, text):
    path = os.path.join(OUT_DIR, name)
    with open(path, "w", encoding="ascii") as f:
        f.write(text)
    print("wrote", os.path.relpath(path), file=sys.stderr)


def main():
    counts = {}
    single_pages = [437, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]
    singles = {cp: single_map("CP%d" % cp) for cp in single_pages}

    text = HEADER
    text += "// The engine's chart character set (65000 and 0), 256 entries from 0.\n"
    text += emit_u16("cp_0000", chart_map())
    for cp in single_pages:
        text += emit_u16("cp_%04d" % cp, singles[cp])

    p874 = cp874_pairs()
    by_code, by_uni = sorted_pairs(p874, preferred_code("CP874"))
    counts[874] = len(by_code)
    text += emit_flags("CP_0874_LD_B_TBL", [0] * 256)
    text += emit_pairs("cp0874_to_utf_tbl", by_code)
    text += emit_pairs("utf_to_cp0874_tbl", by_uni)

    p1258 = cp1258_pairs(singles[1258])
    by_code, by_uni = sorted_pairs(p1258, lambda u: None)
    counts[1258] = len(by_code)
    text += "// Composed vowel and tone-mark pairs, coded (vowel << 8) | mark.\n"
    text += emit_pairs("cp1258_to_utf_tbl", by_code)
    text += emit_pairs("utf_to_cp1258_tbl", by_uni)
    text += "const uint8_t uni_cp_1258_vowel[%d] = {\n%s\n};\n" % (
        len(VOWELS_1258), hex_rows(VOWELS_1258, 2, 12))
    text += "const int uni_cnt_cp_1258_vowel = %d;\n\n" % len(VOWELS_1258)
    text += "const uint8_t uni_cp_1258_mark[%d] = {%s};\n" % (
        len(MARKS_1258), ",".join("0x%02X" % m for m in MARKS_1258))
    text += "const int uni_cnt_cp_1258_mark = %d;\n" % len(MARKS_1258)
    write("uni_cp_tables_sb.cpp", text)

    dbcs = [
        (932, "CP932", cp932_pairs(), list(range(0x81, 0xA0)) + list(range(0xE0, 0xFF))),
        (936, "CP936", double_byte("CP936", range(0x81, 0xFF)), range(0x81, 0xFF)),
        (949, "CP949", cp949_pairs(), range(0x81, 0xFF)),
        (950, "BIG5-HKSCS", cp950_pairs(), range(0x81, 0xFF)),
    ]
    for cp, charset, pairs, leads in dbcs:
        by_code, by_uni = sorted_pairs(pairs, cp950_preferred() if cp == 950 else preferred_code(charset))
        counts[cp] = len(by_code)
        text = HEADER
        text += emit_flags("CP_%04d_LD_B_TBL" % cp, lead_flags(leads))
        text += emit_pairs("cp%04d_to_utf_tbl" % cp, by_code)
        text += emit_pairs("utf_to_cp%04d_tbl" % cp, by_uni)
        write("uni_cp_tables_%d.cpp" % cp, text)

    # The descriptor table, in the order the engine has always listed it.
    rows = []

    def row(cp, single, first, count, lead, pairs, mix):
        to_utf, from_utf = pairs if pairs else ("nullptr", "nullptr")
        rows.append("    {%d, %s, 0x%02X, %d, %s, %s, %s, %d}," % (
            cp, single or "nullptr", first, count, lead or "nullptr", to_utf, from_utf, mix))

    def dbcs_row(cp, mix=0, first=0x81):
        row(cp, None, first, counts[cp], "CP_%04d_LD_B_TBL" % cp,
            ("cp%04d_to_utf_tbl" % cp, "utf_to_cp%04d_tbl" % cp), mix)
    row(437, "cp_0437", 0x80, 128, None, None, 0)
    dbcs_row(874, mix=1, first=0x80)
    for cp in (932, 936, 949, 950):
        dbcs_row(cp)
    for cp in (1250, 1251, 1253, 1254, 1255, 1256, 1257):
        row(cp, "cp_%04d" % cp, 0x80, 128, None, None, 1)
    row(1258, "cp_1258", 0x80, counts[1258], None, ("cp1258_to_utf_tbl", "utf_to_cp1258_tbl"), 0)
    row(65000, "cp_0000", 0, 256, None, None, 1)
    row(0, "cp_0000", 0, 256, None, None, 1)
    row(1252, "cp_1252", 0x80, 128, None, None, 1)
    text = HEADER
    text += "// {code page, single-byte map, first, count, lead-byte flags,\n"
    text += "//  pairs by code, pairs by UTF-16 value, mixed-case flag}\n"
    text += "const uni_cp_tbl_type uni_cp_table[%d] = {\n%s\n};\n" % (len(rows), "\n".join(rows))
    text += "const int uni_cp_tb_cnt = %d;\n" % len(rows)
    write("uni_cp_tables_index.cpp", text)

    for cp in sorted(counts):
        print("pairs %d: %d" % (cp, counts[cp]), file=sys.stderr)


if __name__ == "__main__":
    main()
