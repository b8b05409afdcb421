// The community's edits of one chart object while the user works on it:
// attributes, editor fields, the price list and slaves (a light, a topmark)
// kept in the object's community sets, community values before chart
// values.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/community/poi/orv_ugc_field.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/community/poi/orv_ugc_url.h"
#include "engine/draw/orv_gen_config_mgr.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_price_list.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_lucidor.h"

namespace Orvane {

namespace {

// Attribute codes and object class codes are separate number spaces that overlap: 11 is both
// kCardinalCategory and kCardinalBuoy, 143 both kVALSOU and kTopmark. Attribute codes go to
// GetAttribute and SetAttribute, class codes are compared with objectCode and GetCategoryID(), so
// the two must not be swapped.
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
    // The end pointer must reach the terminator, so "12a" fails at the "a". A number too large for
    // a long comes back as the type's limit, which the range checks of the callers then refuse.
    char* end = nullptr;
    value = std::strtol(digits.c_str(), &end, 10);
    return end != nullptr && *end == '\0';
}

constexpr unsigned short kVALSOU = 143;
constexpr unsigned short kUniqueId = 244;
constexpr int kSounding = 136;
// Compared as whole values. Apart from these, only the top four bits of a status count:
// AddChartAttributes takes zero there as a failed read.
constexpr uint32_t kRead = 0x80000000u;
constexpr uint32_t kNoValue1 = 0x10008119u;
constexpr uint32_t kNoValue2 = 0x1000811Au;
constexpr uint32_t kAttributesEnd = 0x10008118u;
// More attributes than any object class lists.
constexpr int kMostAttributes = 256;

// "%.2f" without a ".00" ending.
std::string Decimal(double value) {
    char text[48];
    // Rounds to two decimals: 12.0 gives "12.00" and ends as "12", while 12.5 stays "12.50". A
    // text longer than the buffer is cut, not written past its end.
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    const std::size_t at = out.find(".00");
    if (at != std::string::npos) out.erase(at, 3);
    return out;
}

// The feature an object address names; false when it cannot be read.
bool ReadChartFeature(int handle, const UNI::String& url, featurecontext2_tag& feature,
                      layercontext2_tag& layer) {
    if (handle < 0) return false;
    const OrvXF2URL address(url);
    featurecontext2_tag id{};
    id.layerOffset = static_cast<uint32_t>(address.GetLayerOffset());
    id.featureOffset = static_cast<uint32_t>(address.GetFeatureOffset());
    id.elementOffset = static_cast<uint32_t>(address.GetFeatureOffset2());
    // A zero layer or feature offset names no object, so the chart library is not asked. The
    // element offset may be zero.
    if (id.layerOffset == 0 || id.featureOffset == 0) return false;
    std::memset(&feature, 0, sizeof feature);
    // Fills `layer` as well as `feature`; Clone takes the depth unit of a sounding from it after
    // this call.
    return ch2_GetSpecificFeatureWithLock(&id, handle, &layer, &feature) == kRead;
}

// The chart attributes of a feature that `set` does not hold yet, filtered
// as the chart's descriptions show them. Texts of the chart's resources the
// context cannot give are left out.
bool AddChartAttributes(OrvContext& context, int handle, featurecontext2_tag feature,
                        OrvUGCData& set) {
    auto record = std::make_unique<AttributeInfo_tag>();
    const bool all = OrvGenConfigMgr::CheckAttributeFilter(feature.cls);
    // The bound ends the walk even if the chart library never reports the end of the attributes.
    for (int i = 0; i < kMostAttributes; ++i) {
        std::memset(record.get(), 0, sizeof(AttributeInfo_tag));
        // The last argument is true for the first attribute only; the later calls carry on from
        // there, so the calls must stay in sequence on the same feature.
        const uint32_t status = ch2_GetAttribute(handle, &feature, record.get(), i == 0);
        if (status == kAttributesEnd) break;
        // A failed read makes the whole result false, although attributes read before it stay in
        // `set`. Any other unexpected status, tested next, merely ends the walk and counts as
        // success.
        if ((status >> 28) == 0) return false;
        if (status != kRead && status != kNoValue1 && status != kNoValue2) break;
        // Attributes without a value are dropped in any case, here or at the status test below, so
        // the visibility setting changes the result only for the unique id.
        if (!all) {
            const bool noValue = status == kNoValue1 || status == kNoValue2;
            if ((noValue || record->code == kUniqueId) &&
                !OrvGenConfigMgr::IsAttributeVisible(static_cast<short>(record->code), feature.cls))
                continue;
        }
        if (status != kRead) continue;
        uint16_t number = 0;
        UNI::String held;
        std::vector<uint16_t> list;
        // A value already in the set wins, whatever its kind. Clone relies on this to lay the
        // community's edits over the chart values.
        if (set.GetAttribute(record->code, number, held) != 0) continue;
        const int code = record->code;
        switch (record->kind) {
            case kAttrKindEnumerated:
                set.SetAttribute(code, static_cast<uint16_t>(record->value.uinteger & 0xFF));
                break;
            case kAttrKindList: {
                // The count comes from the chart file, so it is capped at the size of the data
                // array before the bytes are copied. Each byte becomes one list value.
                const std::size_t n = std::min<std::size_t>(record->value.count, kAttrDataBytes);
                list.assign(record->data, record->data + n);
                set.SetAttribute(code, list);
                break;
            }
            case kAttrKindReal:
                set.SetAttribute(code, UNI::String(Decimal(record->value.real)));
                break;
            case kAttrKindInteger:
            case kAttrKindUnsigned:
                set.SetAttribute(code, static_cast<uint16_t>(record->value.uinteger & 0xFFFF),
                                 OrvUGCData::kInteger);
                break;
            case kAttrKindText: {
                const std::size_t n = std::min<std::size_t>(record->value.count, kAttrDataBytes);
                set.SetAttribute(code, UNI::String(std::string(record->data, record->data + n)));
                break;
            }
            case kAttrKindTextId: {
                const UNI::String text =
                    context.GetResourceText(handle, static_cast<int>(record->value.uinteger));
                // A missing resource text leaves the attribute out instead of storing an empty
                // value for it.
                if (!text.empty()) set.SetAttribute(code, text);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

// The object addresses of the chart part of a feature URL.
std::vector<UNI::String> ChartPart(const UNI::String& url) {
    UNI::String chartPart;
    UNI::String ugcPart;
    OrvUGCurl::SplitUrl(url, chartPart, ugcPart);
    std::vector<UNI::String> urls;
    // ExtractUrl turns an empty text into one empty piece. The test keeps the list empty instead,
    // which Clone needs to recognise an object without a chart part.
    if (!chartPart.empty()) OrvXF2Object::ExtractUrl(chartPart, urls);
    return urls;
}

}  // namespace

// Everything that writes an edit starts here, so that index 0 is the master before a slave is
// added. The reference points into the vector and lasts only until a set is added or erased.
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
    // The position is already set when this fails, but category, name, status and URL are not.
    if (!OrvUGCcatalog::LoadAttributes(category, subCategory, UgcData()) || UgcData().empty())
        return false;
    const OrvUGCData& master = UgcData().front();
    const int objectClass = master.objectCode;
    OrvLucidor explainer;
    explainer.SetLanguage(OrvGlobalSettings::GetInstance().GetLucidorLangCode());
    UNI::String text;
    uint16_t service = 0;
    UNI::String unused;
    // The service category is used only when it is held and is not a text, because only then does
    // `service` carry a number to look up.
    if (objectClass == kPointOfInterest &&
        master.GetAttribute(kCategoryOfService, service, unused) != 0 &&
        master.GetAttribute(kCategoryOfService, service, unused) != OrvUGCData::kText)
        text = explainer.GetAttributeEnumText(kCategoryOfService, service);
    // Reached by every other class, and by a point of interest whose service category is absent or
    // has no text.
    if (text.empty()) text = explainer.GetS57CodeTextShortDescription(objectClass);
    SetCategory(text.toUtf8());
    SetName(text.toUtf8());
    SetCategoryID(objectClass);
    SetMore(false);
    // This status makes Clone copy the community sets alone, without reading a chart.
    SetUgcStatus(kUgcCreate);
    SetUrl(
        OrvFeatureURL(UNI::String(), objectClass, ch2_GetS57CodeLayerNumberFromNumber(objectClass))
            .Text());
    return true;
}

bool OrvXF2Object::SetUgcAttribute(unsigned short code, const UNI::String& text) {
    // Set 0 is made before the value is checked, so a refused unit can still leave an empty set
    // behind.
    OrvUGCData& set = FirstSet();
    long value = 0;
    if (code == kHUNITS) {
        if (!ReadInteger(text, value) || (value != 1 && value != 2)) return false;
        set.SetAttribute(code, static_cast<uint16_t>(value));
    } else if (code == kDUNITS) {
        if (!ReadInteger(text, value) || value < 1 || value > 3) return false;
        // The input is a position in this table: "2" picks index 1 and stores 3. GetUgcAttribute
        // maps 3 back to "2", so both places must change together.
        static const uint16_t kUnitCodes[] = {1, 3, 4};
        set.SetAttribute(code, kUnitCodes[value - 1]);
    } else {
        set.SetAttribute(code, text);
    }
    // Reached only after a value was stored, so a refused one does not count as edited. Storing an
    // equal value does count.
    mEditedAttributes.insert(code);
    // An object loaded from a chart keeps its displayed name; only one that was not loaded takes
    // the edited name at once.
    if (code == kObjectName && !mLoaded) SetName(text.toUtf8());
    return true;
}

UNI::String OrvXF2Object::GetUgcAttribute(unsigned short code) {
    if (!GetUgcData().empty()) {
        uint16_t number = 0;
        UNI::String text;
        const int kind = GetUgcData().front().GetAttribute(code, number, text);
        // Once a community set exists, units are answered from it alone: a missing or unknown unit
        // gives an empty text and the chart is not asked.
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
        // A single blank stands for a value that was cleared. It is returned as empty and, just as
        // important, stops the chart value from showing again.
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
            // The community set was asked just above, so only the chart's value is wanted here.
            if (!RetrieveAttribute(code, chart, false)) return false;
            list.assign(chart.begin(), chart.end());
        }
        // Values leave as decimal texts, the form SetUgcField reads back: 3 and 5 become "3" and
        // "5".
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
        // All texts are converted before anything is stored, so "3" followed by "x" is refused as
        // a whole and the earlier selection stays.
        for (const UNI::String& text : values) {
            long value = 0;
            if (!ReadInteger(text, value) || value < 0 || value > 0xFFFF) return false;
            list.push_back(static_cast<uint16_t>(value));
        }
        set.SetAttribute(code, list);
    } else if (field.type == OrvUGCField::kText) {
        UNI::String value = values.front();
        const auto* text = dynamic_cast<const OrvUGCTextField*>(&field);
        // The limit counts UTF-8 bytes, not characters: "é" uses two. A longer text is refused,
        // not shortened.
        if (text != nullptr && value.toUtf8().size() > text->maxLength) return false;
        const auto* numeric = dynamic_cast<const OrvUGCNumericTextField*>(&field);
        UNI::String lowest;
        UNI::String highest;
        // A number outside the range is replaced by the text of the nearer limit: with a range of
        // 1 to 10, "25" is stored as the text for 10. Inside the range the text is kept as typed.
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
    // Only the community's own price list counts as one to clear; a list held by the chart alone
    // does not.
    if (text.empty() &&
        (GetUgcData().empty() || GetUgcData().front().GetAttribute(kPriceList, number, held) == 0))
        return false;
    return SetUgcAttribute(kPriceList, text);
}

bool OrvXF2Object::GetPriceList(OrvPriceList& list) {
    // The list is set up from this object first, then the stored text is decoded into it. Without
    // a stored text the list stays as set up, and that is a success.
    if (!list.Initialize(*this)) return false;
    const UNI::String text = GetUgcAttribute(kPriceList);
    if (text.empty()) return true;
    return list.Decode(text);
}

bool OrvXF2Object::IsFeaturePresent(int objectClass) {
    // The class is read from each address itself, so the chart file is not needed. Community
    // changes to slaves are not considered; GetUgcSlave adds those.
    for (const UNI::String& url : ChartPart(UNI::String(GetUrl())))
        if (OrvXF2URL(url).GetCategoryID() == objectClass) return true;
    return false;
}

bool OrvXF2Object::GetUgcSlave(int objectClass) {
    // Starts at 1 because set 0 is the master. The first set of this class marked present or
    // removed decides; otherwise the chart's slaves do.
    for (std::size_t i = 1; i < GetUgcData().size(); ++i) {
        const OrvUGCData& set = GetUgcData()[i];
        if (set.objectCode != objectClass) continue;
        if (set.slaveStatus == OrvUGCData::kSlavePresent) return true;
        if (set.slaveStatus == OrvUGCData::kSlaveRemoved) return false;
    }
    return IsFeaturePresent(objectClass);
}

void OrvXF2Object::SetUgcSlave(int objectClass, bool present) {
    // Makes sure of the master's set: the loop below skips index 0, `firstValue` reads the front
    // set, and a slave pushed into an empty vector would take the master's place.
    FirstSet();
    std::vector<OrvUGCData>& sets = UgcData();
    for (std::size_t i = 1; i < sets.size(); ++i) {
        if (sets[i].objectCode != objectClass) continue;
        const int opposite = present ? OrvUGCData::kSlaveRemoved : OrvUGCData::kSlavePresent;
        // Undoing an earlier change drops its set instead of adding a counter-entry. If the chart
        // has a light and the user removed it, a set marked removed exists; asking for the light
        // again erases that set and the chart's light counts once more.
        if (sets[i].slaveStatus == opposite) {
            sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(i));
            mChangedSlaves.insert(objectClass);
        }
        return;
    }
    // A set is added only for a difference from the chart. This keeps the undo above correct,
    // since erasing the set then gives the requested state.
    if (IsFeaturePresent(objectClass) == present) return;
    OrvUGCData slave;
    slave.objectCode = objectClass;
    slave.slaveStatus = present ? OrvUGCData::kSlavePresent : OrvUGCData::kSlaveRemoved;
    const int master = GetCategoryID();
    // Looks for a number in the master's edits first, then in the chart, so a new slave matches a
    // colour or category the user has just changed.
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
        // The light of a lateral mark takes the mark's own colour. When neither the edits nor the
        // chart give one, no light is added and the call ends without a change.
        if ((master == kLateralBuoy || master == kLateralBeacon) && !firstValue(kColour, colour))
            return;
        OrvUGCcatalog::LoadSlaveAttributes(kColour, colour, slave);
    } else if (present && objectClass == kTopmark) {
        // A cardinal mark's topmark depends on its category, so an unknown category adds nothing.
        // For masters outside these two groups the topmark is added without attributes.
        if (master == kCardinalBuoy || master == kCardinalBeacon) {
            uint16_t category = 0;
            if (!firstValue(kCardinalCategory, category)) return;
            OrvUGCcatalog::LoadSlaveAttributes(kCardinalCategory, category, slave);
        } else if (master == kIsolatedDangerBuoy || master == kIsolatedDangerBeacon) {
            slave.SetAttribute(kTopmarkShape, kTwoSpheres);
        }
    }
    sets.push_back(slave);
    // Also recorded when a change is undone, so a class in this set was touched but need not
    // differ from the chart.
    mChangedSlaves.insert(objectClass);
}

void OrvXF2Object::GetUgcData(std::vector<OrvUGCData>& out) {
    out.clear();
    // Ensures the caller gets at least the master's set, even for an object without edits.
    FirstSet();
    out = GetUgcData();
}

bool OrvXF2Object::Clone(std::vector<OrvUGCData>& out, bool /*flag*/) {
    out.clear();
    const UgcStatus status = GetUgcStatus();
    const int handle = ChartHandle();
    std::vector<UNI::String> urls;
    // An object the community added has no chart feature to read, so it needs no addresses. For
    // every other status the first address is the master and the rest are slaves.
    if (status != kUgcCreate) {
        urls = ChartPart(UNI::String(GetUrl()));
        if (urls.empty()) return false;
    }
    auto layer = std::make_unique<layercontext2_tag>();
    featurecontext2_tag feature{};
    // Builds a fresh set from one chart feature. `feature` and `layer` are shared and overwritten
    // by each call.
    const auto convert = [&](const UNI::String& url) {
        if (!ReadChartFeature(handle, url, feature, *layer)) return false;
        OrvUGCData set;
        set.objectCode = feature.cls;
        if (!AddChartAttributes(GetContext(), handle, feature, set)) return false;
        // Applies only to an object without a community record. The depth is written after the
        // chart attributes and so replaces a depth among them; units other than 3 and 4 are stored
        // as 1, which keeps to the codes SetUgcAttribute uses.
        if (status == kUgcInvalid && feature.cls == kSounding) {
            UNI::String depth;
            if (RetrieveAttribute(kVALSOU, depth)) set.SetAttribute(kVALSOU, depth);
            const uint8_t unit = layer->depthUnit;
            set.SetAttribute(kDUNITS, static_cast<uint16_t>(unit == 3 || unit == 4 ? unit : 1));
        }
        out.push_back(set);
        return true;
    };
    if (status == kUgcInvalid) {
        for (const UNI::String& url : urls)
            if (!convert(url)) return false;
        return true;
    }
    if (status == kUgcCreate) {
        // The master's set is copied whatever its slave status; that mark is only examined for the
        // sets after it.
        for (std::size_t i = 0; i < GetUgcData().size(); ++i)
            if (i == 0 || GetUgcData()[i].slaveStatus != OrvUGCData::kSlaveRemoved)
                out.push_back(GetUgcData()[i]);
        return true;
    }
    // Works on a copy, so the chart values filled in below do not become edits of this object.
    OrvUGCData master = FirstSet();
    if (!ReadChartFeature(handle, urls.front(), feature, *layer) ||
        !AddChartAttributes(GetContext(), handle, feature, master))
        return false;
    out.push_back(master);
    std::set<int> removed;
    for (std::size_t i = 1; i < GetUgcData().size(); ++i) {
        const OrvUGCData& slave = GetUgcData()[i];
        if (slave.slaveStatus == OrvUGCData::kSlaveRemoved) {
            removed.insert(slave.objectCode);
            continue;
        }
        out.push_back(slave);
    }
    for (std::size_t i = 1; i < urls.size(); ++i) {
        // Removal goes by class, so it drops all chart slaves of that class. For a buoy (14) with
        // a light (71) and a topmark (143) whose light was removed, the result holds the buoy and
        // the topmark.
        if (removed.count(OrvXF2URL(urls[i]).GetCategoryID()) != 0) continue;
        if (!convert(urls[i])) return false;
    }
    return true;
}

}  // namespace Orvane
