/*
 * Makes, archives, restores and compares map items. A new item gets a random uuid and the current
 * time. A restored one is built by the maker that RegisterArchiveClasses has put under its class
 * name, and its decoding constructor fills in a default where an entry is missing or of the wrong
 * type. Comparison rests on the virtual isEqual, which articles answer by number instead of uuid;
 * user items add their dates to it and have a separate name order for lists.
 */
#include "engine/features/orvi_item.h"

#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

#include "engine/features/orvi_item_geo.h"
#include "engine/platform/uni/uni_string.h"
#include "host/uuid/host_uuid.h"

namespace {

// These texts are part of the archive format: the decoding constructors look up exactly what
// EncodeWithArchiver writes. After a rename, entries of existing archives read as missing and the
// defaults silently take their place.
constexpr std::string_view kUuidKey = "uuid";
constexpr std::string_view kNameKey = "itemName";
constexpr std::string_view kShortDescriptionKey = "itemShortDescr";
constexpr std::string_view kPointXKey = "geoPointx";
constexpr std::string_view kPointYKey = "geoPointy";
constexpr std::string_view kElevationKey = "elevation";
constexpr std::string_view kMoreDetailKey = "moreDetail";
constexpr std::string_view kItemListKey = "itemList";
constexpr std::string_view kDetailsKey = "details";
constexpr std::string_view kCreationDateKey = "creationDate";
constexpr std::string_view kModDateKey = "modDate";
constexpr std::string_view kImageDataKey = "imageData";
constexpr std::string_view kArticleIdKey = "articleID";

std::string NewUuidText() {
    unsigned char uuid[kHostUuidSize];
    if (!host_uuid_generate_random(uuid)) {
        // The kernel's source failed: a seeded generator still gives an
        // identity no other item of this process has.
        static std::mutex mutex;
        // Seeded once, on the first failure, and shared by later ones. The language lets one
        // thread construct it while others wait; the mutex is for the draws, which change the
        // generator's state.
        static std::mt19937_64 generator{std::random_device{}()};
        std::lock_guard lock(mutex);
        for (unsigned char& byte : uuid) byte = static_cast<unsigned char>(generator());
        // Marks the bytes as a random (version 4) UUID: the high half of byte 6 becomes 4, so 0xAB
        // turns into 0x4B, and the top two bits of byte 8 become 10, so 0xFF turns into 0xBF.
        uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x40);
        uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);
    }
    // One more than the text length, for the terminating zero at which the conversion to
    // std::string stops.
    char text[kHostUuidTextLength + 1];
    host_uuid_unparse(uuid, text);
    return text;
}

// Strips blanks at both ends and keeps inner ones: in "  a b " first is 2 and last is 4, so three
// characters remain. Text of blanks alone leaves early, which keeps npos out of the length
// arithmetic.
std::string Trimmed(const std::string& text) {
    constexpr const char* kBlanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Dates are kept and archived in whole microseconds since 1970, which a
// 64-bit count holds exactly for the clock's whole range.
using Microseconds = std::chrono::microseconds;
// Bounds what DecodeDate accepts. A clock that counts nanoseconds multiplies by 1000, and 9e15
// microseconds become 9e18 nanoseconds, just under the signed 64-bit limit of about 9.22e18.
constexpr std::int64_t kDateLimitUs = 9'000'000'000'000'000;  // about 285 years either way

// Cut to whole microseconds from the start, so a date equals its own archived and decoded form.
host::Date Now() { return std::chrono::floor<Microseconds>(std::chrono::system_clock::now()); }

std::int64_t MicrosecondsSince1970(host::Date date) {
    return std::chrono::floor<Microseconds>(date.time_since_epoch()).count();
}

std::optional<host::Date> DecodeDate(const host::ArchiveDecoder& decoder, std::string_view key) {
    const host::ArchiveValue* value = decoder.DecodeValue(key);
    const std::int64_t* us = value != nullptr ? value->AsInteger() : nullptr;
    if (us == nullptr || *us > kDateLimitUs || *us < -kDateLimitUs) return std::nullopt;
    return host::Date(Microseconds(*us));
}

// Null stands for a missing entry and for one of another type alike. The pointer leads into the
// value the decoder returned, so callers copy the text at once.
const std::string* DecodeText(const host::ArchiveDecoder& decoder, std::string_view key) {
    const host::ArchiveValue* value = decoder.DecodeValue(key);
    return value != nullptr ? value->AsString() : nullptr;
}

std::optional<double> DecodeNumber(const host::ArchiveDecoder& decoder, std::string_view key) {
    const host::ArchiveValue* value = decoder.DecodeValue(key);
    if (value == nullptr) return std::nullopt;
    // The floating form is tried first, then the integer one: an elevation archived as the integer
    // 12 still reads as 12.0.
    if (const double* number = value->AsDouble()) return *number;
    if (const std::int64_t* number = value->AsInteger()) return static_cast<double>(*number);
    return std::nullopt;
}

// Integers are truncated to their low 32 bits, as the positions were
// archived from 32-bit fields.
std::optional<std::int32_t> DecodeTruncatedInteger(const host::ArchiveDecoder& decoder,
                                                   std::string_view key) {
    const host::ArchiveValue* value = decoder.DecodeValue(key);
    const std::int64_t* number = value != nullptr ? value->AsInteger() : nullptr;
    if (number == nullptr) return std::nullopt;
    // The step through the unsigned type drops the high bits modulo 2^32: 4294967297 gives 1 and
    // 4294967295 gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*number));
}

const host::ArchiveValue::Dictionary* DecodeDictionary(const host::ArchiveDecoder& decoder,
                                                       std::string_view key) {
    const host::ArchiveValue* value = decoder.DecodeValue(key);
    return value != nullptr ? value->AsDictionary() : nullptr;
}

}  // namespace

// ---- OrviItem

OrviItem::OrviItem() : uuid(NewUuidText()), creationDate(Now()) { modDate = creationDate; }

std::shared_ptr<OrviItem> OrviItem::initTempItem() {
    auto item = std::make_shared<OrviItem>();
    item->itemType = kOrviItemTemporary;
    return item;
}

OrviItem::OrviItem(host::ArchiveDecoder& decoder) {
    const std::string* archivedUuid = DecodeText(decoder, kUuidKey);
    // The stored identity is trimmed because isEqual compares the texts exactly. A new one is made
    // when the archive has no text under the key.
    uuid = archivedUuid != nullptr ? Trimmed(*archivedUuid) : NewUuidText();
    creationDate = DecodeDate(decoder, kCreationDateKey).value_or(Now());
    // Has to follow creationDate, which stands in for a missing modification date.
    modDate = DecodeDate(decoder, kModDateKey).value_or(creationDate);
    if (const std::string* name = DecodeText(decoder, kNameKey)) itemName = *name;
    if (const std::string* text = DecodeText(decoder, kShortDescriptionKey))
        mShortDescription = *text;
    if (const host::ArchiveValue* more = decoder.DecodeValue(kMoreDetailKey)) {
        if (const bool* flag = more->AsBool()) moreDetail = *flag;
    }
    if (const auto* links = DecodeDictionary(decoder, kItemListKey)) {
        // Each link names an item kind; anything else is no link.
        for (const auto& [key, value] : *links) {
            const std::int64_t* kind = value.AsInteger();
            // The range test precedes the cast, so a kind of 4294967297 is dropped instead of
            // wrapping to 1. Coordinates, by contrast, are cut to their low 32 bits.
            if (kind != nullptr && *kind >= INT32_MIN && *kind <= INT32_MAX)
                itemList.emplace(key, static_cast<std::int32_t>(*kind));
        }
    }
    if (const auto* archived = DecodeDictionary(decoder, kDetailsKey)) {
        for (const auto& [key, value] : *archived) details.emplace(key, value);
    }
    if (const host::ArchiveValue* data = decoder.DecodeValue(kImageDataKey)) {
        if (const auto* bytes = data->AsData(); bytes != nullptr && !bytes->empty())
            iconImage = host::Image::decode(*bytes);
    }
    geoPoint.x = DecodeTruncatedInteger(decoder, kPointXKey).value_or(0);
    geoPoint.y = DecodeTruncatedInteger(decoder, kPointYKey).value_or(0);
    elevation = static_cast<float>(DecodeNumber(decoder, kElevationKey).value_or(0.0));
    itemType = kOrviItemPoint;
}

void OrviItem::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    encoder.EncodeString(kUuidKey, uuid);
    encoder.EncodeString(kNameKey, itemName);
    encoder.EncodeString(kShortDescriptionKey, mShortDescription);
    encoder.EncodeInteger(kPointXKey, geoPoint.x);
    encoder.EncodeInteger(kPointYKey, geoPoint.y);
    encoder.EncodeDouble(kElevationKey, elevation);
    encoder.EncodeBool(kMoreDetailKey, moreDetail);
    host::ArchiveValue::Dictionary links;
    for (const auto& [key, kind] : itemList) links.emplace(key, host::ArchiveValue::Integer(kind));
    encoder.EncodeValue(kItemListKey, host::ArchiveValue::FromDictionary(std::move(links)));
    host::ArchiveValue::Dictionary plain;
    for (const auto& [key, value] : details)
        if (const host::ArchiveValue* archived = value.plain()) plain.emplace(key, *archived);
    encoder.EncodeValue(kDetailsKey, host::ArchiveValue::FromDictionary(std::move(plain)));
    encoder.EncodeInteger(kCreationDateKey, MicrosecondsSince1970(creationDate));
    encoder.EncodeInteger(kModDateKey, MicrosecondsSince1970(modDate));
    // Without an icon the key is not written at all, and decoding then leaves iconImage null.
    if (iconImage != nullptr) encoder.EncodeData(kImageDataKey, iconImage->encodePNG());
}

void OrviItem::RegisterArchiveClasses() {
    // fromArchive calls this each time; the flag keeps it to a single registration, and threads
    // that arrive meanwhile wait until it is complete.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = host::ArchiveClassRegistry::Shared();
        using Made = std::shared_ptr<host::Archivable>;
        // make_shared cannot reach the protected decoding constructor, but a plain new inside this
        // member can. OrviItemApp and OrviItemAppArticle name OrviItem as a friend for the same
        // reason.
        registry.Register(kArchiveClassName, [](host::ArchiveDecoder& decoder) -> Made {
            return std::shared_ptr<OrviItem>(new OrviItem(decoder));
        });
        registry.Register(OrviItemApp::kArchiveClassName,
                          [](host::ArchiveDecoder& decoder) -> Made {
                              return std::shared_ptr<OrviItemApp>(new OrviItemApp(decoder));
                          });
        registry.Register(
            OrviItemGeo::kArchiveClassName,
            [](host::ArchiveDecoder& decoder) -> Made { return OrviItemGeo::decode(decoder); });
        registry.Register(
            OrviItemAppArticle::kArchiveClassName, [](host::ArchiveDecoder& decoder) -> Made {
                return std::shared_ptr<OrviItemAppArticle>(new OrviItemAppArticle(decoder));
            });
    });
}

std::vector<std::uint8_t> OrviItem::archive() const {
    return host::Archiver().ArchiveObject(*this);
}

std::shared_ptr<OrviItem> OrviItem::fromArchive(const std::vector<std::uint8_t>& bytes) {
    RegisterArchiveClasses();
    host::Unarchiver unarchiver;
    if (unarchiver.Load(bytes) != host::ArchiveError::None) return nullptr;
    auto item = unarchiver.DecodeRootObject<OrviItem>();
    // Decoding can still fail after Load has succeeded, so the error is asked again and a partly
    // read item is not handed out.
    if (unarchiver.error() != host::ArchiveError::None) return nullptr;
    return item;
}

bool OrviItem::isEqual(const OrviItem& other) const { return uuid == other.uuid; }

int OrviItem::compare(const OrviItem& other) const {
    // isEqual is called virtually, so the subclass decides what sameness means: two articles
    // numbered 7 with different uuids pass this first test.
    const bool same = isEqual(other) && itemName == other.itemName && geoPoint == other.geoPoint &&
                      elevation == other.elevation && itemList == other.itemList &&
                      details == other.details;
    return same ? 0 : -1;
}

// ---- OrviItemApp

namespace {

// The difference in whole seconds (truncated) beyond one second either way.
int CompareDates(host::Date mine, host::Date theirs) {
    // The cast drops the fraction toward zero: 1.9 seconds counts as 1 and gives 0, 2.0 seconds
    // gives 1, and -2.5 gives -1.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(mine - theirs).count();
    if (seconds > 1) return 1;
    if (seconds < -1) return -1;
    return 0;
}

// The uuid settles ties between equal names and keeps list order fixed: "Reef" with uuid "a1"
// sorts as "REEF, A1".
std::string NameOrderText(const OrviItem& item) {
    return UNI::String(item.itemName + ", " + item.uuid).toUpper().cString();
}

}  // namespace

int OrviItemApp::compare(const OrviItem& other) const {
    if (dynamic_cast<const OrviItemApp*>(&other) == nullptr) return -1;
    if (const int base = OrviItem::compare(other); base != 0) return base;
    // The creation dates outrank the modification dates, which count just where the former lie
    // less than two seconds apart.
    if (const int created = CompareDates(creationDate, other.creationDate); created != 0)
        return created;
    return CompareDates(modDate, other.modDate);
}

int OrviItemApp::compareItem(const OrviItemApp& other) const {
    const int order = NameOrderText(*this).compare(NameOrderText(other));
    // std::string::compare promises no more than a sign, so the result is brought to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::string OrviItemApp::getNameForItemList(const std::vector<std::shared_ptr<OrviItem>>& list,
                                            const OrviItem& item) {
    // Null entries are skipped. If the list holds the item itself, its own name counts as taken.
    std::set<std::string, std::less<>> names;
    for (const auto& other : list)
        if (other != nullptr) names.insert(other->itemName);
    if (names.count(item.itemName) == 0) return item.itemName;
    // At most list.size() candidates can be taken, so this ends.
    for (std::size_t n = 1;; ++n) {
        // With "Dock" and "Dock (1)" in the list, an item named "Dock" gets "Dock (2)". The lowest
        // free number wins, so gaps are filled.
        std::string candidate = item.itemName + " (" + std::to_string(n) + ")";
        if (names.count(candidate) == 0) return candidate;
    }
}

// ---- OrviItemAppArticle

OrviItemAppArticle::OrviItemAppArticle(std::int32_t articleID) : mArticleID(articleID) {
    itemType = kOrviItemArticle;
}

OrviItemAppArticle::OrviItemAppArticle(host::ArchiveDecoder& decoder)
    : OrviItemApp(decoder), mArticleID(DecodeTruncatedInteger(decoder, kArticleIdKey).value_or(0)) {
    // Has to stand in the body: the base's decoding constructor has just set kOrviItemPoint, and
    // the archive does not hold the kind.
    itemType = kOrviItemArticle;
}

void OrviItemAppArticle::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    OrviItemApp::EncodeWithArchiver(encoder);
    encoder.EncodeInteger(kArticleIdKey, mArticleID);
}

bool OrviItemAppArticle::isEqual(const OrviItem& other) const {
    // The cast turns away items of other classes, even one that bears the same uuid.
    const auto* article = dynamic_cast<const OrviItemAppArticle*>(&other);
    return article != nullptr && article->mArticleID == mArticleID;
}
