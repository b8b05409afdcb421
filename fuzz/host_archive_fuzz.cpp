// Fuzzes the archive decoder on arbitrary bytes. Decoding must never crash,
// hang or read past the input; an archive that decodes must encode back to
// exactly its own bytes (the format has one encoding per tree), and asking
// for objects must hand out only objects of the type asked for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/archive/host_archive_value.h"
#include "host/archive/host_archiver.h"

namespace {

class Base : public host::Archivable {
public:
    std::string ArchiveClassName() const override { return "Base"; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
};

class Child : public Base {
public:
    std::string ArchiveClassName() const override { return "Child"; }
};

class Other : public host::Archivable {
public:
    std::string ArchiveClassName() const override { return "Other"; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
};

// Factories that read every kind of field, nested objects included.
std::shared_ptr<host::Archivable> ReadFields(host::ArchiveDecoder& decoder,
                                             std::shared_ptr<host::Archivable> made) {
    decoder.DecodeBool("b");
    decoder.DecodeInteger("i");
    decoder.DecodeInt32("i");
    decoder.DecodeDouble("d");
    decoder.DecodeString("s");
    decoder.DecodeData("x");
    decoder.DecodeStrings("a");
    decoder.DecodeObject<Base>("o");
    decoder.DecodeObjects<host::Archivable>("a");
    return made;
}

const host::ArchiveClassRegistry& Registry() {
    static host::ArchiveClassRegistry registry;
    static const bool registered = [] {
        registry.Register("Base", [](host::ArchiveDecoder& d) {
            return ReadFields(d, std::make_shared<Base>());
        });
        registry.Register("Child", [](host::ArchiveDecoder& d) {
            return ReadFields(d, std::make_shared<Child>());
        });
        registry.Register("Other", [](host::ArchiveDecoder& d) {
            return ReadFields(d, std::make_shared<Other>());
        });
        registry.SetClassForName("Old", "Child");
        return true;
    }();
    (void)registered;
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::ArchiveValue value;
    const host::ArchiveError error = host::DecodeArchiveValue(data, size, value);
    if (error != host::ArchiveError::None) {
        CHECK(value.IsNull());
        return 0;
    }
    const std::vector<std::uint8_t> again = host::EncodeArchiveValue(value);
    CHECK(again.size() == size);
    CHECK(std::equal(again.begin(), again.end(), data));

    {
        host::Unarchiver unarchiver(Registry());
        CHECK(unarchiver.Load(data, size) == host::ArchiveError::None);
        if (auto object = unarchiver.DecodeRootObject<Base>()) {
            CHECK(dynamic_cast<Base*>(object.get()) != nullptr);
        }
    }
    {
        host::Unarchiver unarchiver(Registry());
        unarchiver.Load(data, size);
        if (auto objects = unarchiver.DecodeRootObjects<Child>()) {
            for (const auto& object : *objects)
                CHECK(dynamic_cast<Child*>(object.get()) != nullptr);
        }
    }
    return 0;
}
