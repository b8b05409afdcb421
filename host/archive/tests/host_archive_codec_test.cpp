/*
 * Tests the tagged binary archive format, the object archiver built on it and the CRC-32 helper.
 * Small archivable classes write their fields through an encoder, and factories held in one shared
 * registry rebuild them from a decoder. The value tests work on encoded bytes directly, including
 * damaged copies of a good archive. The object tests encode, load the bytes into an unarchiver,
 * ask for a root of a given type and then look at the recorded error. Loading must come before
 * decoding, and an empty byte vector stands for a refused encoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/archive/host_archive_value.h"
#include "host/archive/host_archiver.h"
#include "host/archive/host_byte_codec.h"

namespace {

using host::Archivable;
using host::ArchiveClassRegistry;
using host::ArchiveDecoder;
using host::ArchiveEncoder;
using host::ArchiveError;
using host::Archiver;
using host::ArchiveValue;
using host::Unarchiver;
using Bytes = std::vector<std::uint8_t>;

// A small class hierarchy in the shape of the app's archived objects: map
// items sharing a base, and a position wrapper.
class Item : public Archivable {
public:
    std::string name;
    void EncodeWithArchiver(ArchiveEncoder& encoder) const override {
        encoder.EncodeString("name", name);
    }
};

// Encoding runs the base class first, so the shared name field is stored beside the derived one.
// Without that call the name would be absent and the factory would fall back to an empty string.
class Marker : public Item {
public:
    std::int32_t icon = 0;
    std::string ArchiveClassName() const override { return "Marker"; }
    void EncodeWithArchiver(ArchiveEncoder& encoder) const override {
        Item::EncodeWithArchiver(encoder);
        encoder.EncodeInteger("icon", icon);
    }
};

class Photo : public Item {
public:
    Bytes thumbnail;
    std::string ArchiveClassName() const override { return "Photo"; }
    void EncodeWithArchiver(ArchiveEncoder& encoder) const override {
        Item::EncodeWithArchiver(encoder);
        encoder.EncodeData("thumbnail", thumbnail);
    }
};

class Point : public Archivable {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string ArchiveClassName() const override { return "Point"; }
    void EncodeWithArchiver(ArchiveEncoder& encoder) const override {
        encoder.EncodeInteger("x", x);
        encoder.EncodeInteger("y", y);
    }
};

// Holds a list of items and one optional point: objects inside objects.
class Folder : public Archivable {
public:
    std::vector<std::shared_ptr<Item>> items;
    // May stay null; the encoder is then handed a null pointer rather than the key being left out.
    std::shared_ptr<Point> centre;
    std::vector<std::string> history;
    std::shared_ptr<Folder> parent;  // may form a cycle in the cycle test
    std::string ArchiveClassName() const override { return "Folder"; }
    void EncodeWithArchiver(ArchiveEncoder& encoder) const override {
        encoder.EncodeObjects("items", items);
        encoder.EncodeObject("centre", centre.get());
        // Each string is wrapped as a value of its own because an array holds values, not raw
        // strings. An empty history still writes the key, with an empty array.
        ArchiveValue::Array texts;
        for (const auto& text : history) texts.push_back(ArchiveValue::String(text));
        encoder.EncodeValue("history", ArchiveValue::FromArray(std::move(texts)));
        // Follows the link recursively, so a chain of parents is archived whole. With no parent
        // the key is not written at all.
        if (parent) encoder.EncodeObject("parent", parent.get());
    }
};

// Maps the stored class names to factories. A field that cannot be decoded becomes a default
// through value_or, so a factory still returns an object and the failure shows only in the
// unarchiver's error. The names must match what ArchiveClassName returns.
void RegisterTestClasses(ArchiveClassRegistry& r) {
    r.Register("Marker", [](ArchiveDecoder& d) -> std::shared_ptr<Archivable> {
        auto m = std::make_shared<Marker>();
        m->name = d.DecodeString("name").value_or("");
        m->icon = d.DecodeInt32("icon").value_or(0);
        return m;
    });
    r.Register("Photo", [](ArchiveDecoder& d) -> std::shared_ptr<Archivable> {
        auto p = std::make_shared<Photo>();
        p->name = d.DecodeString("name").value_or("");
        p->thumbnail = d.DecodeData("thumbnail").value_or(Bytes{});
        return p;
    });
    r.Register("Point", [](ArchiveDecoder& d) -> std::shared_ptr<Archivable> {
        auto p = std::make_shared<Point>();
        p->x = d.DecodeInt32("x").value_or(0);
        p->y = d.DecodeInt32("y").value_or(0);
        return p;
    });
    r.Register("Folder", [](ArchiveDecoder& d) -> std::shared_ptr<Archivable> {
        auto f = std::make_shared<Folder>();
        // Asks for the base type, so markers and photos may share the list while a point in it
        // would be refused.
        f->items = d.DecodeObjects<Item>("items").value_or(std::vector<std::shared_ptr<Item>>{});
        f->centre = d.DecodeObject<Point>("centre");
        // The parent field is not read back, so a decoded folder has a null parent even when one
        // was archived.
        f->history = d.DecodeStrings("history").value_or(std::vector<std::string>{});
        return f;
    });
}

// Built on first use and then shared by the tests. The second static depends on the first: its
// initializer registers the classes exactly once, and the comma expression turns that void call
// into a bool.
ArchiveClassRegistry& Registry() {
    static ArchiveClassRegistry registry;
    static const bool registered = (RegisterTestClasses(registry), true);
    (void)registered;
    return registry;
}

// Uses a non-fatal expectation, so the value is returned even when the result code differs and the
// caller's own comparison still runs.
ArchiveValue Decoded(const Bytes& bytes, ArchiveError expected = ArchiveError::None) {
    ArchiveValue value;
    EXPECT_EQ(host::DecodeArchiveValue(bytes.data(), bytes.size(), value), expected);
    return value;
}

// Wraps an integer in depth arrays of one element: 0 gives 1, and 2 gives [[1]]. The innermost
// integer is not counted as a level.
ArchiveValue Nested(int depth) {
    ArchiveValue value = ArchiveValue::Integer(1);
    for (int i = 0; i < depth; ++i) value = ArchiveValue::FromArray({value});
    return value;
}

TEST(HostArchiveValue, RoundTrip_KeepsEveryKindExactly) {
    ArchiveValue::Dictionary dictionary;
    dictionary["empty"] = ArchiveValue::String("");
    // Has 8 characters but 11 bytes in UTF-8, so a length counted in characters would cut the text
    // short.
    dictionary["text"] = ArchiveValue::String("Zürich ⚓");
    // The two ends of the 64-bit range show that integers do not pass through a double, which has
    // 53 bits of precision and would round the maximum up to 2^63.
    dictionary["min"] = ArchiveValue::Integer(std::numeric_limits<std::int64_t>::min());
    dictionary["max"] = ArchiveValue::Integer(std::numeric_limits<std::int64_t>::max());
    dictionary["pi"] = ArchiveValue::Double(3.141592653589793);
    dictionary["negzero"] = ArchiveValue::Double(-0.0);
    // A NaN is unequal to itself under the plain == of doubles, so the tree comparison below holds
    // only if values compare doubles in another way.
    dictionary["nan"] = ArchiveValue::Double(std::numeric_limits<double>::quiet_NaN());
    dictionary["yes"] = ArchiveValue::Bool(true);
    dictionary["no"] = ArchiveValue::Bool(false);
    dictionary["null"] = ArchiveValue();
    dictionary["bytes"] = ArchiveValue::Data({0, 1, 2, 255});
    dictionary["list"] =
        ArchiveValue::FromArray({ArchiveValue::Integer(1), ArchiveValue::String("two")});
    dictionary["object"] = ArchiveValue::FromObject("Point", {{"x", ArchiveValue::Integer(-5)}});
    const ArchiveValue root = ArchiveValue::FromDictionary(dictionary);

    const Bytes bytes = host::EncodeArchiveValue(root);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Decoded(bytes), root);
    // Encoding the decoded tree again must give identical bytes, which also catches a loss that
    // the value comparison might treat as equal, such as the sign of -0.0.
    EXPECT_EQ(host::EncodeArchiveValue(Decoded(bytes)), bytes) << "one tree, one encoding";
}

// The writer applies the reader's limits: invalid UTF-8, an empty class name and one level too
// many each give an empty result. The last line pins the boundary, since exactly kMaxArchiveDepth
// arrays are still accepted.
TEST(HostArchiveValue, Encode_RefusesWhatCouldNotBeReadBack) {
    EXPECT_TRUE(host::EncodeArchiveValue(ArchiveValue::String("\xff")).empty());
    EXPECT_TRUE(host::EncodeArchiveValue(ArchiveValue::FromObject("", {})).empty());
    EXPECT_TRUE(host::EncodeArchiveValue(Nested(host::kMaxArchiveDepth + 1)).empty());
    EXPECT_FALSE(host::EncodeArchiveValue(Nested(host::kMaxArchiveDepth)).empty());
}

// Most cases copy one good archive and change a single aspect, so the refusal can be traced to
// that change. Offsets follow the layout below and must be adjusted along with the format.
TEST(HostArchiveValue, Decode_RefusesMalformedInput) {
    const Bytes good = host::EncodeArchiveValue(ArchiveValue::FromDictionary(
        {{"a", ArchiveValue::Integer(1)}, {"b", ArchiveValue::String("x")}}));
    ASSERT_FALSE(good.empty());
    // Byte layout: "QARC" 1 | 8 | count(4) | key "a" (4+1) | 3 int(8) | key "b" (4+1) | 5 len(4)
    // "x"
    const std::size_t firstKeyAt = 5 + 1 + 4;
    // With the first key at 10, its 5 bytes and the 9 bytes of tag and integer put the second key
    // at 24. The letters of the keys then sit at 14 and 28, and the whole archive is 35 bytes
    // long.
    const std::size_t secondKeyAt = firstKeyAt + 5 + 9;

    struct Case {
        const char* what;
        Bytes bytes;
        ArchiveError error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, ArchiveError::Malformed});
    cases.push_back({"magic only", Bytes(good.begin(), good.begin() + 4), ArchiveError::Malformed});
    {
        Bytes b = good;
        b[0] = 'X';
        cases.push_back({"wrong mark", b, ArchiveError::Malformed});
    }
    {
        Bytes b = good;
        b[4] = 2;
        cases.push_back({"unknown version", b, ArchiveError::Malformed});
    }
    // Cuts at 5, 8, 11 and so on up to 32, so the input ends inside the count, the keys, the
    // integer and the text's length, as well as directly after the header.
    for (std::size_t cut = 5; cut < good.size(); cut += 3) {
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(cut)),
                         ArchiveError::Malformed});
    }
    {
        Bytes b = good;
        // The tree itself is intact here; the refusal comes from the input not being used up
        // exactly.
        b.push_back(0);
        cases.push_back({"trailing byte", b, ArchiveError::Malformed});
    }
    {
        Bytes b = good;
        b[5] = 42;
        cases.push_back({"unknown tag", b, ArchiveError::Malformed});
    }
    {
        Bytes b = good;
        b[firstKeyAt + 4] = 'c';  // keys now "c", "b": out of order
        cases.push_back({"unsorted keys", b, ArchiveError::Malformed});
    }
    {
        Bytes b = good;
        b[secondKeyAt + 4] = 'a';  // "a" twice
        cases.push_back({"repeated key", b, ArchiveError::Malformed});
    }
    {
        Bytes b = good;
        // The stored length stays 1, so only the UTF-8 check can refuse this. The byte 0xC0 never
        // occurs in valid UTF-8.
        b.back() = 0xC0;  // the text "x" becomes an invalid UTF-8 byte
        cases.push_back({"invalid UTF-8", b, ArchiveError::Malformed});
    }
    {
        Bytes b = good;
        // The count occupies bytes 6 to 9, lowest first, so 2 becomes 65535 while the input still
        // holds two entries.
        b[6] = 0xFF;  // a count far beyond the input
        b[7] = 0xFF;
        cases.push_back({"forged count", b, ArchiveError::Malformed});
    }
    {
        // Nesting one level deeper than allowed: arrays of one element.
        Bytes b = {'Q', 'A', 'R', 'C', 1};
        // The loop includes its upper bound and so opens kMaxArchiveDepth + 1 arrays. The bytes
        // are written by hand because the encoder refuses to produce such a tree.
        for (int i = 0; i <= host::kMaxArchiveDepth; ++i) b.insert(b.end(), {7, 1, 0, 0, 0});
        b.push_back(0);
        cases.push_back({"too deep", b, ArchiveError::TooDeep});
    }
    {
        Bytes b = {'Q', 'A', 'R', 'C', 1, 9, 0, 0, 0, 0, 0, 0, 0, 0};
        cases.push_back({"object without class name", b, ArchiveError::Malformed});
    }

    for (const auto& c : cases) {
        // Starts as a non-null value so that the null check below proves the decoder cleared it,
        // rather than finding it untouched.
        ArchiveValue value = ArchiveValue::Integer(7);
        EXPECT_EQ(host::DecodeArchiveValue(c.bytes.data(), c.bytes.size(), value), c.error)
            << c.what;
        EXPECT_TRUE(value.IsNull()) << c.what << ": nothing is handed out from a refused archive";
    }
}

// Covers objects inside objects, two derived classes in one list and negative numbers. The casts
// confirm that each element comes back as its own class, not merely as the base.
TEST(HostArchiver, Objects_RoundTripThroughRegisteredFactories) {
    auto marker = std::make_shared<Marker>();
    marker->name = "Harbour";
    marker->icon = 7;
    auto photo = std::make_shared<Photo>();
    photo->name = "Pier";
    photo->thumbnail = {1, 2, 3};
    Folder folder;
    folder.items = {marker, photo};
    folder.centre = std::make_shared<Point>();
    folder.centre->x = -11382300;
    folder.centre->y = 5624000;
    folder.history = {"a", "b"};

    const Bytes bytes = Archiver().ArchiveObject(folder);
    ASSERT_FALSE(bytes.empty());

    Unarchiver unarchiver(Registry());
    ASSERT_EQ(unarchiver.Load(bytes), ArchiveError::None);
    auto decoded = unarchiver.DecodeRootObject<Folder>();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(unarchiver.error(), ArchiveError::None);
    ASSERT_EQ(decoded->items.size(), 2u);
    auto decodedMarker = std::dynamic_pointer_cast<Marker>(decoded->items[0]);
    auto decodedPhoto = std::dynamic_pointer_cast<Photo>(decoded->items[1]);
    ASSERT_NE(decodedMarker, nullptr);
    ASSERT_NE(decodedPhoto, nullptr);
    EXPECT_EQ(decodedMarker->name, "Harbour");
    EXPECT_EQ(decodedMarker->icon, 7);
    EXPECT_EQ(decodedPhoto->thumbnail, (Bytes{1, 2, 3}));
    ASSERT_NE(decoded->centre, nullptr);
    EXPECT_EQ(decoded->centre->x, -11382300);
    EXPECT_EQ(decoded->centre->y, 5624000);
    EXPECT_EQ(decoded->history, (std::vector<std::string>{"a", "b"}));
}

// Three elements go in and two come out: the null is dropped, so the photo moves from index 2 to
// index 1. Positions in a decoded list therefore need not match those archived.
TEST(HostArchiver, RootArray_DecodesItemsOfTheBaseTypeAndSkipsNulls) {
    auto marker = std::make_shared<Marker>();
    auto photo = std::make_shared<Photo>();
    std::vector<std::shared_ptr<Item>> items = {marker, nullptr, photo};
    const Bytes bytes = Archiver().ArchiveObjects(items);

    Unarchiver unarchiver(Registry());
    ASSERT_EQ(unarchiver.Load(bytes), ArchiveError::None);
    auto decoded = unarchiver.DecodeRootObjects<Item>();
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<Marker>((*decoded)[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Photo>((*decoded)[1]), nullptr);
}

// The archives here load without error; the mismatch appears only when a type is asked for. The
// caller gets null or no list, never a partial one.
TEST(HostArchiver, Decode_NeverAnswersATypeTheCallerDidNotAskFor) {
    Point point;
    point.x = 1;
    const Bytes pointArchive = Archiver().ArchiveObject(point);
    {
        Unarchiver unarchiver(Registry());
        ASSERT_EQ(unarchiver.Load(pointArchive), ArchiveError::None);
        EXPECT_EQ(unarchiver.DecodeRootObject<Item>(), nullptr);
        EXPECT_EQ(unarchiver.error(), ArchiveError::WrongType);
    }
    {
        // An array holding one object of another type: the whole list is refused.
        std::vector<std::shared_ptr<Archivable>> mixed = {std::make_shared<Marker>(),
                                                          std::make_shared<Point>()};
        Unarchiver unarchiver(Registry());
        ASSERT_EQ(unarchiver.Load(Archiver().ArchiveObjects(mixed)), ArchiveError::None);
        EXPECT_FALSE(unarchiver.DecodeRootObjects<Item>().has_value());
        EXPECT_EQ(unarchiver.error(), ArchiveError::WrongType);
    }
    {
        // A plain value where an object is asked for.
        Unarchiver unarchiver(Registry());
        // The text equals a registered class name, yet a string is not taken for an object.
        ASSERT_EQ(unarchiver.Load(host::EncodeArchiveValue(ArchiveValue::String("Point"))),
                  ArchiveError::None);
        EXPECT_EQ(unarchiver.DecodeRootObject<Point>(), nullptr);
        EXPECT_EQ(unarchiver.error(), ArchiveError::WrongType);
    }
}

// A refused field does not stop the object: the factory puts 0 in x, still reads y as 3, and the
// error remains set after decoding. Callers must therefore check the error as well as the pointer.
TEST(HostArchiver, Fields_OfAnotherTypeAreRefusedAndRecorded) {
    struct Case {
        const char* what;
        ArchiveValue x;
    };
    const Case cases[] = {
        {"text for an integer", ArchiveValue::String("12")},
        {"double for an integer", ArchiveValue::Double(12.0)},
        {"bool for an integer", ArchiveValue::Bool(true)},
        {"integer beyond 32 bits", ArchiveValue::Integer(std::int64_t{1} << 40)},
        {"object for an integer", ArchiveValue::FromObject("Point", {})},
    };
    for (const auto& c : cases) {
        const ArchiveValue record =
            ArchiveValue::FromObject("Point", {{"x", c.x}, {"y", ArchiveValue::Integer(3)}});
        Unarchiver unarchiver(Registry());
        ASSERT_EQ(unarchiver.Load(host::EncodeArchiveValue(record)), ArchiveError::None) << c.what;
        auto point = unarchiver.DecodeRootObject<Point>();
        ASSERT_NE(point, nullptr) << c.what;
        EXPECT_EQ(point->x, 0) << c.what << ": the wrong value is not used";
        EXPECT_EQ(point->y, 3) << c.what;
        // This check tells refusal from truncation: 1 << 40 cut to 32 bits would also be 0.
        EXPECT_EQ(unarchiver.error(), ArchiveError::WrongType) << c.what;
    }
}

// Covers three forms of nothing: centre is an explicit null, items is an empty list and history
// has no key. All of them decode to empty members with no error recorded.
TEST(HostArchiver, AbsentAndNullFields_AreNotErrors) {
    const ArchiveValue record = ArchiveValue::FromObject(
        "Folder", {{"centre", ArchiveValue()}, {"items", ArchiveValue::FromArray({})}});
    Unarchiver unarchiver(Registry());
    ASSERT_EQ(unarchiver.Load(host::EncodeArchiveValue(record)), ArchiveError::None);
    auto folder = unarchiver.DecodeRootObject<Folder>();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->centre, nullptr);
    EXPECT_TRUE(folder->items.empty());
    EXPECT_TRUE(folder->history.empty());
    EXPECT_EQ(unarchiver.error(), ArchiveError::None);
}

// Stored names that are not registered fail the whole list with UnknownClass. A substitution maps
// such a name to a registered one and can be set on a single unarchiver or on a registry.
TEST(HostArchiver, ClassNames_OfOldReleasesDecodeThroughSubstitutions) {
    const ArchiveValue old = ArchiveValue::FromArray({
        ArchiveValue::FromObject("MarkerInfo", {{"name", ArchiveValue::String("old marker")}}),
        ArchiveValue::FromObject("OldPhoto", {{"name", ArchiveValue::String("old photo")}}),
    });
    const Bytes bytes = host::EncodeArchiveValue(old);
    {
        Unarchiver unarchiver(Registry());
        ASSERT_EQ(unarchiver.Load(bytes), ArchiveError::None);
        EXPECT_FALSE(unarchiver.DecodeRootObjects<Item>().has_value());
        EXPECT_EQ(unarchiver.error(), ArchiveError::UnknownClass);
    }
    {
        Unarchiver unarchiver(Registry());
        unarchiver.SetClassForName("MarkerInfo", "Marker");
        unarchiver.SetClassForName("OldPhoto", "Photo");
        ASSERT_EQ(unarchiver.Load(bytes), ArchiveError::None);
        auto items = unarchiver.DecodeRootObjects<Item>();
        ASSERT_TRUE(items.has_value());
        ASSERT_EQ(items->size(), 2u);
        EXPECT_NE(std::dynamic_pointer_cast<Marker>((*items)[0]), nullptr);
        // The name arriving shows that the substituted factory reads the old record's own fields.
        EXPECT_EQ((*items)[1]->name, "old photo");
    }
    {
        // A local registry keeps this substitution out of the shared one, which would otherwise
        // carry it into other tests. The factory ignores its decoder because only the class lookup
        // is checked.
        ArchiveClassRegistry registry;
        registry.Register("Marker", [](ArchiveDecoder&) -> std::shared_ptr<Archivable> {
            return std::make_shared<Marker>();
        });
        registry.SetClassForName("MarkerInfo", "Marker");
        Unarchiver unarchiver(registry);
        ASSERT_EQ(unarchiver.Load(host::EncodeArchiveValue(old.AsArray()->front())),
                  ArchiveError::None);
        EXPECT_NE(unarchiver.DecodeRootObject<Marker>(), nullptr);
    }
}

// Each folder encodes its parent, so a leads to b and back to a without end. The archiver must
// stop and report this as an empty result.
TEST(HostArchiver, Cycle_GivesNoArchiveInsteadOfRecursingForever) {
    auto a = std::make_shared<Folder>();
    auto b = std::make_shared<Folder>();
    a->parent = b;
    b->parent = a;
    EXPECT_TRUE(Archiver().ArchiveObject(*a).empty());
    a->parent.reset();  // break the cycle so the objects are freed
}

// The input ends right after the object tag. Asking for a root afterwards gives null and leaves
// the load's error in place instead of replacing it with WrongType.
TEST(HostArchiver, MalformedArchive_LeavesNothingToDecode) {
    Unarchiver unarchiver(Registry());
    const Bytes garbage = {'Q', 'A', 'R', 'C', 1, 9};
    EXPECT_EQ(unarchiver.Load(garbage), ArchiveError::Malformed);
    EXPECT_EQ(unarchiver.DecodeRootObject<Point>(), nullptr);
    EXPECT_EQ(unarchiver.error(), ArchiveError::Malformed);
}

// The settings files store this checksum, so its values are fixed: the
// standard check value of "123456789", the empty input and one byte.
TEST(HostByteCodec, Crc32_GivesTheStandardCheckValues) {
    const std::string digits = "123456789";
    EXPECT_EQ(host::Crc32(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()),
              0xCBF43926u);
    // A null pointer is accepted together with size 0, and the checksum of no bytes is 0.
    EXPECT_EQ(host::Crc32(nullptr, 0), 0u);
    // A single zero byte must differ from the empty input, so zero bytes count towards the
    // checksum.
    const std::uint8_t zero = 0;
    EXPECT_EQ(host::Crc32(&zero, 1), 0xD202EF8Du);
}

}  // namespace
