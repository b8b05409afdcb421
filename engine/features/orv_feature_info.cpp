/*
 * Holds the working part of a chart feature's record: copying it, sorting it into points, lines or
 * areas, giving its short text, drawing and naming its icon, and ordering search hits.
 * Classification starts from the category id and, for ids up to 257, goes on to the layer code
 * read from the URL. The icon path starts at the legend stored by SetIconInfo: GetIconName turns
 * it into a text, GetIcon draws it, and CreateIconFile uses the text as the file name and draws
 * only when that file is not there yet. Until a legend is set, all three icon methods answer
 * false.
 */
#include "engine/features/orv_feature_info.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <regex>
#include <string_view>
#include <vector>

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_price_list.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_legend.h"

namespace Orvane {

namespace {

// Object codes 0 to 255 whose objects have no details beyond name and
// category: 0 marks them.
constexpr std::array<unsigned char, 256> MakeShowMoreDetails() {
    // Every code starts at 1 and is then cleared by the list or by the two ranges. From 200 to
    // 220, for instance, only 207, 210, 218 and 219 end up at 0.
    std::array<unsigned char, 256> table{};
    for (auto& entry : table) entry = 1;
    constexpr int kNone[] = {0,   3,   10,  18,  22,  23,  27,  28,  29,  33,  36,  39,
                             44,  45,  50,  54,  55,  58,  60,  64,  68,  69,  70,  74,
                             79,  92,  93,  97,  98,  100, 101, 102, 105, 108, 110, 113,
                             114, 121, 122, 123, 125, 127, 132, 133, 135, 137, 138, 140,
                             145, 146, 147, 148, 150, 153, 156, 158, 207, 210, 218, 219};
    for (int code : kNone) table[static_cast<std::size_t>(code)] = 0;
    for (int code = 160; code <= 199; ++code) table[static_cast<std::size_t>(code)] = 0;
    for (int code = 221; code <= 255; ++code) table[static_cast<std::size_t>(code)] = 0;
    return table;
}
constexpr std::array<unsigned char, 256> kShowMoreDetails = MakeShowMoreDetails();

// A palette slot holding this value counts as unused: GetIconName leaves out both its colour and
// its mask bit.
constexpr uint32_t kEmptyFillSlot = 0xFFC0C0C0u;

// Appends at most 63 characters. snprintf returns the length the full text would have had, so the
// count is cut to what the buffer really holds. Label texts of unknown length are therefore
// appended directly and not through here.
void AppendF(std::string& out, const char* format, auto... args) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// The bytes a cached icon's file name may hold as they are.
bool IsPlainNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#' ||
           c == '.' || c == '+' || c == '@' || c == '_' || c == '-';
}

// The percent sign is not a plain byte, so it is escaped too ("%" becomes "%25") and two different
// names can never give the same file name. A label "A/B" becomes "A%2FB".
std::string EscapeFileName(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (const char ch : name) {
        // Without the unsigned cast a byte from 0x80 up could be negative, and the shift below
        // would index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (IsPlainNameByte(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace

OrvFeatureInfo::OrvFeatureInfo() = default;
OrvFeatureInfo::~OrvFeatureInfo() = default;

// The fields are listed by hand here and in the assignment below, so a new field has to be added
// to both or copies silently lose it. The legend is shared with the source, not duplicated.
OrvFeatureInfo::OrvFeatureInfo(const OrvFeatureInfo& other)
    : mPosition(other.mPosition),
      mGeoPosition(other.mGeoPosition),
      mUrl(other.mUrl),
      mCategory(other.mCategory),
      mCategoryId(other.mCategoryId),
      mName(other.mName),
      mMore(other.mMore),
      mDistance(other.mDistance),
      mUgcStatus(other.mUgcStatus),
      mPartnerCode(other.mPartnerCode),
      mLegend(other.mLegend),
      mPriceList(other.mPriceList),
      mIconFlag(other.mIconFlag),
      mZoomOffsets(other.mZoomOffsets) {}

OrvFeatureInfo& OrvFeatureInfo::operator=(const OrvFeatureInfo& other) {
    if (this == &other) return *this;
    mPosition = other.mPosition;
    mGeoPosition = other.mGeoPosition;
    mUrl = other.mUrl;
    mCategory = other.mCategory;
    mCategoryId = other.mCategoryId;
    mName = other.mName;
    mMore = other.mMore;
    mDistance = other.mDistance;
    mUgcStatus = other.mUgcStatus;
    mPartnerCode = other.mPartnerCode;
    mLegend = other.mLegend;
    mPriceList = other.mPriceList;
    mIconFlag = other.mIconFlag;
    mZoomOffsets = other.mZoomOffsets;
    return *this;
}

void OrvFeatureInfo::SetIconInfo(const PltkLegendInfo& legend) {
    // Makes a new legend object and leaves the old one unchanged, because copies of this record
    // may still point to it.
    mLegend = std::make_shared<const PltkLegendInfo>(legend);
}

std::int32_t OrvFeatureInfo::GetCodeID() const {
    if (mUrl.empty()) return -1;
    return OrvFeatureURL(UNI::String(mUrl)).GetCodeID();
}

UNI::String OrvFeatureInfo::GetS57CategoryString() const {
    // Ids from 256 up are the engine's own kinds and negative ones are no codes, so neither
    // reaches the chart library's lookup.
    if (mCategoryId < 0 || mCategoryId > 255) return UNI::String();
    const char* text = ch2_GetS57CodeTextPointer(mCategoryId);
    return text != nullptr ? UNI::String(text) : UNI::String();
}

namespace {
int LayerTypeOf(const std::string& url) {
    // The master's code, read without parsing the whole address: every
    // quick-info hit asks.
    const int code = url.empty() ? 255
                                 : (OrvURL::ValueIn(std::string_view(url).substr(0, url.find(' ')),
                                                    OrvFeatureURL::kCodeId)
                                        .toInt(10) &
                                    0xFF);
    return ch2_GetLayerTypeFromLayerCode(code);
}
}  // namespace

int OrvFeatureInfo::LayerGroup() const {
    // Trails (256) and lifts (257) pass this test and are still grouped by their URL's layer code;
    // ids above them are points whatever the URL says.
    if (mCategoryId > ONS_LIFT_ID) return LAYER_GROUP_POINTS;
    switch (LayerTypeOf(mUrl)) {
        case 1:
            return LAYER_GROUP_LINES;
        case 2:
        case 3:
            return LAYER_GROUP_AREAS;
        default:
            return LAYER_GROUP_POINTS;
    }
}

// True exactly when LayerGroup answers points, since both use the same id limit and the same types
// 1 to 3. A change to one has to be made in the other.
bool OrvFeatureInfo::IsSelectable() const {
    if (mCategoryId > ONS_LIFT_ID) return true;
    const int type = LayerTypeOf(mUrl);
    return type < 1 || type > 3;
}

bool OrvFeatureInfo::HasMoreDetails() const {
    // The lake id is 264, beyond the table's 256 entries, so it needs a test of its own. A record
    // whose category was never set has id 0, which the table marks, and so answers false although
    // its more flag starts as true.
    if (mCategoryId == LAKE_ID) return false;
    if (mCategoryId >= 0 && mCategoryId <= 255 &&
        kShowMoreDetails[static_cast<std::size_t>(mCategoryId)] == 0)
        return false;
    return mMore;
}

bool OrvFeatureInfo::GetPriceList(OrvPriceList& list) const {
    if (mPriceList.empty()) return false;
    return list.Decode(UNI::String(mPriceList));
}

bool OrvFeatureInfo::GetShortDescription(UNI::String& text) const {
    std::string out = GetName();
    if (mCategoryId == DEPTH_AREA || mCategoryId == DEPTH_CONTOUR || mCategoryId == SPOT_SOUNDING) {
        try {
            // Compiled once, on first use. The match is greedy and runs from the first opening
            // bracket to the last closing one; without a bracketed part of at least one character
            // the whole name is kept.
            static const std::regex kInBrackets("\\((.+)\\)", std::regex::ECMAScript);
            std::smatch match;
            // The match refers to the characters of `out`, so str() has to build a separate string
            // before `out` is overwritten.
            if (std::regex_search(out, match, kInBrackets))
                out = match[1].matched ? match[1].str() : std::string();
        } catch (const std::regex_error& error) {
            std::cerr << "[ORVANE] std::regex exception: " << error.what() << "\n";
            return false;
        }
    }
    text = UNI::String(out);
    return !out.empty();
}

bool OrvFeatureInfo::GetIcon(OrvImage& image, Velmarsh::Daz::Image::PixelFormat format,
                             FeatureInfoIconMode mode, int ratio) const {
    if (mLegend == nullptr || mLegend->kind == kLegendNothing) {
        image.Clear();
        return false;
    }
    // The renderer is new on each call and knows none of the user's settings, so they have to be
    // applied before DrawIcon. The detailed bitmaps need both the detailed mode and the record's
    // icon flag.
    OrvPltk renderer(0, 0, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, ratio);
    OrvGlobalSettings& settings = OrvGlobalSettings::GetInstance();
    renderer.SetDisplayMode(settings.GetDisplayMode());
    renderer.SetDepthUnit(settings.GetDepthUnit());
    renderer.SetPresentation(settings.GetPresentation());
    return renderer.DrawIcon(mLegend.get(), image, format,
                             mode == kFeatureIconDetailed && mIconFlag);
}

bool OrvFeatureInfo::GetIconName(UNI::String& name, int scale) const {
    if (mLegend == nullptr || mLegend->kind == kLegendNothing) return false;
    const PltkLegendInfo& legend = *mLegend;
    std::string out;
    // The leading digit gives the kind: 1 point, 2 line, 3 area. A legend that holds points is
    // named as a point whatever its kind says, and a point legend without points is named just
    // "1".
    if (legend.kind == kLegendPoint || !legend.points.empty()) {
        AppendF(out, "%d", 1);
        if (!legend.points.empty()) {
            const PltkGroupInfo& first = legend.points.front();
            // For these two codes the name is made from the first point's text alone; its icon
            // numbers and any further points are left out.
            if (first.objectCode == 126 || first.objectCode == 158) {
                out += "#s" + first.text.toUtf8();
            } else if (first.objectCode == SPOT_SOUNDING) {
                AppendF(out, "#f%.2f", static_cast<double>(first.value));
            } else {
                // Each point adds its set and index, joined by a plus sign: icons 12 and 13 of set
                // 77 give "1#77#12+#77#13".
                for (std::size_t i = 0; i < legend.points.size(); ++i) {
                    if (i > 0) out += '+';
                    AppendF(out, "#%d#%d", legend.points[i].icon.set, legend.points[i].icon.index);
                }
                // Tide and current icons also carry the first point's text, so stations with
                // different labels get different names. Only a current adds its value, and only
                // when there is a text.
                if ((first.objectCode == TIDE_ID || first.objectCode == CURRENT_ID) &&
                    !first.text.empty()) {
                    out += "#s" + first.text.toUtf8();
                    if (first.objectCode == CURRENT_ID)
                        AppendF(out, "#f%.2f", static_cast<double>(first.value));
                }
            }
        }
    } else if (legend.kind == kLegendLine) {
        out = "2";
        for (std::size_t i = 0; i < legend.lines.size(); ++i) {
            if (i > 0) out += '+';
            const LineData& line = legend.lines[i];
            AppendF(out, "#x%.8x#%d#%d", line.colour, line.thickness, line.pattern);
        }
    } else if (legend.kind == kLegendArea) {
        const AreaLayerData& area = legend.area;
        out = "3";
        AppendF(out, "%d", area.flags);
        if ((area.flags & kAreaFill) != 0) {
            // Set -1 is a plain colour, 0 to 8 are patterns with a palette of 2, 4 or 16 slots,
            // and other sets are named with a zero mask and no colours.
            const int kind = area.patternSet;
            if (kind == -1) {
                AppendF(out, "#x%.8x", area.fillColour);
            } else if (kind >= 0 && kind <= 8) {
                const int count = kind == 0 ? 2 : (kind >= 7 ? 16 : 4);
                std::string colours;
                // The mask tells which slots the listed colours belong to, so equal colours in
                // different slots give different names. With slots 0 and 2 of four in use it is 1
                // + 4 = 5, written "#x00000005". It goes before the colours but is known only
                // after the loop, hence the separate string.
                unsigned mask = 0;
                for (int i = 0; i < count; ++i) {
                    const uint32_t colour = area.palette[static_cast<std::size_t>(i)];
                    if (colour == kEmptyFillSlot) continue;
                    AppendF(colours, "#x%.8x", colour);
                    mask |= 1u << i;
                }
                AppendF(out, "#x%.8x", mask);
                out += colours;
                AppendF(out, "#%d#%d", kind, area.patternIndex);
            } else {
                AppendF(out, "#x%.8x#%d#%d", 0u, kind, area.patternIndex);
            }
        }
        if (area.flags == (kAreaFill | kAreaStroke)) out += '+';
        if ((area.flags & kAreaStroke) != 0)
            AppendF(out, "#x%.8x#%d#%d", area.border.colour, area.border.thickness,
                    area.border.pattern);
    } else {
        name.clear();
        return false;
    }
    // Scales of 1 and below add nothing and share one name.
    if (scale >= 2 && !out.empty()) AppendF(out, "@%dx", scale);
    name = UNI::String(out);
    return true;
}

bool OrvFeatureInfo::CreateIconFile(const UNI::String& folder, UNI::String& name, int scale) const {
    UNI::String iconName;
    if (!GetIconName(iconName, scale)) {
        name.clear();
        return false;
    }
    const std::string fileName = EscapeFileName(iconName.toUtf8()) + ".png";
    name = UNI::String(fileName);
    // The file name is appended without a separator, so this relies on Validate returning a folder
    // path that ends in one.
    const std::string path = Velmarsh::FileSystem::Path::Validate(folder).toUtf8() + fileName;
    const Velmarsh::FileSystem::FileStatus status =
        Velmarsh::FileSystem::FileUtil::getFileAttributes(UNI::String(path));
    // A regular file of that name ends the call without drawing. `name` is already set by now, and
    // it stays set when a later step fails and the answer is false.
    if ((status.flags & Velmarsh::FileSystem::FileStatus::Regular) != 0) return true;

    OrvImage image;
    // Drawn in normal mode, so the icon flag, which the file name does not carry, has no effect on
    // the file.
    if (!GetIcon(image, Velmarsh::Daz::Image::PixelFormat::Argb8888, kFeatureIconNormal, scale))
        return false;
    std::vector<uint8_t> bytes;
    Velmarsh::Daz::Writer::Internal::PngWriter writer;
    if (!writer.encode(image, bytes)) return false;
    // Another caller may draw the same icon at the same time: each writes a
    // file of its own and the last rename wins with identical bytes.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid()) + "." +
                                  std::to_string(reinterpret_cast<std::uintptr_t>(this));
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a write error can first show here. The
    // file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool OrvFeatureInfo::GetPixelOffsetForZoomLvl(float scale, int& dx, int& dy, bool easyView) const {
    // Has to come first: rbegin and begin below may not be read on an empty map.
    if (mZoomOffsets.empty()) return false;
    const int zoom = OrvChartView::CalculateZoomLevelFromScale(scale, mGeoPosition, easyView);
    if (zoom > mZoomOffsets.rbegin()->first) return false;
    auto entry = mZoomOffsets.begin();
    // With entries for zooms 10, 11 and 13, zoom 8 takes the entry of 10 and zoom 11 its own,
    // while 12 (a gap) and 14 (above the range) answer false. `dx` and `dy` are written only on
    // success.
    if (zoom >= entry->first) {
        entry = mZoomOffsets.find(zoom);
        if (entry == mZoomOffsets.end()) return false;
    }
    const PixelOffset diamond = GetDiamondOffset(easyView);
    dx = entry->second.dx + diamond.dx;
    dy = entry->second.dy + diamond.dy;
    return true;
}

bool OrvFeatureInfo::operator<(const OrvFeatureInfo& other) const {
    // Names count only between exactly equal distances. Records that also have the same name apart
    // from case are equivalent, so a sort may leave them in either order.
    if (mDistance != other.mDistance) return mDistance < other.mDistance;
    return ::strcasecmp(mName.c_str(), other.mName.c_str()) < 0;
}

// Lets lists of record pointers be sorted by what they point to; neither pointer may be null.
bool OrvFeatureInfo::CompareFirstByDistance(const OrvFeatureInfo* a, const OrvFeatureInfo* b) {
    return *a < *b;
}

}  // namespace Orvane
