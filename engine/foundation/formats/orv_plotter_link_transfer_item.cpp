/*
 * Converts transfer items to names of the form file@@type@@version and back, converts versions to
 * dates and back, and puts items or names into transfer order. A decoded item is filled only after
 * every piece of the name has passed its check. Sorting names decodes both names of each
 * comparison and then uses the item comparison, so lists of names and lists of items follow the
 * same rules. The folder functions return fixed relative paths that end in a slash.
 */
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/foundation/fs/path.h"
#include "engine/foundation/text/orv_text_utils.h"
#include "engine/foundation/utl_date_time.h"

namespace Orvane {

namespace {

using Velmarsh::UTL::DateTime;

constexpr int64_t kVersionEpochSince1970 = 1262304000;  // 2010-01-01 00:00:00
constexpr char kSeparator[] = "@@";
constexpr char kDatasetMarker[] = "mobileLink";

// Whole-text base-10 number of a version or type piece; false for anything
// else, so "12abc" or "-3" never become a version.
bool ParseDecimal(const UNI::String& text, int64_t maxValue, int64_t& out) {
    // The limit is tested after each digit, so with the 32-bit limits used here the 64-bit sum
    // cannot overflow: "4294967296" is refused at its tenth digit. Leading zeros are accepted, and
    // out is written only on success.
    const char* s = text.cString();
    // Without this test an empty text would pass the loop and count as 0.
    if (*s == '\0') return false;
    int64_t v = 0;
    for (; *s != '\0'; ++s) {
        if (*s < '0' || *s > '9') return false;
        v = v * 10 + (*s - '0');
        if (v > maxValue) return false;
    }
    out = v;
    return true;
}

// A transfer name's file part names a file in a card folder: nothing that
// could climb out of it or name another folder.
bool IsPlainFileName(const UNI::String& name) {
    // Both kinds of slash are refused, whatever the platform. The search for ".." also refuses
    // harmless names such as "a..b".
    const char* s = name.cString();
    if (std::strchr(s, '/') != nullptr || std::strchr(s, '\\') != nullptr) return false;
    return std::strcmp(s, ".") != 0 && std::strstr(s, "..") == nullptr;
}

UNI::String FileNameOf(const UNI::String& path) {
    UNI::String folder;
    return Velmarsh::FileSystem::Path::SplitPath(path, folder);
}

bool SortsByPath(int32_t type) {
    return type == OrvPlotterLinkTransferItem::kUgcTile ||
           type == OrvPlotterLinkTransferItem::kChartTile;
}

}  // namespace

OrvPlotterLinkTransferItem::OrvPlotterLinkTransferItem(TRANSFER_ITEM_TYPE type,
                                                       const UNI::String& path,
                                                       const UNI::String& version)
    : mLocalPath(path), mVersion(static_cast<uint32_t>(version.toInt(10))), mType(type) {}

OrvPlotterLinkTransferItem::OrvPlotterLinkTransferItem(TRANSFER_ITEM_TYPE type,
                                                       const UNI::String& path, uint32_t version)
    : mLocalPath(path), mVersion(version), mType(type) {}

// Printed as unsigned, so versions above 2147483647 do not turn negative.
UNI::String OrvPlotterLinkTransferItem::GetVersionStr() const {
    UNI::String s;
    s.format("%u", static_cast<unsigned>(mVersion));
    return s;
}

// Only the file name goes into the transfer name. The folder is lost, so an item decoded from it
// holds a bare file name as its local path.
UNI::String OrvPlotterLinkTransferItem::GenerateTrasferName(
    const OrvPlotterLinkTransferItem& item) {
    UNI::String name = FileNameOf(item.mLocalPath);
    UNI::String tail;
    tail.format("@@%d@@%u", static_cast<int>(item.mType), static_cast<unsigned>(item.mVersion));
    name += tail;
    return name;
}

bool OrvPlotterLinkTransferItem::DecodeTransferName(const UNI::String& name,
                                                    OrvPlotterLinkTransferItem& item) {
    // No file name holds a NUL, and the splitting below reads C texts.
    if (std::strlen(name.cString()) != name.size()) return false;
    std::vector<UNI::String> pieces;
    Tokenize(name, UNI::String(kSeparator), pieces, true);
    // A file name that itself contains "@@" yields more than three pieces and is refused here.
    if (pieces.size() != 3) return false;
    int64_t type = 0;
    int64_t version = 0;
    if (!IsPlainFileName(pieces[0]) ||
        !ParseDecimal(pieces[1], std::numeric_limits<int32_t>::max(), type) ||
        !ParseDecimal(pieces[2], std::numeric_limits<uint32_t>::max(), version)) {
        return false;
    }
    item.mLocalPath = pieces[0];
    // The number is not compared with the listed kinds: 2 is kept as the value 2. The limit in the
    // check above matches the enum's int32_t base, so the cast loses nothing.
    item.mType = static_cast<TRANSFER_ITEM_TYPE>(type);
    item.mVersion = static_cast<uint32_t>(version);
    return true;
}

uint32_t OrvPlotterLinkTransferItem::GetVersionFromDate(const DateTime& date) {
    // Computed and clamped in 64 bits before narrowing, because a date before 2010 would otherwise
    // wrap to a huge version. 2010-01-02 00:00:00 gives 86400.
    const int64_t seconds = date.ToEpoch() - kVersionEpochSince1970;
    return static_cast<uint32_t>(
        std::clamp<int64_t>(seconds, 0, std::numeric_limits<uint32_t>::max()));
}

DateTime OrvPlotterLinkTransferItem::GetDateFromVersion(uint32_t version) {
    // Versions after 2100 lie beyond the engine's dates: hold them to its end
    // rather than wrap round to a date before 2010.
    const int64_t lastEpoch = (DateTime() + DateTime::MaxTimeSpan).ToEpoch();
    // The sum is made in 64 bits, since the largest version gives 5557271295, which does not fit
    // in 32. Version 86400 gives 1262390400, which is 2010-01-02.
    const int64_t epoch = std::min<int64_t>(kVersionEpochSince1970 + version, lastEpoch);
    return DateTime(static_cast<unsigned long>(epoch));
}

UNI::String OrvPlotterLinkTransferItem::GetOrvaneFolder() { return UNI::String("Orvane/"); }
UNI::String OrvPlotterLinkTransferItem::GetChartsPath() { return UNI::String("Orvane/Charts/"); }
UNI::String OrvPlotterLinkTransferItem::GetRootFolder() {
    // Ends in the same marker at which the two dataset functions below cut a path.
    return UNI::String("Orvane/Tiles/") + kDatasetMarker + "/";
}
UNI::String OrvPlotterLinkTransferItem::GetArchiveFolder() { return UNI::String("Archive/"); }
UNI::String OrvPlotterLinkTransferItem::GetArchiveRouteFolder() { return UNI::String("Routes/"); }
UNI::String OrvPlotterLinkTransferItem::GetArchiveMarkersFolder() {
    return UNI::String("Markers/");
}

UNI::String OrvPlotterLinkTransferItem::GetDatasetRootFolder(const UNI::String& path) {
    return Velmarsh::FileSystem::Path(path).LeftPath(kDatasetMarker);
}

UNI::String OrvPlotterLinkTransferItem::GetDatasetFolder(const UNI::String& path) {
    return Velmarsh::FileSystem::Path(path).RightPath(kDatasetMarker);
}

// A strict ordering, as the sort functions require: two preferred-route items compare false both
// ways and so count as equal.
bool OrvPlotterLinkTransferItem::CompareItemsPredicate(const OrvPlotterLinkTransferItem& a,
                                                       const OrvPlotterLinkTransferItem& b) {
    if (a.mType == kPreferredRoutes) return b.mType != kPreferredRoutes;
    if (b.mType == kPreferredRoutes) return false;
    // Kinds 4 and 5 can share one path order because no other kind lies between them; a kind in
    // between would make the ordering inconsistent. The paths are compared byte by byte, so "B"
    // comes before "a".
    if (SortsByPath(a.mType) && SortsByPath(b.mType)) {
        return std::strcmp(a.mLocalPath.cString(), b.mLocalPath.cString()) < 0;
    }
    return a.mType < b.mType;
}

// A name that does not decode leaves its item at kNone with an empty path, so it sorts after the
// preferred routes and before the other listed kinds.
bool OrvPlotterLinkTransferItem::CompareNamesPredicate(const UNI::String& a, const UNI::String& b) {
    OrvPlotterLinkTransferItem itemA, itemB;
    DecodeTransferName(a, itemA);
    DecodeTransferName(b, itemB);
    return CompareItemsPredicate(itemA, itemB);
}

// Sorted in a vector, because the standard sort needs random access, and then moved back into the
// emptied list. The stable sort keeps equal items, such as two route files, in their former order.
void OrvPlotterLinkTransferItem::SortItems(OrvList<OrvPlotterLinkTransferItem>& items) {
    std::vector<OrvPlotterLinkTransferItem> sorted(items.begin(), items.end());
    std::stable_sort(sorted.begin(), sorted.end(), CompareItemsPredicate);
    items.clear();
    for (auto& item : sorted) items.push_back(std::move(item));
}

// This sort is not stable: names that compare equal, such as two route files, may come out in
// either order.
void OrvPlotterLinkTransferItem::SortNames(std::vector<UNI::String>& names) {
    std::sort(names.begin(), names.end(), CompareNamesPredicate);
}

}  // namespace Orvane
