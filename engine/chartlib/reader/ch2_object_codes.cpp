/*
 * Translates between numbers, acronyms, layer names and display texts for object classes, layers
 * and attributes. Numeric codes pass through a range check that yields a table row or null, and
 * each public function turns null into its own "not found" value: 0, -1 or a null pointer. Display
 * texts take two steps, first an index into the built-in text table and then
 * ch2_GetResourceTextSystem. Nothing here keeps state between calls, so the functions can be
 * called in any order.
 */
#include "engine/chartlib/reader/ch2_object_codes.h"

#include "engine/chartlib/util/ut_string.h"

namespace {

constexpr int kAcronymLength = 6;
constexpr int kLastEnumValue = 253;
constexpr int kValueNotAvailable = 254;
constexpr int kValueUnknown = 255;
constexpr int kUnknownClass = 220;

const S57CodeTranslation_tag* ClassRow(int code) {
    if (code < 0 || code >= kS57ClassRows) {
        return nullptr;
    }
    return &sglS57CodeTranslationTable[code];
}

const AttributeEncoding_tag* AttributeRow(int code) {
    if (code < 0 || code >= kAttributeRows) {
        return nullptr;
    }
    return &sglAttributeEncodingTable[code];
}

// First defined class row whose acronym matches, or null.
const S57CodeTranslation_tag* FindClass(const char* acronym) {
    if (acronym == nullptr) {
        return nullptr;
    }
    for (const S57CodeTranslation_tag& row : sglS57CodeTranslationTable) {
        // A row with code 0 is an undefined class and is passed over, so its acronym field cannot
        // produce a match.
        if (row.code != 0 && ut_strnicmp(acronym, row.acronym, kAcronymLength) == 0) {
            return &row;
        }
    }
    return nullptr;
}

// For storage types E and L the divisor field is not a divisor but the index of the attribute's
// first value name. Zero or less means it has no names.
bool HasValueNames(const AttributeEncoding_tag* row) {
    return row != nullptr && (row->storage == 'E' || row->storage == 'L') && row->divisor > 0;
}

bool HasOwnClassTexts(int code) {
    return (code >= 0 && code <= 159) || (code >= 200 && code <= kUnknownClass);
}

// Codes without texts are sent to class 220 before the formula runs. Without that step class 160
// would give 2835 + 320 = 3155, which is the name of class 200.
int ClassTextIndex(int code) {
    if (!HasOwnClassTexts(code)) {
        code = kUnknownClass;
    }
    return code < 200 ? 2835 + 2 * code : 2755 + 2 * code;
}

bool NameEquals(const char* a, const char* b) { return ut_stricmp(a, b) == 0; }

}  // namespace

// ---------------------------------------------------------------- classes

int GetS57CodeNumberFromText(const char* acronym) {
    const S57CodeTranslation_tag* row = FindClass(acronym);
    return row != nullptr ? row->code : 0;
}

int GetS57CodeLayerNumberFromText(const char* acronym, int layerType) {
    const S57CodeTranslation_tag* row = FindClass(acronym);
    // The table holds the layer code for type 0 and the type is added to it: 36 with type 2 (area)
    // gives 38. An unknown acronym gives 0 whatever the type.
    return row != nullptr ? (row->layer + layerType) & 0xFF : 0;
}

int GetS57CodeAndLayerFromText(const char* acronym, unsigned char* code, unsigned char* layer) {
    const S57CodeTranslation_tag* row = FindClass(acronym);
    *code = row != nullptr ? row->code : 0;
    *layer = row != nullptr ? row->layer : 0;
    return row != nullptr ? 1 : 0;
}

int ch2_GetS57CodeLayerNumberFromNumber(int code) {
    const S57CodeTranslation_tag* row = ClassRow(code);
    return row != nullptr ? row->layer : 0;
}

const char* ch2_GetS57CodeTextPointer(int code) {
    const S57CodeTranslation_tag* row = ClassRow(code);
    return row != nullptr ? row->acronym : nullptr;
}

const char* ch2_GetS57CodeTextShortDescription(int code) {
    return ch2_GetResourceTextSystem(ClassTextIndex(code));
}

const char* ch2_GetS57CodeTextDetailedDescription(int code) {
    return ch2_GetResourceTextSystem(ClassTextIndex(code) + 1);
}

// The list ends at the first 0 or when it is full, so asking for attribute 0 gives -1.
int ch2_PositionOfAttributeInList(int code, int attribute) {
    const S57CodeTranslation_tag* row = ClassRow(code);
    if (row == nullptr) {
        return -1;
    }
    for (int i = 0; i < kS57AttributeListSize && row->attributes[i] != 0; ++i) {
        if (row->attributes[i] == attribute) {
            return i;
        }
    }
    return -1;
}

int IsAttributeValidForS57Code(int code, int attribute) {
    return ch2_PositionOfAttributeInList(code, attribute) >= 0 ? 1 : 0;
}

// An invalid class or position gives 0, the same value that ends a list, so a caller counting up
// from position 0 can stop at the first 0.
int ch2_AttributeAtPositionForS57(int code, int position) {
    const S57CodeTranslation_tag* row = ClassRow(code);
    if (row == nullptr || position < 0 || position >= kS57AttributeListSize) {
        return 0;
    }
    return row->attributes[position];
}

// ---------------------------------------------------------------- layers

const char* ch2_GetLayerTextDescription(int code) {
    if (code < 0 || code >= kLayerCodes) {
        return nullptr;
    }
    return sglS57LayerTable[code];
}

// Returns the code of the layer's point type even if another type matched: "Cables" is stored at
// 25 and 26 but gives 24. When a point name exists only that name is compared, so "ILLEGAL Line"
// gives -1.
int ch2_GetLayerCodeFromString(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    for (int id = 0; id < kLayerCodes; id += 4) {
        const char* pointName = sglS57LayerTable[id];
        if (NameEquals(name, pointName)) {
            return id;
        }
        // A layer without a point variant is found by the name of any other.
        if (pointName[0] == '\0') {
            for (int type = 1; type <= 3; ++type) {
                if (NameEquals(name, sglS57LayerTable[id + type])) {
                    return id;
                }
            }
        }
    }
    return -1;
}

int GetLayerOrderS57(int position) {
    if (position < 0 || position >= kLayerOrderSize) {
        return 0;
    }
    return ucglS57LayerOrder[position];
}

// ---------------------------------------------------------------- attributes

int GetAttributeCodeNumberFromText(const char* acronym) {
    if (acronym == nullptr) {
        return 0;
    }
    for (int code = 0; code < kAttributeRows; ++code) {
        if (ut_strnicmp(acronym, sglAttributeEncodingTable[code].acronym, kAcronymLength) == 0) {
            return code;
        }
    }
    return 0;
}

const char* ch2_GetAttributeCodeTextPointer(int code) {
    const AttributeEncoding_tag* row = AttributeRow(code);
    return row != nullptr ? row->acronym : nullptr;
}

// The description is the acronym itself.
const char* ch2_GetAttributeTextDescription(int code) {
    return ch2_GetAttributeCodeTextPointer(code);
}

char ch2_GetAttributeStorageType(int code) {
    const AttributeEncoding_tag* row = AttributeRow(code);
    return row != nullptr ? row->storage : 0;
}

int ch2_GetAttributeDefaultUnits(int code) {
    const AttributeEncoding_tag* row = AttributeRow(code);
    return row != nullptr ? row->unit : 0;
}

int GetAttributeWhereUnitsComeFrom(int code) {
    const AttributeEncoding_tag* row = AttributeRow(code);
    return row != nullptr ? row->unitSource : 0;
}

// Packs two fields into *unit, the unit in the low byte and its source in the high byte: unit 2
// with source 1 gives 258. On -1 neither output is written. For attributes with value names,
// *divisor receives a text index.
int ch2_GetAttributeDetailsFromAttributeCode(int code, int* divisor, short* unit) {
    const AttributeEncoding_tag* row = AttributeRow(code);
    if (row == nullptr) {
        return -1;
    }
    *divisor = row->divisor;
    *unit = static_cast<short>(row->unit | (row->unitSource << 8));
    return 0;
}

// 0 means there is no text. Values 254 and 255 share one text each across attributes, but still
// need an attribute that has value names.
int ch2_GetAttributeEnumTextCode(int code, int value) {
    const AttributeEncoding_tag* row = AttributeRow(code);
    if (!HasValueNames(row) || value <= 0 || value > kValueUnknown) {
        return 0;
    }
    if (value == kValueNotAvailable) {
        return kSystemTextNotAvailable;
    }
    if (value == kValueUnknown) {
        return kSystemTextUnknown;
    }
    static_assert(kLastEnumValue == kValueNotAvailable - 1);
    // Value names lie one after another and values start at 1, so a first index of 40 and value 5
    // give 44.
    return row->divisor + value - 1;
}

const char* ch2_GetAttributeEnumText(int code, int value) {
    const int index = ch2_GetAttributeEnumTextCode(code, value);
    // Index 0 becomes a null pointer here, so callers have to expect null, unlike with
    // ch2_GetResourceTextSystem.
    return index != 0 ? ch2_GetResourceTextSystem(index) : nullptr;
}
