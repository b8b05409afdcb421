// The community's edits of one chart object while the user works on it:
// attributes, editor fields, the price list and slaves (a light, a topmark)
// kept in the object's community sets, community values before chart
// values.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/community/poi/orv_ugc_field.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/community/poi/orv_ugc_url.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_price_list.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_lucidor.h"

namespace Orvane {

namespace {

constexpr unsigned short kDUNITS = 84;
constexpr unsigned short kHUNITS = 96;
constexpr unsigned short kObjectName = 109;
constexpr unsigned short kPriceList = 219;
constexpr unsigned short kCategoryOfService = 204;
constexpr unsigned short kColour = 72;
constexpr unsigned short kCardinalCategory = 11;
constexpr unsigned short kTopmarkShape = 135;
constexpr int kPointOfInterest = 214;
constexpr int kLights = 71;
constexpr int kTopmark = 143;
constexpr int kLateralBuoy = 14;
constexpr int kLateralBeacon = 7;
constexpr int kCardinalBuoy = 11;
constexpr int kCardinalBeacon = 5;
constexpr int kIsolatedDangerBuoy = 13;
constexpr int kIsolatedDangerBeacon = 6;
// A light on any master but a lateral mark: white.
constexpr uint16_t kWhite = 12;
// Isolated danger topmark: two spheres.
constexpr uint16_t kTwoSpheres = 4;

// The whole text as a decimal integer; false for anything else.
bool ReadInteger(const UNI::String& text, long& value) {
    const std::string digits = text.toUtf8();
    if (digits.empty()) return false;
    char* end = nullptr;
    value = std::strtol(digits.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
}

// The object addresses of the chart part of a feature URL.
std::vector<UNI::String> ChartPart(const UNI::String& url) {
    UNI::String chartPart;
    UNI::String ugcPart;
    OrvUGCurl::SplitUrl(url, chartPart, ugcPart);
    std::vector<UNI::String> urls;
    if (!chartPart.empty()) OrvXF2Object::ExtractUrl(chartPart, urls);
    return urls;
}

}  // namespace

OrvUGCData& OrvXF2Object::FirstSet() {
    if (UgcData().empty()) {
        OrvUGCData set;
        set.objectCode = GetCategoryID();
        UgcData().push_back(set);
    }
    return UgcData().front();
}

bool OrvXF2Object::Initialize(int x, int y, int category, int subCategory) {
    mGeoPosition = OrvGeoPoint(x, y);
    mPosition = OrvGeoPoint(x, y);
    if (!OrvUGCcatalog::LoadAttributes(category, subCategory, UgcData()) || UgcData().empty())
        return false;
    const OrvUGCData& master = UgcData().front();
    const int objectClass = master.objectCode;
    OrvLucidor explainer;
    explainer.SetLanguage(OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    UNI::String text;
    uint16_t service = 0;
    UNI::String unused;
    if (objectClass == kPointOfInterest &&
        master.GetAttribute(kCategoryOfService, service, unused) != 0 &&
        master.GetAttribute(kCategoryOfService, service, unused) != OrvUGCData::kText)
        text = explainer.GetAttributeEnumText(kCategoryOfService, service);
    if (text.empty()) text = explainer.GetS57CodeTextShortDescription(objectClass);
    SetCategory(text.toUtf8());
    SetName(text.toUtf8());
    SetCategoryID(objectClass);
    SetMore(false);
    SetUgcStatus(kUgcCreate);
    SetUrl(OrvFeatureURL(UNI::String(), objectClass,
                         ch2_GetS57CodeLayerNumberFromNumber(objectClass))
               .Text());
    return true;
}

bool OrvXF2Object::SetUgcAttribute(unsigned short code, const UNI::String& text) {
    OrvUGCData& set = FirstSet();
    long value = 0;
    if (code == kHUNITS) {
        if (!ReadInteger(text, value) || (value != 1 && value != 2)) return false;
        set.SetAttribute(code, static_cast<uint16_t>(value));
    } else if (code == kDUNITS) {
        if (!ReadInteger(text, value) || value < 1 || value > 3) return false;
        static const uint16_t kUnitCodes[] = {1, 3, 4};
        set.SetAttribute(code, kUnitCodes[value - 1]);
    } else {
        set.SetAttribute(code, text);
    }
    mEditedAttributes.insert(code);
    if (code == kObjectName && !mLoaded) SetName(text.toUtf8());
    return true;
}

UNI::String OrvXF2Object::GetUgcAttribute(unsigned short code) {
    if (!GetUgcData().empty()) {
        uint16_t number = 0;
        UNI::String text;
        const int kind = GetUgcData().front().GetAttribute(code, number, text);
        if (code == kHUNITS)
            return kind != 0 && (number == 1 || number == 2) ? UNI::String(std::to_string(number))
                                                             : UNI::String();
        if (code == kDUNITS) {
            if (kind == 0) return {};
            if (number == 1) return UNI::String("1");
            if (number == 3) return UNI::String("2");
            if (number == 4) return UNI::String("3");
            return {};
        }
        if (kind == OrvUGCData::kText) return text == UNI::String(" ") ? UNI::String() : text;
    }
    UNI::String text;
    RetrieveAttribute(code, text);
    return text;
}

bool OrvXF2Object::GetUgcField(const OrvUGCField& field, OrvList<UNI::String>& values) {
    values.clear();
    const auto code = static_cast<unsigned short>(field.code);
    if (field.type == OrvUGCField::kText || field.type == OrvUGCField::kEncoded) {
        uint16_t number = 0;
        UNI::String text;
        if (!GetUgcData().empty() &&
            GetUgcData().front().GetAttribute(code, number, text) == OrvUGCData::kText) {
            values.push_back(text == UNI::String(" ") ? UNI::String() : text);
            return true;
        }
        if (!RetrieveAttribute(code, text)) return false;
        values.push_back(text);
        return true;
    }
    if (field.type == OrvUGCField::kSelection) {
        std::vector<uint16_t> list;
        if (GetUgcData().empty() || !GetUgcData().front().GetAttribute(code, list)) {
            std::vector<unsigned short> chart;
            if (!RetrieveAttribute(code, chart, false)) return false;
            list.assign(chart.begin(), chart.end());
        }
        for (const uint16_t value : list) values.push_back(UNI::String(std::to_string(value)));
        return true;
    }
    return false;
}

bool OrvXF2Object::SetUgcField(const OrvUGCField& field, OrvList<UNI::String>& values) {
    if (values.empty()) return false;
    OrvUGCData& set = FirstSet();
    const auto code = static_cast<unsigned short>(field.code);
    if (field.type == OrvUGCField::kEncoded) {
        set.SetAttribute(code, values.front());
    } else if (field.type == OrvUGCField::kSelection) {
        std::vector<uint16_t> list;
        for (const UNI::String& text : values) {
            long value = 0;
            if (!ReadInteger(text, value) || value < 0 || value > 0xFFFF) return false;
            list.push_back(static_cast<uint16_t>(value));
        }
        set.SetAttribute(code, list);
    } else if (field.type == OrvUGCField::kText) {
        UNI::String value = values.front();
        const auto* text = dynamic_cast<const OrvUGCTextField*>(&field);
        if (text != nullptr && value.toUtf8().size() > text->maxLength) return false;
        const auto* numeric = dynamic_cast<const OrvUGCNumericTextField*>(&field);
        UNI::String lowest;
        UNI::String highest;
        if (numeric != nullptr && numeric->numeric && numeric->GetRange(lowest, highest)) {
            const float number = std::strtof(value.toUtf8().c_str(), nullptr);
            if (number < numeric->minimum) value = lowest;
            if (number > numeric->maximum) value = highest;
        }
        set.SetAttribute(code, value);
        if (code == kObjectName && !mLoaded) SetName(value.toUtf8());
    } else {
        return false;
    }
    mEditedAttributes.insert(code);
    return true;
}

bool OrvXF2Object::SetPriceList(OrvPriceList& list) {
    const UNI::String text = list.Encode();
    uint16_t number = 0;
    UNI::String held;
    if (text.empty() &&
        (GetUgcData().empty() || GetUgcData().front().GetAttribute(kPriceList, number, held) == 0))
        return false;
    return SetUgcAttribute(kPriceList, text);
}

bool OrvXF2Object::GetPriceList(OrvPriceList& list) {
    if (!list.Initialize(*this)) return false;
    const UNI::String text = GetUgcAttribute(kPriceList);
    if (text.empty()) return true;
    return list.Decode(text);
}

bool OrvXF2Object::IsFeaturePresent(int objectClass) {
    for (const UNI::String& url : ChartPart(UNI::String(GetUrl())))
        if (OrvXF2URL(url).GetCategoryID() == objectClass) return true;
    return false;
}

bool OrvXF2Object::GetUgcSlave(int objectClass) {
    for (std::size_t i = 1; i < GetUgcData().size(); ++i) {
        const OrvUGCData& set = GetUgcData()[i];
        if (set.objectCode != objectClass) continue;
        if (set.slaveStatus == OrvUGCData::kSlavePresent) return true;
        if (set.slaveStatus == OrvUGCData::kSlaveRemoved) return false;
    }
    return IsFeaturePresent(objectClass);
}

void OrvXF2Object::SetUgcSlave(int objectClass, bool present) {
    FirstSet();
    std::vector<OrvUGCData>& sets = UgcData();
    for (std::size_t i = 1; i < sets.size(); ++i) {
        if (sets[i].objectCode != objectClass) continue;
        const int opposite = present ? OrvUGCData::kSlaveRemoved : OrvUGCData::kSlavePresent;
        if (sets[i].slaveStatus == opposite) {
            sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(i));
            mChangedSlaves.insert(objectClass);
        }
        return;
    }
    if (IsFeaturePresent(objectClass) == present) return;
    OrvUGCData slave;
    slave.objectCode = objectClass;
    slave.slaveStatus = present ? OrvUGCData::kSlavePresent : OrvUGCData::kSlaveRemoved;
    const int master = GetCategoryID();
    const auto firstValue = [&](unsigned short code, uint16_t& value) {
        UNI::String text;
        if (sets.front().GetAttribute(code, value, text) != 0 &&
            sets.front().GetAttribute(code, value, text) != OrvUGCData::kText)
            return true;
        std::vector<unsigned short> chart;
        if (RetrieveAttribute(code, chart, false) && !chart.empty()) {
            value = chart.front();
            return true;
        }
        return false;
    };
    if (present && objectClass == kLights) {
        uint16_t colour = kWhite;
        if ((master == kLateralBuoy || master == kLateralBeacon) && !firstValue(kColour, colour))
            return;
        OrvUGCcatalog::LoadSlaveAttributes(kColour, colour, slave);
    } else if (present && objectClass == kTopmark) {
        if (master == kCardinalBuoy || master == kCardinalBeacon) {
            uint16_t category = 0;
            if (!firstValue(kCardinalCategory, category)) return;
            OrvUGCcatalog::LoadSlaveAttributes(kCardinalCategory, category, slave);
        } else if (master == kIsolatedDangerBuoy || master == kIsolatedDangerBeacon) {
            slave.SetAttribute(kTopmarkShape, kTwoSpheres);
        }
    }
    sets.push_back(slave);
    mChangedSlaves.insert(objectClass);
}

void OrvXF2Object::GetUgcData(std::vector<OrvUGCData>& out) {
    out.clear();
    FirstSet();
    out = GetUgcData();
}

}  // namespace Orvane
