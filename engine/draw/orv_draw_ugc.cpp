// The user-content layer: objects that users created (a rock, a sounding, a
// marina) become punctual data of their own with their chart symbols, a
// sounding value or a text; changes that users made to chart objects (deleted
// or modified) put a status pin on the punctual data of the object they
// change. The records come from the community-content manager, which walks
// the records of an area and calls back for each.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/community/poi/orv_ugc_chart.h"
#include "engine/community/poi/orv_ugc_manager.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/pltk_sounding.h"

namespace Orvane {

namespace {

// The bitmap sizes that GetBitmapInfo fills in are used only when it returns exactly this value.
constexpr uint32_t kEngineOk = 0x80000000u;
constexpr int kSOUNDG = 136;
constexpr int kUWTROC = 154;
constexpr int kSBDARE = 126;
constexpr int kWEDKLP = 158;
constexpr int kLNDELV = 75;
constexpr int kVALSOU = 143;
constexpr int kDUNITS = 84;
constexpr int kWATLEV = 151;
// Codes from here up are port services. They take their icons from the port catalogue and not from
// an object description, and their punctual data carry the code itself as category.
constexpr int kPortServicesFirst = 258;
constexpr int kPortServiceCategory = 214;
// The three layer numbers are compared with what LayerOf gives. The sounding and symbol ones are
// also written to SPunctualData::category, so a change here changes what readers of the punctual
// data see.
constexpr int kSoundingLayer = 140;
constexpr int kTextLayer = 84;
constexpr int kSymbolLayer = 88;
// Stands for "no image" in two places: as an icon table it marks a text symbol during retrieval,
// as an icon index it makes DrawPointData leave the bitmap out.
constexpr int kNoImage = 255;
// Levels above 3 show no user content. Level 3 shows one generic symbol per created object,
// without pins or sounding values, which stop at level 2.
constexpr int kMaxLevel = 3;
constexpr int kPinLevel = 2;
constexpr int kSoundingLevel = 2;
constexpr int kFilterAll = 255;
// The two filters share no bits and together make 255, the value of kFilterAll, so the two walks
// of RetrievePunctualData split the records between them.
constexpr int kFilterPorts = 24;
constexpr int kFilterOthers = 231;
constexpr int32_t kMinGrowthM = 150;
constexpr int kTileMarginPx = 16;
constexpr int kGenericSymbol = 3;
constexpr int kPartnerPin = 4;
constexpr int kStatusPinSet = 76;
constexpr int kStatusPinSetLarge = 95;
constexpr uint32_t kSymbolColour = 0xFF000000u;
constexpr uint32_t kTransparentColour = 0xFFC0C0C0u;
// Sounding units of the sounding conversion.
constexpr uint8_t kSoundingMetres = 2;
constexpr uint8_t kSoundingFeet = 3;
constexpr uint8_t kSoundingFathoms = 4;

int LayerOf(int code) { return ch2_GetS57CodeLayerNumberFromNumber(code); }

bool IsSounding(int code) { return LayerOf(code) == kSoundingLayer; }

bool IsPortService(int code) { return code >= kPortServicesFirst; }

// "%.2f" with a whole value's ".00" left out: 5.00 gives "5", 5.50 "5.50".
UNI::String SoundingText(float value) {
    // The longest finite float has 39 digits before the point; with sign, ".00" and the final zero
    // it still fits in 64.
    char buffer[64] = {};
    std::snprintf(buffer, sizeof(buffer), "%.2f", static_cast<double>(value));
    std::string text(buffer);
    const std::size_t zeros = text.find(".00");
    // The test is on the rounded text, not on the value, so 4.999 becomes "5.00" and then "5".
    if (zeros != std::string::npos && zeros + 3 == text.size()) text.erase(zeros);
    return UNI::String(text.c_str());
}

// The toggle picks the icon table and the status picks the icon in it: 2 for deleted, 1 for
// modified, 0 for created.
PointLayerData StatusPin(int status, int objectCode, PL_TOGGLE toggle) {
    PointLayerData pin;
    pin.icon.set = toggle == kToggleOn ? kStatusPinSetLarge : kStatusPinSet;
    pin.icon.index = status == kUgcDelete ? 2 : status == kUgcModify ? 1 : 0;
    // These objects get their pin shifted by a pivot of their own; the others keep the default
    // pivot of PointLayerData.
    if (objectCode == kSBDARE || objectCode == kSOUNDG || objectCode == kWEDKLP)
        pin.pivot = Gr2D_Point{-3, -3};
    else if (objectCode == kLNDELV)
        pin.pivot = Gr2D_Point{-3, 12};
    return pin;
}

// The pivot belongs to the icon table that the toggle selects, so it is taken from the same call
// that returns the table.
PointLayerData PartnerPin(PL_TOGGLE toggle) {
    PointLayerData pin;
    Gr2D_Point pivot{0, 0};
    pin.icon.set = OrvPltk::getIconInfoUGC(kPartnerPin, pivot, toggle);
    pin.icon.index = kPartnerPin;
    pin.pivot = pivot;
    return pin;
}

// Kind 0 keeps the pin apart from items that carry the low byte of an object code in this field.
SPunctualItem PinItem(const PointLayerData& pin) {
    SPunctualItem item;
    item.kind = 0;
    item.dx = pin.pivot.x;
    item.dy = pin.pivot.y;
    item.iconTable = pin.icon.set;
    item.icon = pin.icon.index;
    return item;
}

// True means that the record is left out. The "all" and "none" modes skip nothing here because the
// callers deal with the one that matters to them before they start a walk.
bool BillboardSkips(int mode, int code, bool quickInfo) {
    if (mode == OrvDrawUGC::kBillboardAll || mode == OrvDrawUGC::kBillboardNone) return false;
    const bool allowed = OrvUGCcatalog::GetBilboardUgcAllowed(code);
    // Retrieval keeps in mode 2 what billboards allow and in mode 3 the
    // rest; quick info lists the other half.
    if (mode == OrvDrawUGC::kBillboard3) return quickInfo ? !allowed : allowed;
    // For an allowed code in mode 2, retrieval gets false and keeps it while quick info gets true
    // and drops it, so an object is not offered by both.
    if (mode == OrvDrawUGC::kBillboard2) return quickInfo ? allowed : !allowed;
    return false;
}

// The strict reading of a VALSOU text: the whole text is one finite number.
// Other users wrote it, so anything else gives no sounding.
bool ParseDepth(const UNI::String& text, float& depth) {
    const std::string value = text.toUtf8();
    if (value.empty()) return false;
    char* end = nullptr;
    // strtof stops at the first character it cannot use, so "12abc" leaves end at "a" and is
    // refused. It also accepts "nan" and "inf" and turns "1e99" into infinity, which is why the
    // finite test is needed.
    const float parsed = std::strtof(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0' || !std::isfinite(parsed)) return false;
    // Written only on success, so a caller's value survives a refused text.
    depth = parsed;
    return true;
}

}  // namespace

// What the walk callbacks share with the walk's caller.
struct OrvDrawUGC::Walk {
    // Each walk sets only the fields its callback reads: retrieval the pointers, room, level and
    // points, quick info the maximum, filter and lists, the lookup of one datum slot and create,
    // drawing billboardFlag.
    OrvDrawUGC* layer = nullptr;
    // The data from start up to initial were there before the walk and are the ones a change can
    // be linked to. The data from initial up to write were made by the walk itself.
    SPunctualData* start = nullptr;
    SPunctualData* initial = nullptr;
    SPunctualData* write = nullptr;
    // The number of data that may be written from initial on; count must not pass it.
    int room = 0;
    int count = 0;
    int level = 0;
    int billboard = 0;
    int points = kAllPoints;
    int maximum = 0;
    bool billboardFlag = false;
    const OrvFeatureFilter* filter = nullptr;
    OrvFeatureInfoList* callerList = nullptr;
    // The pointers own their objects until QuickInfo hands them to the caller's list.
    std::vector<OrvFeatureInfo*> collected;
    const SPunctualData* slot = nullptr;
    OrvUGCCallback::CreateData create;
};

// Without renderingSupport Draw refuses to work; tileSupport makes it search a margin around the
// view as well.
OrvDrawUGC::OrvDrawUGC(OrvChartView& view, OrvPltk& renderer, bool renderingSupport,
                       bool tileSupport)
    : mView(view),
      mRenderer(renderer),
      mRenderingSupport(renderingSupport),
      mTileSupport(tileSupport) {}

// ---------------------------------------------------------------- symbols

bool OrvDrawUGC::ProcessUgcSpotSounding(const OrvUGCRecord& record, float& depth, uint8_t& unit,
                                        int level) {
    // This test also guards the calls of front() below, which need at least one object.
    if (record.objects.empty() || level > kSoundingLevel) return false;
    uint16_t number = 0;
    UNI::String text;
    // The depth is accepted only as a text attribute; a missing VALSOU or one of another type
    // gives no sounding.
    if (record.objects.front().GetAttribute(kVALSOU, number, text) != OrvUGCData::kText)
        return false;
    float parsed = 0.0f;
    if (!ParseDepth(text, parsed)) return false;
    UNI::String ignored;
    // The kind has to be tested with the number, as number may still hold what the VALSOU call
    // left in it. A missing unit or one other than 3 and 4 counts as metres.
    const int kind = record.objects.front().GetAttribute(kDUNITS, number, ignored);
    unit = kind != 0 && number == 3   ? kSoundingFeet
           : kind != 0 && number == 4 ? kSoundingFathoms
                                      : kSoundingMetres;
    // A value the sounding conversion cannot show is no sounding either.
    SpotSoundingParts parts;
    // Converting from the unit to itself with no offset changes nothing; the call serves only as a
    // range test, with NaN as the refusal. By now unit is already written, while depth is still
    // untouched.
    if (std::isnan(ConvertSpotSoundings(parsed, unit, 0.0f, unit, parts))) return false;
    depth = parsed;
    return true;
}

// A rock needs a usable depth and also a WATLEV attribute, of which only the presence counts. When
// only WATLEV is missing the result is false although depth and unit are filled in.
bool OrvDrawUGC::ProcessUgcRockSounding(const OrvUGCRecord& record, float& depth, uint8_t& unit,
                                        int level) {
    if (!ProcessUgcSpotSounding(record, depth, unit, level)) return false;
    uint16_t number = 0;
    UNI::String text;
    return record.objects.front().GetAttribute(kWATLEV, number, text) != 0;
}

// Any user unit other than feet and fathoms is shown in metres. The split into parts is dropped,
// as callers want the single value.
float OrvDrawUGC::ConvertUgcSounding(float depth, uint8_t unit, DepthUnit user, float offset) {
    const uint8_t to = user == DepthUnit::Feet      ? kSoundingFeet
                       : user == DepthUnit::Fathoms ? kSoundingFathoms
                                                    : kSoundingMetres;
    SpotSoundingParts parts;
    return ConvertSpotSoundings(depth, unit, offset, to, parts);
}

// The pool water level of the renderer settings goes in as the offset, so the value depends on the
// settings at the time of the call.
float OrvDrawUGC::DisplayedDepth(float depth, uint8_t unit) const {
    return ConvertUgcSounding(depth, unit, OrvGlobalSettings::GetInstance().GetDepthUnit(),
                              mRenderer.GetSettings().poolWaterLevel);
}

void OrvDrawUGC::ProcessUgc(OrvPltk& renderer, const OrvUGCRecord& record, int level,
                            std::vector<PointLayerData>& out, PresentationType /*presentation*/) {
    // Cleared before any return, so an empty vector is how callers learn that the record has no
    // symbol.
    out.clear();
    if (record.status != kUgcCreate || record.objects.empty()) return;
    const PL_TOGGLE toggle = renderer.GetSettings().easyView;
    // This comes before the tests of the code, so at level 3 soundings and port services get the
    // generic symbol too.
    if (level >= kMaxLevel) {
        PointLayerData symbol;
        Gr2D_Point pivot{0, 0};
        symbol.icon.set = OrvPltk::getIconInfoUGC(kGenericSymbol, pivot, toggle);
        symbol.icon.index = kGenericSymbol;
        symbol.pivot = pivot;
        out.push_back(symbol);
        return;
    }
    const int code = record.FirstCode();
    if (IsPortService(code)) {
        const int entry = OrvBPCatalog::GetConfigIndexByCategoryID(code);
        // A code without a catalogue entry gives no symbol; the index must not reach the calls
        // below when negative.
        if (entry < 0) return;
        int iconId = OrvBPCatalog::GetConfigIconID(entry);
        // Only this one category changes its icon at night. The replacement is made before the
        // toggle is looked at, so it holds for both icon tables.
        if (code == OrvDrawBP::kPortsWithIcon &&
            OrvGlobalSettings::GetInstance().GetDisplayMode() == DisplayMode::Night)
            iconId = 9;
        PointLayerData symbol;
        if (toggle == kToggleOn) {
            symbol.icon.set = OrvBPCatalog::GetConfigOE_IconTableIndex(entry);
            symbol.icon.index = OrvPltk::getIconIndexBP(iconId, kToggleOn);
        } else {
            symbol.icon.set = OrvBPCatalog::GetConfigIconTableIndex(entry);
            symbol.icon.index = iconId;
        }
        Gr2D_RawImages info{};
        // The pivot is the middle of the bitmap, rounded down: 33 by 20 pixels give 16, 10.
        // Without an engine or bitmap information it keeps its default.
        Orv2DEngine* engine = renderer.GetContext();
        if (engine != nullptr && engine->GetBitmapInfo(symbol.icon.set, info) == kEngineOk)
            symbol.pivot = Gr2D_Point{info.width / 2, info.height / 2};
        out.push_back(symbol);
        return;
    }
    // A sounding has no symbol at these levels; callers get its value from ProcessUgcSpotSounding
    // and show that.
    if (code == kSOUNDG) return;
    std::vector<PltkObjDescr> descriptions;
    if (!record.LoadDescription(descriptions, false)) return;
    renderer.ClearNavaidLightGroupData();
    // One symbol is added per description whatever GetIconInfo returns, so the positions in out
    // follow those of the descriptions. RetrievePunctualData_Proc pairs them with the record's
    // objects by index.
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        PointLayerData symbol;
        renderer.GetIconInfo(&descriptions[i], level, i == 0, &symbol);
        out.push_back(symbol);
    }
}

// On false the output is a fresh PointLayerData and not the caller's old content.
bool OrvDrawUGC::ProcessUGCPin(int status, int objectCode, PL_TOGGLE toggle, PointLayerData& out,
                               int level) {
    out = PointLayerData();
    if (level > kPinLevel) return false;
    out = StatusPin(status, objectCode, toggle);
    return true;
}

// Partner code 1 is the only one with a pin, and it obeys the same level limit as the status pin.
bool OrvDrawUGC::ProcessPartnerPin(int partner, PL_TOGGLE toggle, PointLayerData& out, int level) {
    out = PointLayerData();
    if (partner != 1 || level > kPinLevel) return false;
    out = PartnerPin(toggle);
    return true;
}

// Entries are added behind those already in the legend. A SOUNDG record with an unusable depth
// falls through to ProcessUgc, gets no symbol at levels below 3 and ends as false.
bool OrvDrawUGC::GetIconInfo(OrvPltk& renderer, const OrvUGCRecord& record, int level,
                             PltkLegendInfo* legend) {
    if (legend == nullptr) return false;
    float depth = 0.0f;
    uint8_t unit = kSoundingMetres;
    if (record.FirstCode() == kSOUNDG && ProcessUgcSpotSounding(record, depth, unit, level)) {
        legend->kind = kLegendPoint;
        PltkGroupInfo group;
        group.objectCode = kSOUNDG;
        group.value =
            ConvertUgcSounding(depth, unit, OrvGlobalSettings::GetInstance().GetDepthUnit(),
                               renderer.GetSettings().poolWaterLevel);
        legend->points.push_back(group);
        return true;
    }
    std::vector<PointLayerData> symbols;
    ProcessUgc(renderer, record, level, symbols, renderer.GetSettings().presentation);
    // Leaves the legend untouched when there is nothing to add.
    if (symbols.empty()) return false;
    legend->kind = kLegendPoint;
    for (const PointLayerData& symbol : symbols) {
        PltkGroupInfo group;
        group.objectCode = record.FirstCode();
        group.icon = symbol.icon;
        group.pivot = symbol.pivot;
        group.text = symbol.text;
        legend->points.push_back(group);
    }
    return true;
}

void OrvDrawUGC::ProcessUGCPinForUI(int /*objectCode*/, int status, int partner,
                                    PltkLegendInfo& legend) {
    // The same entry is reused for both pins, so the partner pin keeps the object code -1 and the
    // fixed pivot; the pivot from getIconInfoUGC is dropped.
    PltkGroupInfo pin;
    pin.objectCode = -1;
    pin.pivot = Gr2D_Point{-13, -13};
    // Object code 0 will do here, because only the icon index is taken from the pin and the code
    // affects only its pivot.
    pin.icon = PltkBitmapInfo{kStatusPinSet, StatusPin(status, 0, kToggleOff).icon.index, 1, 1};
    legend.points.push_back(pin);
    if (partner == 1) {
        Gr2D_Point pivot{0, 0};
        pin.icon = PltkBitmapInfo{OrvPltk::getIconInfoUGC(kPartnerPin, pivot, kToggleOff),
                                  kPartnerPin, 1, 1};
        legend.points.push_back(pin);
    }
}

// ---------------------------------------------------------------- punctual data

bool OrvDrawUGC::RetrievePunctualData(SPunctualData* start, SPunctualData* write, int& count,
                                      BillboardMode billboard, int statusMask,
                                      TypeOfPoints points) {
    // count goes in as the number of free data at write and comes out as the number written. It is
    // zeroed first, so each early return reports none.
    const int room = count;
    count = 0;
    const int level = mView.GetZoomLevel();
    // Too far zoomed out is a normal empty result and gives true, unlike a missing manager,
    // missing room or a walk that adds nothing.
    if (level > kMaxLevel) return true;
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    if (manager == nullptr || billboard == kBillboardNone || room <= 0 || write == nullptr)
        return false;
    QZ_MeterPoint lowerLeft{};
    QZ_MeterPoint upperRight{};
    if (!mView.GetExtents(lowerLeft, upperRight)) return false;

    Walk walk;
    walk.layer = this;
    // Without a start the range of earlier data is empty, so records of changes find nothing to
    // put a pin on.
    walk.start = start != nullptr ? start : write;
    walk.initial = write;
    walk.write = write;
    walk.room = room;
    walk.level = level;
    walk.billboard = billboard;
    walk.points = points;
    // Half the view's width, at least 150 m, is added on all four sides for port services. A view
    // 1000 m wide grows by 500 m each way, one 200 m wide by 150 m.
    const int32_t grow = std::max(std::abs(upperRight.x - lowerLeft.x) / 2, kMinGrowthM);
    manager->ProcessRecordsLoop(lowerLeft.x - grow, lowerLeft.y - grow, upperRight.x + grow,
                                upperRight.y + grow, &RetrievePunctualData_Proc, &walk, true,
                                kFilterPorts, statusMask, UNI::String());
    // The rest is searched in the plain view and only when a slot is free, since the callback
    // writes before it checks the room. The same walk goes on, so new data follow those of the
    // first pass.
    if (walk.count < room) {
        manager->ProcessRecordsLoop(lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y,
                                    &RetrievePunctualData_Proc, &walk, true, kFilterOthers,
                                    statusMask, UNI::String());
    }
    count = walk.count;
    return count > 0;
}

// Returning true asks for the next record, so skipped records return true as well; false ends the
// walk.
bool OrvDrawUGC::RetrievePunctualData_Proc(const OrvUGCRecord& record, int /*handle*/, void* user) {
    Walk& walk = *static_cast<Walk*>(user);
    OrvDrawUGC& layer = *walk.layer;
    const int code = record.FirstCode();
    if (BillboardSkips(walk.billboard, code, false)) return true;
    if (walk.points == kNoSoundings && IsSounding(code)) return true;
    if (walk.points == kSoundingsOnly && !IsSounding(code)) return true;
    const PL_TOGGLE toggle = layer.mRenderer.GetSettings().easyView;

    SPunctualData* slot = nullptr;
    bool created = false;
    // A created object takes the next free slot, reset first because the caller's buffer may hold
    // old data.
    if (record.status == kUgcCreate) {
        slot = walk.write;
        *slot = SPunctualData();
        // The category for the symbol layer is the default; the branches below replace it for
        // soundings, texts and other layers.
        slot->category = kSymbolLayer;
        slot->aux = 2;
        slot->mapId = -1;
        slot->x = record.x;
        slot->y = record.y;
        std::vector<PointLayerData> symbols;
        ProcessUgc(layer.mRenderer, record, walk.level, symbols,
                   layer.mRenderer.GetSettings().presentation);
        const int recordLayer = LayerOf(code);
        float depth = 0.0f;
        uint8_t unit = kSoundingMetres;
        // The sounding becomes a text item with no icon, in the user's unit. At level 3
        // ProcessUgcSpotSounding refuses, and the datum gets the object code as category with the
        // generic symbol.
        if (recordLayer == kSoundingLayer &&
            ProcessUgcSpotSounding(record, depth, unit, walk.level)) {
            const float shown = layer.DisplayedDepth(depth, unit);
            slot->category = kSoundingLayer;
            slot->value = shown;
            SPunctualItem item;
            item.kind = static_cast<uint8_t>(code & 0xFF);
            item.iconTable = -1;
            item.icon = -1;
            item.text = SoundingText(shown);
            slot->items.push_back(item);
        } else if (recordLayer == kTextLayer && !symbols.empty() &&
                   symbols.front().icon.set == kNoImage) {
            slot->category = kPunctualAnnotation;
            SPunctualItem item;
            item.kind = static_cast<uint8_t>(code & 0xFF);
            item.dx = symbols.front().pivot.x;
            item.dy = symbols.front().pivot.y;
            item.iconTable = kNoImage;
            // For a text item the icon field carries the font, as there is no image to name.
            item.icon = symbols.front().textFont;
            item.text = symbols.front().text;
            slot->items.push_back(item);
            // The text is already stored, so the loop below must not add it a second time as a
            // symbol.
            symbols.clear();
        } else if (recordLayer != kSymbolLayer) {
            slot->category = code;
        }
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            SPunctualItem item;
            // There can be more symbols than objects; the surplus ones take the record's first
            // code.
            const int objectCode = i < record.objects.size() ? record.objects[i].objectCode : code;
            // Only the low byte is kept: 154 stays 154, but 258 becomes 2.
            // GetPunctualDataInfo_Proc masks the code in the same way before it compares.
            item.kind = static_cast<uint8_t>(objectCode & 0xFF);
            item.dx = symbols[i].pivot.x;
            item.dy = symbols[i].pivot.y;
            item.iconTable = symbols[i].icon.set;
            item.icon = symbols[i].icon.index;
            slot->items.push_back(item);
        }
        // The slot counts as used even when no item was added to it.
        ++walk.write;
        ++walk.count;
        created = true;
    } else {
        // A change makes no datum of its own. It looks for its object among the data that were
        // there before this walk and takes the first match.
        for (SPunctualData* candidate = walk.start; candidate < walk.initial; ++candidate) {
            UgcLinkKey key;
            key.x = candidate->x;
            key.y = candidate->y;
            // The key's code sits in a different field per category. Categories 214 and 140 are
            // also below 258, so they must be tested before the general case, which reads the
            // first item's kind.
            if (candidate->category == kPortServiceCategory) {
                key.code = kPortServiceCategory;
                key.extra = candidate->aux;
            } else if (candidate->category == kSoundingLayer) {
                key.code = candidate->aux;
            } else if (candidate->category < kPortServicesFirst) {
                key.code = candidate->items.empty() ? 0 : candidate->items.front().kind;
            } else {
                key.code = candidate->category;
            }
            if (record.IsLinkedFeature(key)) {
                slot = candidate;
                break;
            }
        }
        // The changed object is not among the earlier data, so there is nothing to mark and the
        // walk goes on.
        if (slot == nullptr) return true;
        slot->aux = 2;
    }
    // The pins go behind the existing items, so the first item still identifies the object.
    if (walk.level <= kPinLevel) {
        slot->items.push_back(PinItem(StatusPin(record.status, code, toggle)));
        if (record.GetPartnerCode() == 1) slot->items.push_back(PinItem(PartnerPin(toggle)));
    }
    // Only a new datum can use up the room. With room for 5, the fifth created object ends the
    // walk, while a change never does.
    return !(created && walk.count >= walk.room);
}

// ---------------------------------------------------------------- quick info

bool OrvDrawUGC::QuickInfo(int x, int y, int radius, OrvFeatureInfoList& list, int maximum,
                           const OrvFeatureFilter& filter, BillboardMode billboard,
                           int statusMask) {
    if (!mActive || mView.GetOrvaneRange() > static_cast<float>(kMaxLevel)) return false;
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    if (manager == nullptr) return false;
    // In this mode there is nothing for quick info to list, which counts as success.
    if (billboard == kBillboardAll) return true;
    Walk walk;
    walk.layer = this;
    walk.billboard = billboard;
    walk.maximum = maximum;
    walk.filter = &filter;
    walk.callerList = &list;
    manager->ProcessRecordsLoop(x - radius, y - radius, x + radius, y + radius, &QuickInfo_Proc,
                                &walk, true, kFilterAll, statusMask, UNI::String());
    // The new entries are held back until the walk is over, so changes are linked only to entries
    // the caller already had. Adding at the front reverses them: A, B collected gives B, A.
    for (OrvFeatureInfo* info : walk.collected) list.push_front(info);
    return true;
}

bool OrvDrawUGC::QuickInfo_Proc(const OrvUGCRecord& record, int handle, void* user) {
    Walk& walk = *static_cast<Walk*>(user);
    const int code = record.FirstCode();
    if (BillboardSkips(walk.billboard, code, true)) return true;
    // Port services are switched on and off by catalogue entry, all other objects by chart layer.
    if (IsPortService(code)) {
        if (!walk.filter->IsBpConfigIndexActive(OrvBPCatalog::GetConfigIndexByCategoryID(code)))
            return true;
    } else if (!walk.filter->IsLayerActive(LayerOf(code))) {
        return true;
    }
    if (record.status == kUgcCreate) {
        // The maximum limits the entries found by this walk; those already in the caller's list do
        // not count.
        if (static_cast<int>(walk.collected.size()) >= walk.maximum) return false;
        // The entry is freed here if CreateFeature fails; ownership passes to collected only at
        // the release below.
        auto info = std::make_unique<OrvFeatureInfo>();
        if (!record.CreateFeature(handle, *info)) return true;
        PltkLegendInfo legend;
        // Level 1 is fixed, so the legend shows the real symbol or depth even where the chart
        // shows the generic one. Without a symbol the pins are still added.
        GetIconInfo(walk.layer->mRenderer, record, 1, &legend);
        ProcessUGCPinForUI(code, record.status, record.GetPartnerCode(), legend);
        info->SetIconInfo(legend);
        walk.collected.push_back(info.release());
        return true;
    }
    // A change is offered to the caller's entries in turn until one accepts it; if none does, it
    // is dropped.
    for (OrvFeatureInfo* info : *walk.callerList) {
        if (record.LinkToFeature(handle, *info)) break;
    }
    return true;
}

bool OrvDrawUGC::GetPunctualDataInfo(OrvList<const SPunctualData*>& data,
                                     OrvFeatureInfoList& list) {
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    if (manager == nullptr) return true;
    for (const SPunctualData* record : data) {
        if (record == nullptr) continue;
        auto info = std::make_unique<OrvFeatureInfo>();
        // A fresh walk for each datum keeps the created flag of one from counting for the next.
        Walk walk;
        walk.layer = this;
        walk.slot = record;
        walk.create.info = info.get();
        // The box reaches 1 m to each side of the datum's point, so the callback must still check
        // that a record belongs to the datum.
        manager->ProcessRecordsLoop(record->x - 1, record->y - 1, record->x + 1, record->y + 1,
                                    &GetPunctualDataInfo_Proc, &walk, true, kFilterAll,
                                    kUgcCreate | kUgcDelete | kUgcModify, UNI::String());
        // The list takes ownership only of an entry that was really created; otherwise it is
        // deleted at the end of the turn.
        if (walk.create.created) list.push_back(info.release());
    }
    return true;
}

bool OrvDrawUGC::GetPunctualDataInfo_Proc(const OrvUGCRecord& record, int handle, void* user) {
    Walk& walk = *static_cast<Walk*>(user);
    const SPunctualData& slot = *walk.slot;
    const int code = record.FirstCode();
    // Port services are compared by full code, as their category holds it. Others have only the
    // low byte in the first item, and a datum without items matches nothing.
    const bool matches = IsPortService(slot.category)
                             ? code == slot.category
                             : !slot.items.empty() && (code & 0xFF) == slot.items.front().kind;
    if (!matches) return true;
    const bool more = OrvUGCCallback::CreateFeature(record, handle, &walk.create);
    if (walk.create.created) {
        PltkLegendInfo legend;
        GetIconInfo(walk.layer->mRenderer, record, 1, &legend);
        ProcessUGCPinForUI(code, record.status, record.GetPartnerCode(), legend);
        walk.create.info->SetIconInfo(legend);
    }
    // CreateFeature decides whether more records are wanted for this entry.
    return more;
}

// ---------------------------------------------------------------- direct path

bool OrvDrawUGC::Draw(bool billboard, int statusMask) {
    if (!mRenderingSupport || !mActive) return false;
    // Nothing is to be drawn at this range, which is success; false is kept for a layer that
    // cannot draw.
    if (mView.GetOrvaneRange() > static_cast<float>(kMaxLevel)) return true;
    OrvUGCManager* manager = OrvUGCChart::GetInstance().GetManager();
    if (manager == nullptr) return false;
    QZ_MeterPoint lowerLeft{};
    QZ_MeterPoint upperRight{};
    if (!mView.GetExtents(lowerLeft, upperRight)) return false;
    // A symbol whose point lies just outside a tile can reach into it, so tiles also search 16
    // pixels beyond their edges.
    if (mTileSupport) {
        int width = 0;
        int height = 0;
        mView.GetScreenSize(width, height);
        OrvChartView::Enlarge(lowerLeft, upperRight, width, height, kTileMarginPx);
    }
    Walk walk;
    walk.layer = this;
    walk.billboardFlag = billboard;
    manager->ProcessRecordsLoop(lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y, &Draw_Proc,
                                &walk, true, kFilterAll, statusMask, UNI::String());
    return true;
}

bool OrvDrawUGC::Draw_Proc(const OrvUGCRecord& record, int /*handle*/, void* user) {
    Walk& walk = *static_cast<Walk*>(user);
    OrvDrawUGC& layer = *walk.layer;
    // With the flag set, objects that billboards may show are left out of the direct drawing.
    if (walk.billboardFlag && OrvUGCcatalog::GetBilboardUgcAllowed(record.FirstCode())) return true;
    // Offsets come with other users' records: added in double, so no sum
    // can overflow.
    double x = record.x;
    double y = record.y;
    // A change is drawn at its own position moved by the icon offset of its first object; a
    // created object stays at its plain position.
    if (record.status != kUgcCreate && !record.objects.empty()) {
        x += record.objects.front().iconDx;
        y += record.objects.front().iconDy;
    }
    int sx = 0;
    int sy = 0;
    // The rotation works on screen pixels, so it has to follow the conversion from map metres.
    layer.mView.ToPixels(OrvGeoPoint(x, y), sx, sy);
    int px = 0;
    int py = 0;
    layer.mRenderer.RotatePoint(sx, sy, px, py);
    // The range is cut to a whole level: 2.7 counts as level 2 and still gets its pins.
    layer.DrawUgc(record, px, py, static_cast<int>(layer.mView.GetOrvaneRange()));
    // A stop request ends the walk after the current record has been drawn in full.
    return !layer.mRenderer.IsStopRequested();
}

// Symbols come first, then the depth, then the pins, so that the pins end up on top.
bool OrvDrawUGC::DrawUgc(const OrvUGCRecord& record, int x, int y, int level) {
    if (level > kMaxLevel) return false;
    Orv2DEngine* engine = mRenderer.GetContext();
    const PL_TOGGLE toggle = mRenderer.GetSettings().easyView;
    if (record.status == kUgcCreate) {
        std::vector<PointLayerData> symbols;
        ProcessUgc(mRenderer, record, level, symbols, mRenderer.GetSettings().presentation);
        for (const PointLayerData& symbol : symbols) DrawPointData(x, y, symbol);
        float depth = 0.0f;
        uint8_t unit = kSoundingMetres;
        const int code = record.FirstCode();
        if (code == kSOUNDG && ProcessUgcSpotSounding(record, depth, unit, level))
            mRenderer.DrawSpotSounding(Gr2D_Point{x, y}, depth, unit, false);
        // The depth beside a rock needs the label setting, a range below 0.5 and a drawn symbol,
        // whose table and pivot place the label.
        if (code == kUWTROC && mRenderer.GetSettings().rocksLabel == kToggleOn &&
            ProcessUgcRockSounding(record, depth, unit, level) && !symbols.empty() &&
            mView.GetOrvaneRange() < 0.5f) {
            Gr2D_RawImages info{};
            int width = 0;
            if (engine != nullptr &&
                engine->GetBitmapInfo(symbols.front().icon.set, info) == kEngineOk)
                width = info.width;
            // Moves the depth to the right edge of the symbol with some overlap. A bitmap 32 wide
            // with pivot 16 gives 32 - 6 - 16 = 10 pixels, or 4 with the toggle on.
            const int shift = width - (toggle == kToggleOn ? 12 : 6) - symbols.front().pivot.x;
            mRenderer.DrawSpotSounding(Gr2D_Point{x + shift, y}, depth, unit, false);
        }
    }
    if (level <= kPinLevel) {
        const PointLayerData pin = StatusPin(record.status, record.FirstCode(), toggle);
        // DrawBitmap is given no position of its own, so the position must be set anew before each
        // pin.
        mRenderer.SetTextPosition(x, y);
        mRenderer.DrawBitmap(engine, pin.icon.set, pin.icon.index,
                             Velmarsh::Daz::Image::Color(kSymbolColour), false, 0, 0, 0);
        if (record.GetPartnerCode() == 1) {
            const PointLayerData partner = PartnerPin(toggle);
            mRenderer.SetTextPosition(x - partner.pivot.x, y - partner.pivot.y);
            mRenderer.DrawBitmap(engine, partner.icon.set, partner.icon.index,
                                 Velmarsh::Daz::Image::Color(kSymbolColour), false, 0, 0, 0);
        }
    }
    return true;
}

// The pivot is subtracted to place the image, while the text position is added to the same point.
// Either part may be absent.
void OrvDrawUGC::DrawPointData(int x, int y, const PointLayerData& data) {
    Orv2DEngine* engine = mRenderer.GetContext();
    if (engine == nullptr) return;
    // A clip rectangle left by earlier drawing would otherwise cut the symbol or its text.
    engine->ResetClipRect();
    if (data.icon.index != kNoImage) {
        engine->SetBitmapZoom(data.icon.zoomX, data.icon.zoomY);
        OrvPltk::DrawBitmapPrivate(engine, data.icon.set, data.icon.index, x - data.pivot.x,
                                   y - data.pivot.y, 0, kTransparentColour);
        // The zoom stays set in the engine, so it is put back to 1 or later bitmaps would be
        // scaled too.
        engine->SetBitmapZoom(1, 1);
    }
    if (!data.text.empty()) {
        PL_FONTINFO font;
        font.font = data.textFont;
        OrvPltk::PrintString(engine, font,
                             Gr2D_Point{x + data.textPosition.x, y + data.textPosition.y},
                             data.text, data.textColour, data.textAlignment);
    }
}

}  // namespace Orvane
