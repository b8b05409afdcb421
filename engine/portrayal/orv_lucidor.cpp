/*
 * Turns a described chart object into readable text by choosing which lcr_ helpers to call and
 * handing each the ruler, which holds the chosen language. GetNaturalLanguageString makes one
 * sentence from the whole description, while GetDetailedLanguageStrings makes one line from a
 * single item. SetLanguage changes the ruler that both of them read, so strings already returned
 * keep their old language.
 */
#include "engine/portrayal/orv_lucidor.h"

#include <string>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

// Building a std::string from a null pointer is undefined, so a code without a text becomes an
// empty label instead.
const char* LcrOrEmpty(const char* text) { return text == nullptr ? "" : text; }

}  // namespace

OrvLucidor::OrvLucidor() : m_ruler(std::make_unique<LucidorRuler>()) {}

// Defaulted here because unique_ptr needs the complete LucidorRuler to delete it, and the header
// only forward-declares that class.
OrvLucidor::~OrvLucidor() = default;

bool OrvLucidor::SetLanguage(int32_t code) { return m_ruler->SetLanguageCode(code) == 1; }

int32_t OrvLucidor::GetLanguageCode() const { return m_ruler->GetLanguageCode(); }

UNI::String OrvLucidor::GetNaturalLanguageString(const PltkChartCtx& ctx, const PltkObjDescr& d,
                                                 bool& abbreviation, int spaces) const {
    // With no items there is no sentence, so the flag is cleared too and the caller does not
    // expect an abbreviation in front.
    if (d.items.empty()) {
        abbreviation = false;
        return {};
    }
    std::string text =
        d.master != 0 ? m_ruler->MasterSlaveObject(ctx, d) : m_ruler->SingleObject(ctx, d);
    // Runs before the abbreviation is put in front, so it formats the sentence itself and not the
    // bracketed prefix.
    lcr_FormatTextString(text);
    if (abbreviation) {
        lcr_add_abbrvstr(ctx, *m_ruler, d, text, abbreviation, spaces);
    }
    return UNI::String(text);
}

UNI::String OrvLucidor::GetDetailedLanguageStrings(const PltkChartCtx& ctx, int object,
                                                   const PltkObjectDescrItem& item,
                                                   bool firstValueOnly, bool withLabel) const {
    if (object == kLcrLNDELV && item.code == kLcrOBJNAM) {
        return UNI::String(m_ruler->GetLangSystemTextResourcesString(kLucidorTextMountainPeak));
    }
    std::string label;
    std::string value;
    switch (item.kind()) {
        case kPltkItemObject:
            value = lcr_ch2_GetS57CodeTextShortDescription(*m_ruler, item.code);
            break;
        case kPltkItemAttribute:
            label = lcr_GetExtendS57AttributeEncodingText(*m_ruler, item.code);
            value = lcr_getstring_from_attrib_value(ctx, *m_ruler, item, firstValueOnly);
            break;
        case kPltkItemObjectAcronym:
            label = LcrOrEmpty(ch2_GetS57CodeTextPointer(item.code));
            value = lcr_ch2_GetS57CodeTextShortDescription(*m_ruler, item.code);
            break;
        case kPltkItemAttributeRaw: {
            label = LcrOrEmpty(ch2_GetAttributeCodeTextPointer(item.code));
            int v = 0;
            item.value.getValue(v);
            // The cast prints the number as unsigned, so a stored -1 reads 4294967295.
            value = std::to_string(static_cast<unsigned>(v));
            break;
        }
        default: {
            label = lcr_GetExtendS57AttributeEncodingText(*m_ruler, item.code);
            int v = 0;
            item.value.getValue(v);
            value = lcr_ch2_GetResourceTextSystem(*m_ruler, v);
            break;
        }
    }
    if (!withLabel) {
        return UNI::String(lcr_FormatLineString("", value, 0));
    }
    // The last argument is 1 only when there is a label, so a kPltkItemObject line, which sets
    // none, comes out as if withLabel were false.
    return UNI::String(lcr_FormatLineString(label, value, label.empty() ? 0 : 1));
}

UNI::String OrvLucidor::GetS57CodeTextShortDescription(int object) const {
    return UNI::String(lcr_ch2_GetS57CodeTextShortDescription(*m_ruler, object));
}

UNI::String OrvLucidor::GetExtendS57AttributeEncodingText(int attribute) const {
    return UNI::String(lcr_GetExtendS57AttributeEncodingText(*m_ruler, attribute));
}

UNI::String OrvLucidor::GetAttributeEnumText(int attribute, int value) const {
    return UNI::String(lcr_ch2_GetAttributeEnumText(*m_ruler, attribute, value));
}

bool OrvLucidor::isMasterObject(int object) { return lcr_SearchMasterObject(object); }

bool OrvLucidor::isSlaveObject(int object) { return lcr_SearchSlaveObject(object); }

}  // namespace Orvane
