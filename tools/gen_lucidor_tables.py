#!/usr/bin/env python3
"""Writes engine/portrayal/lcr_tables_generated.cpp, the code tables and the
system texts of the chart-object explanations.

Inputs:
  tools/data/ch2_attributes.tsv      this system's attribute rows (code,
      acronym, storage type, unit, unit source, divisor), so that attribute
      codes are the chart library's
  tools/data/ch2_object_classes.tsv  this system's class rows (code, layer)
  the public S-57 object catalogue in CATALOGUE_DIR (first argument, default
      /usr/share/gdal): s57objectclasses.csv (class names) and
      s57attributes.csv with s57expectedinput.csv (value names). They are
      Latin-1 text; the texts written are UTF-8.

Output (all constant data):
  lcr_engSystemTextResourcesTable  2715 rows: 0 empty, 1-3 the error,
      "not available" and "unknown" texts, from 4 the value names (each text
      once), from 1201 the class names (1201 + code for 0..159, 1361.. for the
      system's own classes, 1375 "Unknown code" for 221), and the further
      texts the explanations name (1407, 2569, 2575)
  lcr_itaSystemTextResourcesTable, lcr_spaSystemTextResourcesTable  the same
      rows with the Italian and Spanish texts of TRANSLATED; every other row
      reads the English text
  lcr_SystemTextResourcesLL  3198 text numbers, each a row of the tables
      above: 0-2 the three fixed texts, then one run per enumerated or list
      attribute in code order (value v of an attribute at first + v - 1; 0
      where the catalogue has no name for v), then pairs at 2834 + 2c
      (classes 0..159) and 2754 + 2c (classes 200..221): the class name row
      and 0
  lcr_sglAttributeEncodingTable  270 records (code, acronym, storage type,
      unit, unit source, first text number or number scale, value count)
  lcr_LayerCodeTable  the point layer of classes 0..217 (255 for none)

Positions other parts of the system rely on are pinned (PINNED_RUNS, the
class rows, FURTHER_TEXTS) and checked; the script stops when a run would
overlap a pinned one or a table overflows.

Run: python3 tools/gen_lucidor_tables.py [CATALOGUE_DIR]
The output is committed; the build never runs this script.
"""

import csv
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ATTRIBUTES = os.path.join(ROOT, "tools", "data", "ch2_attributes.tsv")
CLASSES = os.path.join(ROOT, "tools", "data", "ch2_object_classes.tsv")
OUT = os.path.join(ROOT, "engine", "portrayal", "lcr_tables_generated.cpp")

SYSTEM_ROWS = 2715
TEXT_NUMBERS = 3198
ATTRIBUTE_ROWS = 270
FIRST_VALUE_ROW = 4
FIRST_CLASS_ROW = 1201       # class c of 0..159 at 1201 + c
FIRST_OWN_CLASS_ROW = 1361   # the system's own classes from 200
UNKNOWN_CLASS = 221
UNKNOWN_CLASS_ROW = 1375
FIRST_RUN = 3                # text numbers 0..2 are the fixed texts
LAST_RUN_NUMBER = 2833       # class pairs start at 2834
MAX_ENUM_VALUE = 253
LAYER_CODES = 218            # classes 0..217

# Text numbers of value 1 that readers of the tables rely on.
PINNED_RUNS = {"CATCAM": 195, "COLOUR": 953, "LITCHR": 1290, "TOPSHP": 1876}

FIXED_TEXTS = {1: "ERROR TEXT (ENGLISH)", 2: "Data not available", 3: "Unknown"}
FURTHER_TEXTS = {1407: "Rocks", 2569: "Mountain Peak", 2575: "Route"}

# Rows of the Italian and Spanish tables that have their own wording.
TRANSLATED = {
    "ita": {1: "ERRORE NEL TESTO (ITALIANO)", 2: "Nessun dato disponibile", 3: "Sconosciuto",
            1407: "Scogli"},
    "spa": {1: "ERROR TEXTO (ESPAÑOL)", 2: "Datos no disponibles", 3: "Desconocido",
            1407: "Rocas"},
}

# Names of the system's own classes (no catalogue row), and of class 0.
OWN_CLASS_NAMES = {
    0: "Invalid feature",
    200: "Addresses",
    201: "Annotation",
    202: "Buildings",
    203: "Master-Slave Relation",
    204: "Traffic area",
    205: "Generic navaid",
    206: "Manoeuvre",
    207: "Line",
    208: "Road",
    209: "Settlement",
    210: "Line",
    211: "Traffic Terminal",
    212: "Suitable Navigational Purpose",
    213: "Point of Interest - Wreck",
    214: "Point of Interest",
    215: "Panoramic Photo",
    216: "Route Marker",
    217: "Valley Bottom",
    218: "Fishing or diving hot spot",
    219: "Precalculated Route",
    220: "Text annotation",
    221: "Unknown code",
}

# Misspelt meanings in the catalogue's expected-input file, by (acronym, value).
CORRECTIONS = {
    ("BCNSHP", 2): "withy",
    ("VERDAT", 28): "higher high water large tide",
}

# The navigation-purpose class is a meta object: its point layer is the meta
# layer 76 (its areas, on 78, are searched on their own).
LAYER_OVERRIDES = {"m_nvpr": 76}


def read_tsv(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                rows.append(line.split("\t"))
    return rows


def read_csv(path):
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
            out.extend("\\%03o" % b for b in ch.encode("utf-8"))
    return '"' + "".join(out) + '"'


def main():
    catalogue = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/gdal"

    attributes = {}
    for code, acronym, storage, unit, source, divisor in read_tsv(ATTRIBUTES):
        attributes[int(code)] = (acronym, storage, int(unit), int(source), divisor)

    cat_attr = {r["Code"]: r["Acronym"] for r in read_csv(os.path.join(catalogue, "s57attributes.csv"))}
    values = {}
    for r in read_csv(os.path.join(catalogue, "s57expectedinput.csv")):
        acronym = cat_attr.get(r["Code"], "")
        meaning = (r["Meaning"] or "").strip()
        value = int(r["ID"])
        meaning = CORRECTIONS.get((acronym, value), meaning)
        if acronym and meaning and 1 <= value <= MAX_ENUM_VALUE:
            values.setdefault(acronym, {})[value] = capitalise(meaning)
    class_names = {}
    for r in read_csv(os.path.join(catalogue, "s57objectclasses.csv")):
        acronym = r["Acronym"]
        if acronym and acronym.upper() == acronym and acronym not in class_names:
            class_names[acronym] = (r["ObjectClass"] or "").strip()

    rows = [""] * SYSTEM_ROWS
    for row, text in FIXED_TEXTS.items():
        rows[row] = text
    row_of = {}
    next_row = FIRST_VALUE_ROW

    def value_row(text):
        nonlocal next_row
        if text not in row_of:
            if next_row >= FIRST_CLASS_ROW:
                sys.exit("value names need more than %d rows" % (FIRST_CLASS_ROW - FIRST_VALUE_ROW))
            row_of[text] = next_row
            rows[next_row] = text
            next_row += 1
        return row_of[text]

    ll = [0] * TEXT_NUMBERS
    for i in range(FIRST_RUN):
        ll[i] = i + 1
    records = {}
    number = FIRST_RUN
    for code in sorted(attributes):
        acronym, storage, unit, source, divisor = attributes[code]
        if storage not in "EL":
            scale = int(divisor) if divisor not in ("-", "") else 0
            records[code] = (acronym, storage, unit, source, scale, 0)
            continue
        names = values.get(acronym, {})
        if acronym in PINNED_RUNS:
            if number > PINNED_RUNS[acronym]:
                sys.exit("%s: runs before it end at %d, after its pinned start %d"
                         % (acronym, number, PINNED_RUNS[acronym]))
            number = PINNED_RUNS[acronym]
        if not names:
            records[code] = (acronym, storage, unit, source, 0, 0)
            continue
        count = max(names)
        first = number
        for v in range(1, count + 1):
            if v in names:
                ll[first + v - 1] = value_row(names[v])
        number += count
        if number - 1 > LAST_RUN_NUMBER:
            sys.exit("value runs end at %d, beyond %d" % (number - 1, LAST_RUN_NUMBER))
        records[code] = (acronym, storage, unit, source, first, count)
    for acronym, first in PINNED_RUNS.items():
        code = next(c for c, a in attributes.items() if a[0] == acronym)
        if records[code][4] != first:
            sys.exit("%s starts at %d, not %d" % (acronym, records[code][4], first))
    value_rows = next_row - FIRST_VALUE_ROW
    runs_end = number

    # ---- classes and layers
    layers = [255] * LAYER_CODES
    class_acronyms = {}
    for _row, acronym, code, layer, _spec in read_tsv(CLASSES):
        code = int(code)
        class_acronyms[code] = acronym
        if 0 < code < LAYER_CODES:
            layers[code] = LAYER_OVERRIDES.get(acronym, int(layer))

    def class_row(code):
        if code < 200:
            return FIRST_CLASS_ROW + code
        if code == UNKNOWN_CLASS:
            return UNKNOWN_CLASS_ROW
        if code < 214:
            return FIRST_OWN_CLASS_ROW + code - 200
        return UNKNOWN_CLASS_ROW + 1 + code - 214

    for code in list(range(0, 160)) + list(range(200, 222)):
        name = OWN_CLASS_NAMES.get(code)
        if name is None:
            acronym = class_acronyms.get(code, "")
            name = class_names.get(acronym) or acronym
        rows[class_row(code)] = name
        ll[(2834 if code < 200 else 2754) + 2 * code] = class_row(code)
    for row, text in FURTHER_TEXTS.items():
        if rows[row]:
            sys.exit("row %d is taken" % row)
        rows[row] = text

    # ---- write
    out = []
    w = out.append
    w("// Generated by tools/gen_lucidor_tables.py from tools/data/ch2_attributes.tsv,")
    w("// tools/data/ch2_object_classes.tsv and the S-57 object catalogue. Do not")
    w("// edit; change the inputs and run the script again.")
    w("")
    w('#include "engine/portrayal/lucidor_tables.h"')
    w("")
    w("namespace Orvane {")
    w("")
    w("// clang-format off")
    for lang in ("eng", "ita", "spa"):
        own = TRANSLATED.get(lang, {})
        w("const char* const lcr_%sSystemTextResourcesTable[kLucidorSystemTextRows] = {" % lang)
        for i, text in enumerate(rows):
            w("    %s,  // %d" % (c_string(own.get(i, text)), i))
        w("};")
        w("")
    w("const int32_t lcr_SystemTextResourcesLL[kLucidorTextNumberCount] = {")
    for i in range(0, TEXT_NUMBERS, 10):
        w("    %s,  // %d" % (", ".join(str(n) for n in ll[i:i + 10]), i))
    w("};")
    w("")
    w("const LcrAttributeEncoding lcr_sglAttributeEncodingTable[kLucidorAttributeCodes] = {")
    w("    {0, \"      \", 0, 0, 0, 0, 0},  // 0")
    for code in range(1, ATTRIBUTE_ROWS):
        acronym, storage, unit, source, first, count = records[code]
        w("    {%d, \"%s\", '%s', %d, %d, %d, %d},  // %d"
          % (code, acronym, storage, unit, source, first, count, code))
    w("};")
    w("")
    w("const int32_t lcr_LayerCodeTable[kLucidorLayerCodes] = {")
    for i in range(0, LAYER_CODES, 10):
        w("    %s,  // %d" % (", ".join(str(n) for n in layers[i:i + 10]), i))
    w("};")
    w("// clang-format on")
    w("")
    w("}  // namespace Orvane")
    with open(OUT, "w", encoding="ascii") as f:
        f.write("\n".join(out) + "\n")

    print("value names: %d rows of %d; runs end at text number %d of %d"
          % (value_rows, FIRST_CLASS_ROW - FIRST_VALUE_ROW, runs_end - 1, LAST_RUN_NUMBER))
    print("wrote %s" % os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main()
