#!/usr/bin/env python3
"""Generates engine/platform/uni/uni_char_tables.cpp, the engine's Unicode
character property table (Unicode 10.0, Basic Multilingual Plane).

Source data: the npm package @unicode/unicode-10.0.0, which carries the
Unicode 10.0 character database (general category, bidi class, Bidi_Mirrored,
simple case mappings) as compressed JavaScript modules rather than the raw
UCD text files. This script reads those modules directly; it needs only
python3 and the unpacked package, no node.

To rerun (the build never downloads; the output is committed):

    mkdir -p /tmp/ucd && cd /tmp/ucd && npm install --no-save @unicode/unicode-10.0.0
    python3 tools/gen_unicode_tables.py \\
        --ucd /tmp/ucd/node_modules/@unicode/unicode-10.0.0 \\
        --out engine/platform/uni/uni_char_tables.cpp

With --blocks-out the script writes, instead of the character table, the
Unicode 4.0 block table of the FreeType text renderer
(engine/draw/text/ft_unicode_ranges_generated.cpp): the 122 blocks of the 4.0
block list from Basic Latin to Tags under their 4.0 names, with their ranges
read from the same package (no block of that list has moved since 4.0; the one
renamed since, Cyrillic Supplementary, is looked up under its later name).
Basic Latin starts at U+0020 and Latin-1 Supplement at U+00A0, leaving out
the control characters. The script checks the row count, known ranges and the
writing-system totals before it writes anything:

    python3 tools/gen_unicode_tables.py \\
        --ucd /tmp/ucd/node_modules/@unicode/unicode-10.0.0 \\
        --blocks-out engine/draw/text/ft_unicode_ranges_generated.cpp

Table layout (see uni_char.cpp for the lookup):
    properties_stage1[cp >> 12]                                   byte
    properties_stage2[(s1 << 6) + ((cp >> 6) & 63)]               byte
    properties_stage3[(s2 << 3) + ((cp >> 3) & 7)]                uint16
    properties_stage4[(s3 << 3) + (cp & 7)]                       byte
    properties[s4]                                                uint32 word
Word bits: 0-16 signed case delta; 17-21 general category (31 unassigned);
22-25 bidi class 0-13, or 15 for the explicit formatting characters;
26 mirrored; 27 has upper (upper = cp - delta); 28 has lower (lower = cp + delta).
"""

import argparse
import base64
import gzip
import json
import os
import re
import sys

BMP = 0x10000

CATEGORIES = [
    "Uppercase_Letter", "Lowercase_Letter", "Titlecase_Letter", "Modifier_Letter",
    "Other_Letter", "Nonspacing_Mark", "Spacing_Mark", "Enclosing_Mark",
    "Decimal_Number", "Letter_Number", "Other_Number", "Connector_Punctuation",
    "Dash_Punctuation", "Open_Punctuation", "Close_Punctuation",
    "Initial_Punctuation", "Final_Punctuation", "Other_Punctuation",
    "Math_Symbol", "Currency_Symbol", "Modifier_Symbol", "Other_Symbol",
    "Space_Separator", "Line_Separator", "Paragraph_Separator", "Control",
    "Format", "Surrogate", "Private_Use",
]
CAT_UNASSIGNED_STORED = 31

BIDI = {
    "Left_To_Right": 0, "Right_To_Left": 1, "Arabic_Letter": 2,
    "European_Number": 3, "European_Separator": 4, "European_Terminator": 5,
    "Arabic_Number": 6, "Common_Separator": 7, "Nonspacing_Mark": 8,
    "Boundary_Neutral": 9, "Paragraph_Separator": 10, "Segment_Separator": 11,
    "White_Space": 12, "Other_Neutral": 13,
}
# Embedding, override and isolate controls: stored as 15 and resolved by code
# point at lookup time.
BIDI_EXPLICIT = {
    "Left_To_Right_Embedding", "Left_To_Right_Override", "Right_To_Left_Embedding",
    "Right_To_Left_Override", "Pop_Directional_Format", "Left_To_Right_Isolate",
    "Right_To_Left_Isolate", "First_Strong_Isolate", "Pop_Directional_Isolate",
}
BIDI_EXPLICIT_STORED = 15
# Code points the character database leaves unlisted (unassigned) get L.
BIDI_DEFAULT = 0

DELTA_BITS = 17


def read_module(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def decode_gzip_json(path):
    """Modules of the form ...Buffer.from('<base64 gzip json>', 'base64')..."""
    m = re.search(r"Buffer\.from\(\s*'([^']*)'", read_module(path))
    if not m:
        sys.exit(f"{path}: no embedded data found")
    return json.loads(gzip.decompress(base64.b64decode(m.group(1))))


def decode_property_map(runs):
    """Run-length list [gap, length, value, gap, length, value, ...]."""
    out = {}
    cp = 0
    i = 0
    while i + 2 < len(runs):
        cp += runs[i]
        end = cp + runs[i + 1]
        value = runs[i + 2]
        i += 3
        while cp < end:
            out[cp] = value
            cp += 1
    return out


B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
B64_DEC = {c: i for i, c in enumerate(B64)}


def decode_deltas(text):
    out = []
    i = 0
    while i < len(text):
        x = B64_DEC[text[i]]
        i += 1
        tag = x & 56
        if tag in (32, 40):
            x = ((x & 15) << 6) | B64_DEC[text[i]]
            i += 1
        elif tag == 48:
            x = ((x & 7) << 12) | (B64_DEC[text[i]] << 6) | B64_DEC[text[i + 1]]
            i += 2
        elif tag == 56:
            x = ((x & 7) << 18) | (B64_DEC[text[i]] << 12) | \
                (B64_DEC[text[i + 1]] << 6) | B64_DEC[text[i + 2]]
            i += 3
        out.append(x)
    return out


def decode_ranges(path):
    """Modules of the form ...decodeRanges('<encoded ranges>')...: a set."""
    m = re.search(r"decodeRanges\(\s*'([^']*)'", read_module(path))
    if not m:
        sys.exit(f"{path}: no ranges found")
    deltas = decode_deltas(m.group(1))
    points = set()
    end = -1
    for i in range(1, len(deltas), 2):
        begin = end + 1 + deltas[i - 1]
        end = begin + 1 + deltas[i]
        points.update(range(begin, end))
    return points


def build_words(ucd):
    gc = decode_property_map(decode_gzip_json(os.path.join(ucd, "General_Category/index.mjs")))
    bc = decode_property_map(decode_gzip_json(os.path.join(ucd, "Bidi_Class/index.mjs")))
    mirrored = decode_ranges(os.path.join(ucd, "Binary_Property/Bidi_Mirrored/ranges.mjs"))
    upper = dict(decode_gzip_json(os.path.join(ucd, "Simple_Case_Mapping/Uppercase/code-points.mjs")))
    lower = dict(decode_gzip_json(os.path.join(ucd, "Simple_Case_Mapping/Lowercase/code-points.mjs")))

    # Sanity checks that tie the data to the version this table documents.
    assert gc[0x1E9E] == "Uppercase_Letter" and lower[0x1E9E] == 0xDF
    assert gc.get(0x9FEA) == "Other_Letter" and gc.get(0x9FEB) == "Unassigned", \
        "expected Unicode 10.0 data (CJK ideographs end at U+9FEA)"

    words = []
    for cp in range(BMP):
        name = gc.get(cp, "Unassigned")
        cat = CAT_UNASSIGNED_STORED if name == "Unassigned" else CATEGORIES.index(name)
        bname = bc.get(cp)
        if bname is None:
            bidi = BIDI_DEFAULT
        elif bname in BIDI_EXPLICIT:
            bidi = BIDI_EXPLICIT_STORED
        else:
            bidi = BIDI[bname]
        up = upper.get(cp)
        lo = lower.get(cp)
        if up is not None and up >= BMP:
            up = None
        if lo is not None and lo >= BMP:
            lo = None
        delta = 0
        flags = 0
        if up is not None and lo is not None:
            # Title-case letters: one delta serves both directions.
            if cp - up != lo - cp:
                sys.exit(f"U+{cp:04X}: upper and lower deltas differ")
            delta = lo - cp
            flags = (1 << 27) | (1 << 28)
        elif up is not None:
            delta = cp - up
            flags = 1 << 27
        elif lo is not None:
            delta = lo - cp
            flags = 1 << 28
        limit = 1 << (DELTA_BITS - 1)
        assert -limit <= delta < limit
        word = (delta & ((1 << DELTA_BITS) - 1)) | (cat << 17) | (bidi << 22) | flags
        if cp in mirrored:
            word |= 1 << 26
        words.append(word)
    return words


def dedupe(blocks):
    """Returns (index per block, list of distinct blocks) in first-seen order."""
    seen = {}
    distinct = []
    index = []
    for b in blocks:
        key = tuple(b)
        if key not in seen:
            seen[key] = len(distinct)
            distinct.append(key)
        index.append(seen[key])
    return index, distinct


def build_stages(words):
    distinct_words = []
    word_index = {}
    for w in words:
        if w not in word_index:
            word_index[w] = len(distinct_words)
            distinct_words.append(w)
    per_cp = [word_index[w] for w in words]

    # Stage 4: blocks of 8 code points -> word indexes.
    s3_vals, s4_blocks = dedupe([per_cp[i:i + 8] for i in range(0, BMP, 8)])
    # Stage 3: blocks of 8 stage-4 block numbers (64 code points).
    s2_vals, s3_blocks = dedupe([s3_vals[i:i + 8] for i in range(0, len(s3_vals), 8)])
    # Stage 2: blocks of 64 stage-3 block numbers (4096 code points).
    s1_vals, s2_blocks = dedupe([s2_vals[i:i + 64] for i in range(0, len(s2_vals), 64)])

    assert len(distinct_words) <= 256, "stage 4 holds byte indexes"
    assert len(s3_blocks) <= 256, "stage 2 holds byte indexes"
    assert len(s4_blocks) <= 65536
    assert len(s2_blocks) <= 256

    stage1 = s1_vals
    stage2 = [v for b in s2_blocks for v in b]
    stage3 = [v for b in s3_blocks for v in b]
    stage4 = [v for b in s4_blocks for v in b]
    return stage1, stage2, stage3, stage4, distinct_words


def format_array(ctype, name, values, fmt, per_line):
    lines = [f"extern const {ctype} {name}[{len(values)}] = {{"]
    for i in range(0, len(values), per_line):
        chunk = ", ".join(fmt(v) for v in values[i:i + per_line])
        lines.append(f"    {chunk},")
    lines.append("};")
    return "\n".join(lines)


# The Unicode 4.0 block list from Basic Latin to Tags, in order, under the
# names of 4.0.
BLOCKS_4_0 = [
    "Basic Latin", "Latin-1 Supplement", "Latin Extended-A", "Latin Extended-B",
    "IPA Extensions", "Spacing Modifier Letters", "Combining Diacritical Marks",
    "Greek and Coptic", "Cyrillic", "Cyrillic Supplementary", "Armenian", "Hebrew",
    "Arabic", "Syriac", "Thaana", "Devanagari", "Bengali", "Gurmukhi", "Gujarati",
    "Oriya", "Tamil", "Telugu", "Kannada", "Malayalam", "Sinhala", "Thai", "Lao",
    "Tibetan", "Myanmar", "Georgian", "Hangul Jamo", "Ethiopic", "Cherokee",
    "Unified Canadian Aboriginal Syllabics", "Ogham", "Runic", "Tagalog", "Hanunoo",
    "Buhid", "Tagbanwa", "Khmer", "Mongolian", "Limbu", "Tai Le", "Khmer Symbols",
    "Phonetic Extensions", "Latin Extended Additional", "Greek Extended",
    "General Punctuation", "Superscripts and Subscripts", "Currency Symbols",
    "Combining Diacritical Marks for Symbols", "Letterlike Symbols", "Number Forms",
    "Arrows", "Mathematical Operators", "Miscellaneous Technical", "Control Pictures",
    "Optical Character Recognition", "Enclosed Alphanumerics", "Box Drawing",
    "Block Elements", "Geometric Shapes", "Miscellaneous Symbols", "Dingbats",
    "Miscellaneous Mathematical Symbols-A", "Supplemental Arrows-A", "Braille Patterns",
    "Supplemental Arrows-B", "Miscellaneous Mathematical Symbols-B",
    "Supplemental Mathematical Operators", "Miscellaneous Symbols and Arrows",
    "CJK Radicals Supplement", "Kangxi Radicals", "Ideographic Description Characters",
    "CJK Symbols and Punctuation", "Hiragana", "Katakana", "Bopomofo",
    "Hangul Compatibility Jamo", "Kanbun", "Bopomofo Extended",
    "Katakana Phonetic Extensions", "Enclosed CJK Letters and Months", "CJK Compatibility",
    "CJK Unified Ideographs Extension A", "Yijing Hexagram Symbols", "CJK Unified Ideographs",
    "Yi Syllables", "Yi Radicals", "Hangul Syllables", "High Surrogates",
    "High Private Use Surrogates", "Low Surrogates", "Private Use Area",
    "CJK Compatibility Ideographs", "Alphabetic Presentation Forms",
    "Arabic Presentation Forms-A", "Variation Selectors", "Combining Half Marks",
    "CJK Compatibility Forms", "Small Form Variants", "Arabic Presentation Forms-B",
    "Halfwidth and Fullwidth Forms", "Specials", "Linear B Syllabary", "Linear B Ideograms",
    "Aegean Numbers", "Old Italic", "Gothic", "Ugaritic", "Deseret", "Shavian", "Osmanya",
    "Cypriot Syllabary", "Byzantine Musical Symbols", "Musical Symbols",
    "Tai Xuan Jing Symbols", "Mathematical Alphanumeric Symbols",
    "CJK Unified Ideographs Extension B", "CJK Compatibility Ideographs Supplement", "Tags",
]
# 4.0 names renamed since, to the name the package files them under.
BLOCK_RENAMED = {"Cyrillic Supplementary": "Cyrillic Supplement"}
# The renderer leaves the control characters out of the first two blocks.
BLOCK_FIRST_OVERRIDE = {"Basic Latin": 0x20, "Latin-1 Supplement": 0xA0}
# Known rows of the 4.0 list, checked before anything is written.
BLOCK_KNOWN = {
    "Basic Latin": (0x20, 0x7F), "Latin-1 Supplement": (0xA0, 0xFF),
    "Latin Extended-A": (0x100, 0x17F), "Latin Extended-B": (0x180, 0x24F),
    "Greek and Coptic": (0x370, 0x3FF), "Cyrillic": (0x400, 0x4FF),
    "Cyrillic Supplementary": (0x500, 0x52F), "Hiragana": (0x3040, 0x309F),
    "CJK Unified Ideographs": (0x4E00, 0x9FFF), "Hangul Syllables": (0xAC00, 0xD7AF),
    "Specials": (0xFFF0, 0xFFFF), "Linear B Syllabary": (0x10000, 0x1007F),
    "CJK Unified Ideographs Extension B": (0x20000, 0x2A6DF), "Tags": (0xE0000, 0xE007F),
}
# Writing-system totals the renderer's coverage count relies on.
BLOCK_TOTALS = {
    ("Basic Latin", "Latin-1 Supplement", "Latin Extended-A", "Latin Extended-B"): 528,
    ("Hiragana", "CJK Unified Ideographs"): 21088,
}


def block_folder(ucd, name):
    """The package's folder of a block: its name with "_" for spaces and
    dashes, compared without case ("Greek_And_Coptic")."""
    wanted = BLOCK_RENAMED.get(name, name).replace(" ", "_").replace("-", "_").lower()
    root = os.path.join(ucd, "Block")
    for entry in os.listdir(root):
        if entry.lower() == wanted:
            return os.path.join(root, entry)
    sys.exit(f"block {name!r}: no folder {wanted!r} in {root}")


def module_path(folder, stem):
    for ext in (".mjs", ".js"):
        path = os.path.join(folder, stem + ext)
        if os.path.exists(path):
            return path
    sys.exit(f"{folder}: no {stem} module")


def build_blocks(ucd):
    rows = []
    for name in BLOCKS_4_0:
        points = decode_ranges(module_path(block_folder(ucd, name), "ranges"))
        first, last = min(points), max(points)
        if len(points) != last - first + 1:
            sys.exit(f"block {name!r}: not one contiguous range")
        first = BLOCK_FIRST_OVERRIDE.get(name, first)
        rows.append((first, last, name))
    if len(rows) != 122:
        sys.exit(f"{len(rows)} blocks instead of 122")
    for (f0, l0, n0), (f1, _, n1) in zip(rows, rows[1:]):
        if f1 <= l0:
            sys.exit(f"blocks {n0!r} and {n1!r} overlap or are out of order")
    by_name = {n: (f, l) for f, l, n in rows}
    for name, want in BLOCK_KNOWN.items():
        if by_name[name] != want:
            sys.exit(f"block {name!r}: {by_name[name]} instead of {want}")
    for names, want in BLOCK_TOTALS.items():
        total = sum(by_name[n][1] - by_name[n][0] + 1 for n in names)
        if total != want:
            sys.exit(f"blocks {names}: {total} code points instead of {want}")
    return rows


def write_blocks(ucd, out, version):
    rows = build_blocks(ucd)
    lines = [
        "// Generated by tools/gen_unicode_tables.py --blocks-out from the Unicode 10.0",
        f"// block list (npm package @unicode/unicode-10.0.0, version {version}), cut to the",
        "// 122 blocks of Unicode 4.0 under their 4.0 names. Do not edit: rerun the",
        "// generator instead (its header says how).",
        "",
        '#include "engine/draw/text/ft_unicode_ranges.h"',
        "",
        "namespace Orvane {",
        "",
        "const UnicodeRange sUnicodeRanges[kUnicodeRangeCount + 1] = {",
    ]
    for first, last, name in rows:
        lines.append(f'    {{0x{first:04X}, 0x{last:04X}, "{name}"}},')
    lines.append("    {0, 0, nullptr},")
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace Orvane")
    lines.append("")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    print(f"{out}: {len(rows)} blocks", file=sys.stderr)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--ucd", default="/tmp/ucd/node_modules/@unicode/unicode-10.0.0",
                    help="unpacked @unicode/unicode-10.0.0 package")
    ap.add_argument("--out", default=os.path.join(root, "engine/platform/uni/uni_char_tables.cpp"))
    ap.add_argument("--blocks-out", help="write the Unicode 4.0 block table there instead")
    args = ap.parse_args()

    with open(os.path.join(args.ucd, "package.json"), encoding="utf-8") as f:
        version = json.load(f).get("version", "?")
    if args.blocks_out:
        write_blocks(args.ucd, args.blocks_out, version)
        return

    words = build_words(args.ucd)
    stage1, stage2, stage3, stage4, props = build_stages(words)

    parts = [
        "// Generated by tools/gen_unicode_tables.py from the Unicode 10.0 character",
        f"// database (npm package @unicode/unicode-10.0.0, version {version}). Do not edit:",
        "// rerun the generator instead (its header says how).",
        "//",
        f"// {len(props)} distinct property words for the Basic Multilingual Plane.",
        "",
        '#include "engine/platform/uni/uni_char_tables.h"',
        "",
        format_array("uint8_t", "properties_stage1", stage1, lambda v: f"{v}", 16),
        "",
        format_array("uint8_t", "properties_stage2", stage2, lambda v: f"{v}", 16),
        "",
        format_array("uint16_t", "properties_stage3", stage3, lambda v: f"{v}", 12),
        "",
        format_array("uint8_t", "properties_stage4", stage4, lambda v: f"{v}", 16),
        "",
        format_array("uint32_t", "properties", props, lambda v: f"0x{v:08X}u", 6),
        "",
    ]
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))
    print(f"{args.out}: {len(props)} words, stage sizes {len(stage1)}/{len(stage2)}/"
          f"{len(stage3)}/{len(stage4)}", file=sys.stderr)


if __name__ == "__main__":
    main()
