// The built-in layer names, layer drawing order and English texts. The object
// class and attribute tables, and the texts taken from the object catalogue
// (value names of E and L attributes, class short names), are generated into
// ch2_objcode_generated.cpp by tools/gen_s57_tables.py; the texts the library
// gives itself are laid over them here. Class definitions and the value names
// of the system's own attributes have no source yet and stay empty.

#include <array>
#include <cstddef>

#include "engine/chartlib/reader/ch2_objcode_generated.h"
#include "engine/chartlib/reader/ch2_object_codes.h"

// clang-format off
const char* const sglS57LayerTable[kLayerCodes] = {
    "ILLEGAL Point", "ILLEGAL Line", "ILLEGAL Area", "ILLEGAL Other",  // 0
    "", "", "Address Area", "",  // 4
    "", "Admin Area", "Admin Area", "",  // 8
    "Anchorage Area", "Anchorage Area", "Anchorage Area", "",  // 12
    "Annotation", "", "", "",  // 16
    "Buildings", "", "Buildings", "",  // 20
    "", "Cables", "Cables", "",  // 24
    "Control Point", "", "", "",  // 28
    "Cultural Feature", "Cultural Feature", "Cultural Feature", "",  // 32
    "", "Depth", "Depth", "",  // 36
    "", "", "ENCtrf", "",  // 40
    "", "Ferry Way", "Ferry Way", "",  // 44
    "Fish Area", "Fish Area", "Fish Area", "",  // 48
    "", "", "", "Group",  // 52
    "", "", "Lake", "",  // 56
    "Land", "Land", "Land", "",  // 60
    "Landmark", "Landmark", "Landmark", "",  // 64
    "Magnetic Anomalies", "Magnetic Anomalies", "Magnetic Anomalies", "",  // 68
    "", "", "", "Manoeuvre",  // 72
    "", "", "Metadata", "",  // 76
    "Military areas", "", "Military areas", "",  // 80
    "Nature of seabed", "Nature of seabed", "Nature of seabed", "",  // 84
    "Navaids", "Navaids", "Navaids", "",  // 88
    "Obstruction", "Obstruction", "Obstruction", "",  // 92
    "Offshore struct.", "Offshore struct.", "Offshore struct.", "",  // 96
    "Pipeline", "Pipeline", "Pipeline", "",  // 100
    "Port", "Port", "Port", "",  // 104
    "", "Railway", "", "",  // 108
    "Relief", "Relief", "", "",  // 112
    "", "Restricted Area", "Restricted Area", "",  // 116
    "", "Road", "", "",  // 120
    "Rocks", "", "", "",  // 124
    "Services", "", "Services", "",  // 128
    "Settlement", "", "", "",  // 132
    "Shore line construction", "Shore line construction", "Shore line construction", "",  // 136
    "Spot Sounding", "", "", "",  // 140
    "Tides and Current", "Tides and Current", "Tides and Current", "",  // 144
    "Track Routes", "Track Routes", "Track Routes", "",  // 148
    "Transportation", "", "", "",  // 152
    "", "", "Unsurveyed Areas", "",  // 156
    "Various", "Various", "Various", "",  // 160
    "Vegetation", "Vegetation", "Vegetation", "",  // 164
    "Waste Area", "", "Waste Area", "",  // 168
    "Water Lines", "Water Lines", "Water Lines", "",  // 172
    "Wrecks", "", "Wrecks", "",  // 176
    "", "", "Swept Area", "",  // 180
    "", "", "", "",  // 184
    "", "", "", "",  // 188
    "", "", "", "",  // 192
    "", "", "", "",  // 196
    "", "", "", "",  // 200
    "", "", "", "",  // 204
    "", "", "", "",  // 208
    "", "", "", "",  // 212
    "", "", "", "",  // 216
    "", "", "", "",  // 220
    "", "", "", "",  // 224
    "", "", "", "",  // 228
    "", "", "", "",  // 232
    "", "", "", "",  // 236
    "", "", "", "",  // 240
    "", "", "", "",  // 244
    "", "", "", "",  // 248
    "", "", "", "",  // 252
};

// The position in this list is the drawing order and the byte is the layer code. GetLayerOrderS57
// reads it by position and answers 0 outside it. The list has to fill kLayerOrderSize, because the
// language sets missing elements to 0 without an error.
const uint8_t ucglS57LayerOrder[kLayerOrderSize] = {
    55, 75, 78, 62, 38, 158, 182, 10, 106, 86, 66, 162, 46, 118, 170, 14, 50,
    94, 98, 102, 82, 70, 166, 174, 58, 146, 150, 178, 130, 138, 34, 6, 42, 26,
    186, 201, 169, 197, 61, 37, 157, 181, 173, 9, 49, 45, 85, 65, 69, 165, 161,
    93, 97, 145, 121, 109, 113, 89, 117, 105, 149, 13, 25, 101, 137, 33, 185, 56,
    116, 120, 196, 192, 60, 48, 28, 164, 68, 84, 92, 112, 124, 168, 176, 160, 144,
    148, 96, 12, 20, 100, 132, 140, 64, 104, 128, 172, 32, 136, 88, 16, 184, 188,
};
// clang-format on

namespace {

// Each class owns two neighbouring texts, the short name and then the detailed description. Class
// 0 has 2835 and 2836, class 1 has 2837 and 2838.
constexpr int kFirstClassText = 2835;        // class c < 200: 2835 + 2c, 2836 + 2c
// The lower base closes the gap in the class numbers: class 159 ends at 3154 and class 200 starts
// at 2755 + 400 = 3155.
constexpr int kFirstSystemClassText = 2755;  // class c >= 200: 2755 + 2c, 2756 + 2c

// Classes 160 to 199 must not be passed, because their results fall on or beyond the slots of the
// system classes: 160 gives 3155, the slot of class 200. The same formula stands in ClassTextIndex
// of ch2_object_codes.cpp, and the two have to change together.
constexpr int ClassShortIndex(int cls) {
    return (cls < 200 ? kFirstClassText : kFirstSystemClassText) + 2 * cls;
}

// Short names of the system's own classes 200..219.
constexpr const char* kSystemClassNames[20] = {
    "Addresses",
    "Annotation",
    "Buildings",
    "Master-Slave Relation",
    "Traffic area (Orvane code)",
    "Generic navaid (Orvane specific) ",
    "Manoeuvre",
    "Line",
    "Road",
    "Settlement",
    "Line",
    "Traffic Terminal (Orvane specific)",
    "Suitable Navigational Purpose (Orvane specific)",
    "Point of Interest - Wreck (Orvane specific)",
    "Point of Interest",
    "Panoramic Photo",
    "Route Marker",
    "Valley Bottom",
    "Fishing or diving hot spot",
    "Precalculated Route",
};

using SystemTexts = std::array<const char*, kSystemTextCount>;

// Lays the texts down in three passes, each winning over the one before: empty strings, catalogue
// texts, the library's own. The order matters, since swapping the last two would let the catalogue
// replace the names set here.
SystemTexts MakeSystemTexts() {
    SystemTexts t{};
    // Value initialisation leaves null pointers, so every slot gets an empty string and a lookup
    // of an unfilled index returns "" rather than null.
    for (auto& text : t) {
        text = "";
    }
    for (int i = 0; i < kCatalogueTextCount; ++i) {
        const CatalogueText_tag& entry = kCatalogueTexts[i];
        // The generated indexes are checked before use, and an entry outside the table is skipped
        // instead of written past its end.
        if (entry.index >= 0 && entry.index < kSystemTextCount) {
            t[static_cast<std::size_t>(entry.index)] = entry.text;
        }
    }
    // The library's own texts win over the catalogue's.
    t[kSystemTextError] = "ERROR TEXT (ENGLISH)";
    t[kSystemTextNotAvailable] = "Data not available";
    t[kSystemTextUnknown] = "Unknown";
    t[3] = "Stake, pole, perch, post";  // BCNSHP value 1
    t[ClassShortIndex(0)] = "Invalid feature";
    t[ClassShortIndex(0) + 1] = "A feature with no information";
    t[ClassShortIndex(1)] = "Anchorage area";
    // Only the short names are set. The detailed slot behind each one keeps the catalogue text, or
    // "" where there is none.
    for (int cls = 200; cls < 220; ++cls) {
        t[ClassShortIndex(cls)] = kSystemClassNames[cls - 200];
    }
    // Class 220 stands in for class codes without texts of their own: ClassTextIndex sends them
    // here, to 2755 + 440 = 3195 and 3196.
    t[ClassShortIndex(220)] = "Unknown code";
    t[ClassShortIndex(220) + 1] = "UNKNOWN S57 CODE";
    return t;
}

// Ties the index formula to the table size. Adding a class or moving a base without adjusting
// kSystemTextCount stops the build instead of writing outside the array.
static_assert(ClassShortIndex(220) + 1 == kSystemTextCount - 1,
              "class 220 holds the last two texts");

}  // namespace

// Does not return null: an index outside the table gives an empty string. The caller must not free
// the result.
const char* ch2_GetResourceTextSystem(int index) {
    if (index < 0 || index >= kSystemTextCount) {
        return "";
    }
    // Built once, on first use (thread-safe static initialisation).
    static const SystemTexts texts = MakeSystemTexts();
    // The array is static, so the pointers handed out do not depend on a later call.
    return texts[static_cast<std::size_t>(index)];
}
