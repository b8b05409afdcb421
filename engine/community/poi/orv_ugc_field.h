#pragma once
// Descriptions of the fields of a community editor: which attribute a field
// edits and how (a text, a selection, an encoded value such as a price
// list). The editor templates of the community catalogue make them; until
// the catalogue is loaded their creators make them by hand.

#include <cstdint>
#include <utility>

#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvUGCField {
public:
    enum Type : int32_t { kText = 1, kSelection = 2, kEncoded = 3 };

    OrvUGCField(int32_t code, UNI::String label, int32_t type)
        : code(code), label(std::move(label)), type(type) {}
    virtual ~OrvUGCField() = default;

    int32_t code;
    UNI::String label;
    int32_t type;
};

class OrvUGCTextField : public OrvUGCField {
public:
    OrvUGCTextField(int32_t code, UNI::String label, uint32_t maxLength = 40, bool numeric = false)
        : OrvUGCField(code, std::move(label), kText), maxLength(maxLength), numeric(numeric) {}

    uint32_t maxLength;
    bool numeric;
};

class OrvUGCNumericTextField : public OrvUGCTextField {
public:
    OrvUGCNumericTextField(int32_t code, UNI::String label, float minimum, float maximum,
                           uint32_t maxLength = 40)
        : OrvUGCTextField(code, std::move(label), maxLength, true),
          hasRange(true),
          minimum(minimum),
          maximum(maximum) {}

    // The bounds as an editor shows them, two decimals with ".00" left out
    // ("12", "12.50"); false for a field without range.
    bool GetRange(UNI::String& minimumText, UNI::String& maximumText) const;

    bool hasRange;
    float minimum;
    float maximum;
};

class OrvUGCSelectionField : public OrvUGCField {
public:
    struct Option {
        UNI::String description;
        UNI::String value;
    };
    OrvUGCSelectionField(int32_t code, UNI::String label)
        : OrvUGCField(code, std::move(label), kSelection) {}

    OrvList<Option> options;
    bool list = false;
    bool yesNo = false;
};

class OrvUGCEncodedField : public OrvUGCField {
public:
    OrvUGCEncodedField(int32_t code, UNI::String label, int32_t encodeType = 1)
        : OrvUGCField(code, std::move(label), kEncoded), encodeType(encodeType) {}

    int32_t encodeType;  // 1 the one-line price-list text
};

}  // namespace Orvane
