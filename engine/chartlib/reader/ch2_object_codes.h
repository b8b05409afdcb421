#pragma once
// The built-in tables that give meaning to the numbers stored in chart files:
// object classes (class code, acronym, layer, attribute list), attributes
// (acronym, storage type, unit, divisor), layer names and the layer drawing
// order, and the built-in English texts. The tables are constant; nothing
// here locks or reads a file.
//
// A feature's class byte indexes the class table; the position of an
// attribute in its class's list is the position used by the layer's presence
// masks and by the feature's attribute block.

#include <cstdint>

inline constexpr int kS57ClassRows = 256;
inline constexpr int kS57AttributeListSize = 64;
inline constexpr int kAttributeRows = 270;  // attribute codes 0..269
inline constexpr int kLayerCodes = 256;
inline constexpr int kLayerOrderSize = 102;
inline constexpr int kSystemTextCount = 3197;

// Attribute codes the library itself relies on.
inline constexpr int kAttrUniqueId = 191;        // "uniqid"
inline constexpr int kAttrDisplayControl = 164;  // "dspcnt"
inline constexpr int kAttrAnnoteDisplay = 269;   // "atedsp"

// Built-in English text indexes.
inline constexpr int kSystemTextError = 0;
inline constexpr int kSystemTextNotAvailable = 1;
inline constexpr int kSystemTextUnknown = 2;

// One row of the object class table. `code` 0 marks an undefined row.
struct S57CodeTranslation_tag {
    char acronym[7];  // 6 characters and a zero
    uint8_t unused[4];
    uint8_t code;
    uint8_t layer;                               // layer id of the class's point variant
    uint16_t attributes[kS57AttributeListSize];  // ended by 0 when shorter
};

// One row of the attribute table. For storage types E and L `divisor` holds
// the built-in text index of value 1 (0: no value names).
struct AttributeEncoding_tag {
    char acronym[7];  // 6 characters and a zero
    char storage;     // storage type letter, 0 for none
    uint8_t unit;     // default unit code (2 metres, 5 angles, 10 periods, ...)
    uint8_t unitSource;
    int16_t divisor;
};

extern const S57CodeTranslation_tag sglS57CodeTranslationTable[kS57ClassRows];
extern const AttributeEncoding_tag sglAttributeEncodingTable[kAttributeRows];
// Layer names by layer code (layer id + layer type); "" where none.
extern const char* const sglS57LayerTable[kLayerCodes];
// Layer codes in drawing order, first drawn first.
extern const uint8_t ucglS57LayerOrder[kLayerOrderSize];

// ---- object classes

// Class code of the first defined row whose acronym equals the first 6
// characters of `acronym` (letter case ignored), else 0.
int GetS57CodeNumberFromText(const char* acronym);
// (layer number + layerType) & 0xFF of the same row, else 0.
int GetS57CodeLayerNumberFromText(const char* acronym, int layerType);
// 1 with both set, or 0 with both 0.
int GetS57CodeAndLayerFromText(const char* acronym, unsigned char* code, unsigned char* layer);
// Layer number of row `code` (0 outside 0..255).
int ch2_GetS57CodeLayerNumberFromNumber(int code);
// Acronym of row `code` ("" for an undefined row, null outside 0..255).
const char* ch2_GetS57CodeTextPointer(int code);
// English short name and definition of a class. Classes 0..159 and 200..220
// have their own texts; any other code answers those of class 220 ("Unknown
// code", "UNKNOWN S57 CODE").
const char* ch2_GetS57CodeTextShortDescription(int code);
const char* ch2_GetS57CodeTextDetailedDescription(int code);
// 1 when `attribute` is in the class's list (at most 64 positions, stopping
// at 0), else 0.
int IsAttributeValidForS57Code(int code, int attribute);
// Position 0..63 of `attribute` in the class's list, or -1.
int ch2_PositionOfAttributeInList(int code, int attribute);
// Attribute code at `position` of the class's list; 0 for positions outside
// 0..63 and for codes outside 0..255.
int ch2_AttributeAtPositionForS57(int code, int position);

// ---- layer codes (ch2_GetLayerTypeFromLayerCode and ch2_GetLayerIDFromLayerCode
// are in ch2_layer.h)

// Name of a layer code, possibly ""; null outside 0..255.
const char* ch2_GetLayerTextDescription(int code);
// Layer id whose name equals `name` (letter case ignored): for ids 0, 4, ..,
// 252 the point code's name is compared; when that name is empty, also the
// names of id + 1, id + 2 and id + 3. -1 when none matches.
int ch2_GetLayerCodeFromString(const char* name);
// Layer code at a position of the drawing order, 0 outside 0..101.
int GetLayerOrderS57(int position);

// ---- attributes

// First attribute code 0..269 whose acronym equals the first 6 characters of
// `acronym` (letter case ignored), else 0.
int GetAttributeCodeNumberFromText(const char* acronym);
// The acronym; null for codes outside 0..269. Both return the same.
const char* ch2_GetAttributeCodeTextPointer(int code);
const char* ch2_GetAttributeTextDescription(int code);
// Storage type letter, 0 outside 0..269.
char ch2_GetAttributeStorageType(int code);
int ch2_GetAttributeDefaultUnits(int code);
int GetAttributeWhereUnitsComeFrom(int code);
// 0 with the divisor and the unit (unit code in the low byte, unit source in
// the high byte), or -1 outside 0..269 (outputs untouched).
int ch2_GetAttributeDetailsFromAttributeCode(int code, int* divisor, short* unit);
// English name of value 1..253 of an E or L attribute that has value names;
// "Data not available" for 254, "Unknown" for 255; null for 0 and for other
// attributes.
const char* ch2_GetAttributeEnumText(int code, int value);
// Built-in text index of the same: first index + value - 1 for 1..253, 1 for
// 254, 2 for 255, 0 for 0 and for other attributes.
int ch2_GetAttributeEnumTextCode(int code, int value);

// Built-in English text at `index`; "" for an index outside the table.
const char* ch2_GetResourceTextSystem(int index);
