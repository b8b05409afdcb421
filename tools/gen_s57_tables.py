#!/usr/bin/env python3
"""Writes the chart library's object class and attribute tables and the
catalogue part of its built-in English texts.

Inputs:
  tools/data/ch2_object_classes.tsv  this system's class rows: row, acronym,
      class code, layer number and the attribute list ("catalogue": built by
      the rule below; "-": empty; otherwise attribute acronyms in order)
  tools/data/ch2_attributes.tsv      this system's attribute rows: code,
      acronym, storage type, unit code, unit source, divisor ("-" for E and
      L rows, whose first text index is assigned here)
  the public S-57 object catalogue as CSV files in CATALOGUE_DIR (first
  argument, default /usr/share/gdal): s57objectclasses.csv,
  s57attributes.csv and s57expectedinput.csv. Only these catalogue data
  files are read. They are Latin-1 text, and so are the texts written.

Output:
  engine/chartlib/reader/ch2_objcode_generated.cpp  sglS57CodeTranslationTable,
      sglAttributeEncodingTable and kCatalogueTexts

Rules:
  - Attribute codes are this system's own numbering (ch2_attributes.tsv),
    never the catalogue's codes; catalogue attributes are matched to them by
    acronym, letter case included (the catalogue's lower-case inland
    acronyms are not this system's lower-case attributes).
  - Class rows whose list is written out in ch2_object_classes.tsv keep that
    list exactly (ACHARE, DEPARE, DEPCNT, SOUNDG, LIGHTS, panpho, the two
    annotation classes with the attributes their portrayal reads (annota:
    OBJNAM, dspcnt and the icon kind subcat; annote: OBJNAM, atedsp), and
    the system's other lower-case classes with uniqid, atrb1, atrb2); c_mast
    stays empty.
  - Every other (upper-case) class: uniqid; then the class's catalogue
    attributes, Attribute_A then Attribute_B in catalogue order, that exist
    in the attribute table and are not listed yet; then INFORM when not
    already listed; then sourid, atrb1, atrb2. At most 64 codes.
  - Value names: the catalogue's expected-input meanings of each E and L
    attribute, matched by acronym, with the first letter capitalised and a
    few misspellings of the catalogue corrected (CORRECTIONS below). Text
    indexes are assigned from 3 in attribute-code order: each E or L
    attribute with catalogue values takes as many indexes as its largest
    value, value v at first index + v - 1. An E or L attribute without
    catalogue values gets first index 0, i.e. no value names (the look-ups
    then answer none rather than another attribute's names). The built-in
    text table reserves indexes up to 2834 for value names; the script
    reports how many of them the catalogue fills.
  - Class short names: the catalogue's ObjectClass column, matched by
    acronym, at 2835 + 2 * class code. Class definitions have no source in
    these files and stay empty.
  - Texts the library gives itself (indexes 0..2, class 0, ACHARE's
    "Anchorage area", the system classes 200..220) are kept in
    ch2_objcode_tables.cpp and win over anything written here.

Run: python3 tools/gen_s57_tables.py [CATALOGUE_DIR]
The output is committed; the build never runs this script.
"""

import csv
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CLASSES = os.path.join(ROOT, "tools", "data", "ch2_object_classes.tsv")
ATTRIBUTES = os.path.join(ROOT, "tools", "data", "ch2_attributes.tsv")
OUT = os.path.join(ROOT, "engine", "chartlib", "reader", "ch2_objcode_generated.cpp")

CLASS_ROWS = 256
ATTRIBUTE_ROWS = 270
LIST_SIZE = 64
FIRST_VALUE_TEXT = 3
LAST_VALUE_TEXT = 2834          # the last index the text table keeps for value names
FIRST_CLASS_TEXT = 2835         # class c < 200: short name at 2835 + 2c
LAST_CATALOGUE_CLASS = 199
MAX_ENUM_VALUE = 253

# Misspelt meanings in the catalogue's expected-input file, by (acronym, value).
CORRECTIONS = {
    ("BCNSHP", 2): "withy",
    ("VERDAT", 28): "higher high water large tide",
}


def read_tsv(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            rows.append(line.split("\t"))
    return rows


def read_csv(path):
    # The catalogue escapes quotes inside quoted fields with a backslash.
    with open(path, encoding="latin-1", newline="") as f:
        return list(csv.DictReader(f, escapechar="\\"))


def capitalise(text):
    for i, ch in enumerate(text):
        if ch.isalpha():
            return text[:i] + ch.upper() + text[i + 1:]
    return text


def c_string(text):
    out = []
    for ch in text:
        if ch in "\\\"":
            out.append("\\" + ch)
        elif 32 <= ord(ch) < 127:
            out.append(ch)
        else:
            # Built-in texts are 8-bit Latin-1 (the 16-bit readers widen them
            # byte by byte), written as octal escapes to keep the source ASCII.
            out.extend("\\%03o" % b for b in ch.encode("latin-1"))
    return '"' + "".join(out) + '"'


def main():
    catalogue = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/gdal"

    # ---- this system's attribute table
    attributes = {}   # code -> [acronym, storage, unit, source, divisor]
    by_acronym = {}
    for code, acronym, storage, unit, source, divisor in read_tsv(ATTRIBUTES):
        attributes[int(code)] = [acronym, storage, int(unit), int(source), divisor]
        by_acronym.setdefault(acronym, int(code))

    # ---- catalogue
    cat_attr = {row["Code"]: row["Acronym"] for row in read_csv(os.path.join(catalogue, "s57attributes.csv"))}
    values = {}  # acronym -> {value: meaning}
    for row in read_csv(os.path.join(catalogue, "s57expectedinput.csv")):
        acronym = cat_attr.get(row["Code"], "")
        meaning = (row["Meaning"] or "").strip()
        value = int(row["ID"])
        meaning = CORRECTIONS.get((acronym, value), meaning)
        if acronym and meaning and 1 <= value <= MAX_ENUM_VALUE:
            values.setdefault(acronym, {})[value] = capitalise(meaning)
    cat_classes = {}
    for row in read_csv(os.path.join(catalogue, "s57objectclasses.csv")):
        acronym = row["Acronym"]
        if acronym and acronym.upper() == acronym and acronym not in cat_classes:
            cat_classes[acronym] = row

    # ---- first text indexes of the value names
    texts = {}  # index -> text
    next_index = FIRST_VALUE_TEXT
    el_total = el_named = 0
    for code in sorted(attributes):
        row = attributes[code]
        if row[1] not in "EL":
            continue
        el_total += 1
        names = values.get(row[0])
        if not names:
            row[4] = "0"
            continue
        el_named += 1
        row[4] = str(next_index)
        for value, name in names.items():
            texts[next_index + value - 1] = name
        next_index += max(names)
    last_value_index = next_index - 1
    if last_value_index > LAST_VALUE_TEXT:
        sys.exit("value names need indexes up to %d, beyond %d" % (last_value_index, LAST_VALUE_TEXT))

    # ---- class rows
    classes = {}  # row -> (acronym, code, layer, [attribute codes])
    missing_classes = []
    for row, acronym, code, layer, spec in read_tsv(CLASSES):
        if spec == "-":
            codes = []
        elif spec != "catalogue":
            codes = [by_acronym[a] for a in spec.split(",")]
        else:
            codes = [by_acronym["uniqid"]]
            source = cat_classes.get(acronym)
            if source is None:
                missing_classes.append(acronym)
            else:
                for field in ("Attribute_A", "Attribute_B"):
                    for a in (source[field] or "").split(";"):
                        if a in by_acronym and by_acronym[a] not in codes:
                            codes.append(by_acronym[a])
            for a in ("INFORM", "sourid", "atrb1", "atrb2"):
                if by_acronym[a] not in codes:
                    codes.append(by_acronym[a])
        if len(codes) > LIST_SIZE:
            sys.exit("%s lists %d attributes, more than %d" % (acronym, len(codes), LIST_SIZE))
        classes[int(row)] = (acronym, int(code), int(layer), codes)
        cls = int(code)
        if acronym.upper() == acronym and cls <= LAST_CATALOGUE_CLASS and acronym in cat_classes:
            name = (cat_classes[acronym]["ObjectClass"] or "").strip()
            if name:
                texts[FIRST_CLASS_TEXT + 2 * cls] = name

    # ---- write
    out = []
    w = out.append
    w("// Generated by tools/gen_s57_tables.py from tools/data/ch2_object_classes.tsv,")
    w("// tools/data/ch2_attributes.tsv and the S-57 object catalogue. Do not edit;")
    w("// change the inputs and run the script again.")
    w("")
    w('#include "engine/chartlib/reader/ch2_objcode_generated.h"')
    w('#include "engine/chartlib/reader/ch2_object_codes.h"')
    w("")
    w("// clang-format off")
    w("const S57CodeTranslation_tag sglS57CodeTranslationTable[kS57ClassRows] = {")
    for r in range(CLASS_ROWS):
        if r not in classes:
            w("    {},  // %d" % r)
            continue
        acronym, code, layer, codes = classes[r]
        names = ", ".join(attributes[c][0] for c in codes)
        w('    {"%s", {}, %d, %d, {%s}},  // %d %s' % (acronym, code, layer, ", ".join(map(str, codes)), r, names))
    w("};")
    w("")
    w("const AttributeEncoding_tag sglAttributeEncodingTable[kAttributeRows] = {")
    w('    {"      ", 0, 0, 0, 0},')
    for code in range(1, ATTRIBUTE_ROWS):
        acronym, storage, unit, source, divisor = attributes[code]
        w("    {\"%s\", '%s', %d, %d, %s},  // %d" % (acronym.ljust(6), storage, unit, source, divisor, code))
    w("};")
    w("")
    w("const CatalogueText_tag kCatalogueTexts[] = {")
    for index in sorted(texts):
        w("    {%d, %s}," % (index, c_string(texts[index])))
    w("};")
    w("const int kCatalogueTextCount = static_cast<int>(sizeof(kCatalogueTexts) / sizeof(kCatalogueTexts[0]));")
    w("// clang-format on")
    with open(OUT, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")

    # ---- coverage
    list_codes = sum(len(c[3]) for c in classes.values())
    longest = max(len(c[3]) for c in classes.values())
    value_names = sum(1 for i in texts if i <= LAST_VALUE_TEXT)
    class_names = sum(1 for i in texts if i >= FIRST_CLASS_TEXT)
    print("attribute lists: %d codes in %d rows (longest %d)" % (list_codes, len(classes), longest))
    print("classes without a catalogue row: %s" % (", ".join(missing_classes) or "none"))
    print("E/L attributes: %d, with catalogue value names: %d" % (el_total, el_named))
    print("value names: %d texts, indexes %d..%d of %d..%d" %
          (value_names, FIRST_VALUE_TEXT, last_value_index, FIRST_VALUE_TEXT, LAST_VALUE_TEXT))
    print("class short names from the catalogue: %d" % class_names)
    print("wrote %s" % os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
