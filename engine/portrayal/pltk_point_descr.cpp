// The symbol of a point object given as a description (attribute values
// copied out of a chart) rather than read from a chart: the pictures of the
// object-information panels, legends and search categories. The class rules
// are those of the chart features, with the description's values.

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/pltk_sounding.h"

namespace Orvane {

namespace {

namespace dc {  // classes
// These values are matched against FirstObjectCode() and handed on to the class rules as cls, so
// they must stay equal to the chart's own class codes. The order of the list carries no meaning.
constexpr int BUISGL = 19, CGUSTA = 27, CTRPNT = 35, DAMCON = 39, FORSTC = 57, GATCON = 62,
              LIGHTS = 71, LNDARE = 74, LNDELV = 75, LNDMRK = 76, LNDRGN = 77, MARCUL = 92,
              MORFAC = 94, OBSTRN = 96, PILBOP = 100, PRDARE = 107, PYLONS = 108, RADSTA = 112,
              RAPIDS = 114, RDOCAL = 117, RESARE = 120, RSCSTA = 123, SBDARE = 126, SILTNK = 128,
              SISTAT = 129, SISTAW = 130, SLCONS = 131, SLOGRD = 132, SOUNDG = 136, TOPMAR = 143,
              DAYMAR = 40, UWTROC = 154, WATFAL = 156, WEDKLP = 158, WRECKS = 159, annota = 201,
              poiwrk = 213, psgiio = 214, rutmrk = 216, vlybot = 217, hotspt = 218;
}  // namespace dc
namespace da {  // attributes
// Keys for looking up a value in the description through DescrValues. A wrong number here reads
// another attribute or falls back to the default without an error.
constexpr int BCNSHP = 1, BOYSHP = 2, CATCAM = 11, CATCTR = 19, CATLIT = 35, CATLMK = 36,
              CATLND = 37, CATMOR = 39, CATPRA = 48, CATRAS = 51, CATREA = 52, CATSIL = 59,
              CATSLC = 62, CATSLO = 63, CATWRK = 70, COLOUR = 72, DUNITS = 84, ELEVAT = 85,
              FUNCTN = 89, LITVIS = 102, MARSYS = 103, NATSUR = 108, OBJNAM = 109, ORIENT = 110,
              SECTR2 = 123, TOPSHP = 135, TRAFIC = 136, VALNMR = 142, VALSOU = 143, WATLEV = 151,
              IconKind = 199, PortCategory = 204, PortSubCategory = 205, MarkerList = 230,
              MarkerValue = 256, MarkerKind = 257, HotSpotKind = 258;
}  // namespace da

using DescrValues = PltkDescrValues;

// 5 m in the unit of DUNITS (2 and 4 fathom units, 3 feet, others metres).
float DescrDangerDepth(int dunits) {
    // The 5 m limit is converted to the depth's unit instead of the depth to metres, so the caller
    // can compare the raw value. A depth of 10 is below the limit in feet (16.4042) but above it
    // in metres (5).
    if (dunits == 3) return 16.4042f;
    if (dunits == 2 || dunits == 4) return 2.734033f;
    return 5.0f;
}

}  // namespace

// Set 55 is shared by both icon styles. With large icons, levels up to 3 give 81 and higher ones
// 55; with standard icons, levels up to 2 give 55 and higher ones 53. At level 3 the two styles
// therefore differ most, 81 against 53.
int OrvPltkPointRenderer::WroSetAt(int v) const {
    const bool large = LargeIcons();
    if (large && v <= 3) return 81;
    if (!large && v > 2) return 53;
    return 55;
}

void OrvPltkPointRenderer::ProcessLandElevation(const std::string& name, float elevation, int unit,
                                                int v, const Gr2D_Point& at,
                                                PointLayerData& data) const {
    // The whole record is replaced, so anything the caller stored before, such as the text colour,
    // returns to its default. Values that must survive have to be set after this call.
    data = PointLayerData{};
    data.textFont = SmallLabelFont();
    data.textAlignment = static_cast<Gr2D_Alignment>(10);
    // Places the symbol before any text, because the label offset below reads the pivot set here.
    // The image depends on whether a name exists, not on whether the scale level lets the name be
    // shown.
    PlaceFamily(PointFamily::Point, name.empty() ? 7 : 45, data);
    data.textPosition = at;
    std::string text;
    // The pivot offset is added once, by whichever part of the label comes first: here for the
    // name, or below for a height standing alone. Adding it in both places would push a two-part
    // label too far down.
    if (v <= 2 && !name.empty()) {
        text = name;
        data.textPosition.y += data.pivot.y;
    }
    // -1 stands for a missing elevation, the default the description lookup passes in. At levels 3
    // and 4 a named elevation shows its height alone; above 4 the label is empty.
    if (elevation != -1.0f && v <= 4) {
        SpotSoundingParts parts;
        ConvertSpotSoundings(elevation, unit, 0.0f,
                             PltkSoundingUnitCode(mOwner.Settings().depthUnit), parts);
        std::string height = std::to_string(parts.integer);
        // The decimal part is written unless the conversion marks the value as whole: integer 12
        // and decimal 5 give "12.5", or "12" with the flag set.
        if ((parts.flags & kSoundingWholeOnly) == 0) {
            height += '.';
            height += std::to_string(parts.decimal);
        }
        if (!text.empty()) {
            text += '\n';
            text += height;
        } else {
            text = height;
            data.textPosition.y += data.pivot.y;
        }
    }
    data.text = UNI::String(text.c_str());
}

// Records one part of an aid and chooses its picture. Lights go into one group and all other
// classes into the other, and both groups keep growing between calls. A structure has to be
// described before the light it carries, because the light looks for its host among the parts
// already recorded.
void OrvPltkPointRenderer::DescrNavaid(int cls, int v, const PltkObjDescr& d,
                                       NavaidGroupData& navaids, LightGroupData& lights,
                                       PointLayerData& data) const {
    const DescrValues values(d, cls);
    const PltkConstDatabase& s = mOwner.Settings();
    if (cls == dc::LIGHTS) {
        // last is the index of the newest entry, so -1 means an empty group and kNavaidGroupParts
        // - 1 a full one. When the group is full the light is dropped and the record keeps the
        // icon it had.
        if (lights.last >= kNavaidGroupParts - 1) return;
        LightData light{};
        // Slots without a value hold kNavaidEmpty, so the picture choice can tell an unused slot
        // from a listed one.
        light.colours.fill(kNavaidEmpty);
        light.characters.fill(kNavaidEmpty);
        light.visibility.fill(kNavaidEmpty);
        // Copies a list attribute into fixed slots; entries beyond the slot count are ignored, and
        // a shorter list leaves the remaining slots empty.
        const auto fill = [&](int code, std::array<int64_t, kNavaidSlots>& slots) {
            const std::vector<int> list = values.List(code);
            for (std::size_t i = 0; i < list.size() && i < slots.size(); ++i) slots[i] = list[i];
        };
        fill(da::COLOUR, light.colours);
        fill(da::CATLIT, light.characters);
        fill(da::LITVIS, light.visibility);
        light.nominalRange = values.Real(da::VALNMR, 0.0f);
        const int n = ++lights.last;
        lights.lights[static_cast<std::size_t>(n)] = light;
        // The sector limits are not taken from the description: both stay at -1, and the flag
        // records merely that SECTR2 is present.
        lights.sectors[static_cast<std::size_t>(n)] = {
            -1.0f, -1.0f, static_cast<uint8_t>(values.Has(da::SECTR2) ? 1 : 0)};
        int host = LightHost(navaids);
        // A light recorded after a mooring facility or another structure
        // counts as hosted in pictures.
        for (int i = 0; i <= navaids.last && host != 16; ++i) {
            // A class above 93 forces host 16, whatever LightHost found. MORFAC is 94, so a light
            // described after a mooring facility with the same group gets the hosted picture.
            const int part = navaids.classes[static_cast<std::size_t>(i)];
            if (part > 93 && !(part >= 5 && part <= 9) && !(part >= 11 && part <= 16)) host = 16;
        }
        // The bitmap call may move the pivot through the pointer, so it works on a copy that
        // starts from the current value and is written back afterwards.
        Gr2D_Point pivot = data.pivot;
        data.icon =
            OrvPltkRir::LightBitmap(v, host, light, &pivot, s.presentation, s.easyView, false);
        data.pivot = pivot;
        return;
    }
    if (navaids.last >= kNavaidGroupParts - 1) return;
    NavaidData part{};
    part.colours.fill(kNavaidEmpty);
    const std::vector<int> colours = values.List(da::COLOUR);
    for (std::size_t i = 0; i < colours.size() && i < part.colours.size(); ++i)
        part.colours[i] = colours[i];
    part.colourCount = static_cast<int32_t>(colours.size());
    // The shape attribute depends on the class: classes 5 to 9 read BCNSHP, DAYMAR and TOPMAR read
    // TOPSHP, and the rest read BOYSHP. Class 7 thus takes its shape from BCNSHP, class 40 from
    // TOPSHP.
    const bool beacon = cls >= 5 && cls <= 9;
    const int shapeCode = cls == dc::RADSTA                        ? da::BOYSHP
                          : beacon                                 ? da::BCNSHP
                          : cls == dc::DAYMAR || cls == dc::TOPMAR ? da::TOPSHP
                                                                   : da::BOYSHP;
    // The category comes from CATRAS for RADSTA and from CATCAM for the other classes. 255 marks a
    // missing value here and in the two fields below.
    part.category = values.Int(cls == dc::RADSTA ? da::CATRAS : da::CATCAM, 255);
    part.shape = values.Int(shapeCode, 255);
    part.marsys = values.Int(da::MARSYS, 255);
    // classes and parts are parallel arrays, so one index must serve both.
    const int n = ++navaids.last;
    navaids.classes[static_cast<std::size_t>(n)] = cls;
    navaids.parts[static_cast<std::size_t>(n)] = part;
    Gr2D_Point pivot = data.pivot;
    data.icon = OrvPltkRir::NavaidBitmap(v, cls, part, &pivot, s.presentation, s.easyView);
    data.pivot = pivot;
}

// Resets the main symbol and label fields, then picks the symbol by class. Each path returns
// kPltkOk, even when nothing was found, so a caller has to look at the icon or text to learn
// whether there is a picture. The second label, the text alignment and the value are not reset
// here; pass a fresh record if those matter.
uint32_t OrvPltkPointRenderer::GetPointDataFromObjDescr(NavaidGroupData* navaids,
                                                        LightGroupData* lights, int v,
                                                        const PltkObjDescr* d,
                                                        PointLayerData* out) {
    if (out == nullptr) return kPltkOk;
    PointLayerData& data = *out;
    const PltkConstDatabase& s = mOwner.Settings();
    // Blank icon: image and set 255 with a size of 1 by 1. Cases that find no match and place
    // nothing leave the record like this.
    data.icon = {255, 255, 1, 1};
    data.pivot = {0, 0};
    data.textFont = mOwner.Window().fonts[0];
    data.textColour = PltkPaletteColour(s, 0);
    data.text = UNI::String();
    data.textPosition = {0, 0};
    // A negative first code means the description holds no object; the blank record set up above
    // is the answer.
    if (d == nullptr || d->FirstObjectCode() < 0) return kPltkOk;
    const int cls = d->FirstObjectCode();
    const int layer = PltkChart().class_layer_number(cls);
    const DescrValues values(*d, cls);
    const PresentationType p = s.presentation;
    const auto P = [&](int image) { PlaceFamily(PointFamily::Point, image, data); };
    const auto O = [&](int image) { PlaceFamily(PointFamily::Ons, image, data); };

    // Classes of layer 88 are handled before the switch because their picture depends on the parts
    // recorded so far. Both groups are needed: if either is null, the icon stays blank.
    if (layer == 88) {
        if (navaids != nullptr && lights != nullptr)
            DescrNavaid(cls, v, *d, *navaids, *lights, data);
        return kPltkOk;
    }
    switch (cls) {
        case dc::BUISGL:
        case dc::FORSTC:
        case dc::LNDMRK:
        case dc::PRDARE:
        case dc::SILTNK:
            // FUNCTN and CATLMK are lists, and just their first entry counts. The empty test must
            // come before the index; an empty list is passed as 0.
            LandmarkSymbol(cls, values.List(da::FUNCTN).empty() ? 0 : values.List(da::FUNCTN)[0],
                           values.List(da::CATLMK).empty() ? 0 : values.List(da::CATLMK)[0],
                           values.Int(da::CATPRA), values.Int(da::CATSIL), data);
            break;
        case dc::CGUSTA:
        case dc::PILBOP:
        case dc::RSCSTA:
        case dc::SISTAT:
        case dc::SISTAW:
            ProcessServiceStation(cls, data);
            break;
        case dc::CTRPNT:
            // Without CATCTR there is no symbol. The first presentation uses image 5 for any
            // category; the second maps categories 1 to 4 to 36, 24, 12 and 1 and falls back to 5,
            // so category 2 gives 24.
            if (values.Has(da::CATCTR)) {
                static constexpr int kImages[5] = {5, 36, 24, 12, 1};
                const int c = values.Int(da::CATCTR);
                if (p == PresentationType::First) P(5);
                if (p == PresentationType::Second) P(c >= 1 && c <= 4 ? kImages[c] : 5);
            }
            break;
        case dc::DAMCON:
            O(80);
            break;
        case dc::GATCON:
            O(83);
            break;
        case dc::RAPIDS:
            O(79);
            break;
        case dc::WATFAL:
            O(82);
            break;
        case dc::LNDARE:
            P(15);
            break;
        case dc::LNDELV:
            // The position {0, 0} makes the label relative to the symbol. The -1 default must
            // match the value the method treats as no elevation.
            ProcessLandElevation(values.Text(da::OBJNAM), values.Real(da::ELEVAT, -1.0f),
                                 values.Unit(da::ELEVAT), v, {0, 0}, data);
            break;
        case dc::LNDRGN: {
            const std::vector<int> c = values.List(da::CATLND);
            // Matches two values in either order, so {12, 2} equals {2, 12}. It indexes c[0] and
            // c[1] unchecked; each use must test for a size of 2 first.
            const auto pair = [&](int a, int b) {
                return (c[0] == a && c[1] == b) || (c[0] == b && c[1] == a);
            };
            if (c.size() == 1) {
                const int k = c[0];
                if (k == 2 || k == 12)
                    O(75);
                else if (k == 11)
                    O(8);
                else if (k == 13)
                    O(77);
                else if (k == 14 || k == 17)
                    O(76);
                else if (k == 18)
                    P(17);
                else
                    P(15);
            } else if (c.size() == 2 && pair(2, 12)) {
                O(75);
            } else if (c.size() == 2 && pair(14, 17)) {
                O(76);
            } else {
                // Reached by an empty list, by more than two values and by pairs other than the
                // two above. An unknown single value takes image 15 instead.
                O(255);
            }
            break;
        }
        case dc::MARCUL:
            ProcessFishing(cls, data);
            break;
        case dc::MORFAC: {
            // Just the first listed colour affects the symbol, with 0 standing for none.
            const std::vector<int> colours = values.List(da::COLOUR);
            const int catmor = values.Int(da::CATMOR);
            if (p == PresentationType::First)
                P(19);
            else if (p == PresentationType::Second)
                MooringSymbol(v, catmor, values.Int(da::BOYSHP), colours.empty() ? 0 : colours[0],
                              data);
            else
                data.icon = {255, 255, 1, 1};
            // A light drawn with it counts as standing on it.
            if (navaids != nullptr && navaids->last < kNavaidGroupParts - 1)
                navaids->classes[static_cast<std::size_t>(++navaids->last)] = dc::MORFAC;
            break;
        }
        case dc::OBSTRN: {
            // A missing depth becomes FLT_MAX and so does not count as danger; a missing unit
            // counts as metres. VALSOU 10 with DUNITS 3 is below 16.4042 and gives image 13 by day
            // or 14 by night; with DUNITS 1 it gives 0 or 6.
            const int dunits = values.Int(da::DUNITS, 1);
            const float depth = values.Real(da::VALSOU, FLT_MAX);
            const bool danger = depth < DescrDangerDepth(dunits);
            const bool night = Night();
            Place(WroSetAt(v), danger ? (night ? 14 : 13) : (night ? 6 : 0), data);
            break;
        }
        case dc::PYLONS:
            if (p == PresentationType::First) P(6);
            if (p == PresentationType::Second) P(12);
            break;
        case dc::RDOCAL: {
            // A missing ORIENT is read as 0. A direction outside [0, 360) makes TrackImage return
            // -1, which must be caught before it is used as an image number.
            const int image =
                TrackImage(cls, values.Real(da::ORIENT, 0.0f), values.Int(da::TRAFIC));
            if (image < 0)
                data.icon = {255, 255, 1, 1};
            else
                PlaceFamily(PointFamily::Track, image, data);
            break;
        }
        case dc::RESARE:
            if (values.Has(da::CATREA)) {
                // The value 5 may stand anywhere in the list: {3, 5} gives image 78 just as {5}
                // does.
                const std::vector<int> c = values.List(da::CATREA);
                O(std::find(c.begin(), c.end(), 5) != c.end() ? 78 : 255);
            }
            break;
        case dc::SBDARE:
        case dc::WEDKLP: {
            // These classes are shown as text without an icon. WEDKLP has a fixed abbreviation,
            // while SBDARE uses its first NATSUR value; when that has no abbreviation the label
            // stays empty.
            const std::vector<int> nature = values.List(da::NATSUR);
            const std::string text =
                cls == dc::WEDKLP ? "Wd" : SeabedAbbreviation(nature.empty() ? 0 : nature[0]);
            if (!text.empty()) {
                data.text = UNI::String(text.c_str());
                data.textAlignment = static_cast<Gr2D_Alignment>(18);
                data.textFont = SmallLabelFont();
            }
            break;
        }
        case dc::SLCONS:
            if (values.Has(da::CATSLC)) P(values.Int(da::CATSLC) == 12 ? 27 : 255);
            break;
        case dc::SLOGRD:
            if (values.Has(da::CATSLO)) O(values.Int(da::CATSLO) == 4 ? 67 : 255);
            break;
        case dc::SOUNDG: {
            // Fills a temporary feature so that the chart's sounding rule can be reused; its other
            // fields are zero. Units 3 and 4 are passed through and the rest become 2, so a
            // description with DUNITS 1 is handed on as 2.
            const int dunits = values.Int(da::DUNITS);
            featurecontext2_tag f{};
            f.value = values.Real(da::VALSOU, 0.0f);
            f.depthUnit = static_cast<uint8_t>(dunits == 3 || dunits == 4 ? dunits : 2);
            ProcessSpotSounding(&f, data);
            break;
        }
        case dc::UWTROC:
            // The set follows the icon style alone, not the scale level as for obstructions and
            // wrecks. A missing depth is passed as 0 here, where the obstruction rule uses
            // FLT_MAX.
            Place(LargeIcons() ? 55 : 53,
                  RockImage(values.Int(da::WATLEV), values.Real(da::VALSOU, 0.0f),
                            values.Unit(da::VALSOU)),
                  data);
            break;
        case dc::WRECKS: {
            // The -1 default matches neither category, so a wreck without CATWRK takes image 3
            // like the remaining categories. Category 2 is the one whose image changes at night,
            // from 4 to 9.
            const int c = values.Int(da::CATWRK, -1);
            Place(WroSetAt(v), c == 5 ? 5 : c == 2 ? (Night() ? 9 : 4) : 3, data);
            break;
        }
        case dc::poiwrk:
            Place(LargeIcons() ? 81 : 55, 3, data);
            break;
        case dc::annota: {
            // Kind 5 is the one taken from the BigPoint family; the others share the Point family,
            // with 255 for unknown kinds.
            const int k = values.Int(da::IconKind);
            if (k == 5)
                PlaceFamily(PointFamily::BigPoint, 2, data);
            else
                P(k == 1 ? 32 : k == 2 ? 31 : k == 3 ? 28 : 255);
            break;
        }
        case dc::psgiio:
            if (values.Has(da::PortCategory)) {
                // PortSubCategory is a list of which the first entry counts; 0 is passed when it
                // is empty.
                const std::vector<int> sub = values.List(da::PortSubCategory);
                PortServiceSymbol(values.Int(da::PortCategory), sub.empty() ? 0 : sub[0], data);
            }
            break;
        case dc::rutmrk:
            // The presence of MarkerList is passed separately because an absent list and a present
            // one without a usable value lead to different images.
            RouteMarkerSymbol(values.Int(da::MarkerKind), values.Has(da::MarkerList),
                              values.List(da::MarkerList), values.Int(da::MarkerValue), data);
            break;
        case dc::vlybot:
            O(73);
            break;
        case dc::hotspt:
            if (values.Has(da::HotSpotKind)) {
                const int k = values.Int(da::HotSpotKind);
                if (k == 1 || k == 2)
                    PlaceFamily(PointFamily::PortService, k == 1 ? 34 : 32, data);
                else
                    data.icon = {255, 255, 1, 1};
            }
            break;
        default:
            // Classes without a rule of their own take the default symbol of the layer they belong
            // to.
            DefaultSymbol(layer, data);
            break;
    }
    return kPltkOk;
}

void OrvPltkPointRenderer::RouteMarkerSymbol(int kind, bool hasList, const std::vector<int>& list,
                                             int value, PointLayerData& data) const {
    // Indexed by list value minus 2, so it covers the values 2 to 18. The range test in the loop
    // must change together with the table size.
    static constexpr int kListImages[17] = {70, 70, 70, 71, 68, 72, 69, 71, 69,
                                            70, 68, 68, 69, 68, 68, 71, 68};
    // Indexed by marker value minus 1, covering 1 to 17: value 1 gives image 67 and value 4 gives
    // 65.
    static constexpr int kValueImages[17] = {67, 51, 52, 65, 66, 59, 60, 61, 62,
                                             63, 64, 53, 54, 55, 56, 57, 58};
    // 255 remains for kinds other than 1 and 3 and for values outside the tables.
    int image = 255;
    if (kind == 1 && !hasList) {
        image = 84;
    } else if (kind == 1) {
        // The last value in range wins, and values out of range leave the earlier choice alone:
        // {2, 5} first selects 70, then 71, and ends with 71.
        for (const int v : list)
            if (v >= 2 && v <= 18) image = kListImages[v - 2];
    } else if (kind == 3 && value >= 1 && value <= 17) {
        image = kValueImages[value - 1];
    }
    PlaceFamily(PointFamily::Ons, image, data);
}

}  // namespace Orvane
