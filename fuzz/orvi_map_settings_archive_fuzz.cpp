// Fuzzes the decoding of map settings (with their fishing ranges) and of
// Mercator points from arbitrary archive bytes. Decoding must never crash or
// hang; what decodes is an object of the type asked for, and archiving it
// again and decoding that gives the same values.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_mercator.h"
#include "fuzz/fuzz_check.h"
#include "host/archive/host_archiver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        OrviMapSettings::RegisterArchiveClasses();
        NMercatorPoint::RegisterArchiveClass();
        return true;
    }();
    (void)registered;

    {
        host::Unarchiver unarchiver;
        if (unarchiver.Load(data, size) == host::ArchiveError::None) {
            if (const auto settings = unarchiver.DecodeRootObject<OrviMapSettings>()) {
                host::Archiver archiver;
                const std::vector<std::uint8_t> again = archiver.ArchiveObject(*settings);
                CHECK(!again.empty());
                host::Unarchiver reread;
                CHECK(reread.Load(again) == host::ArchiveError::None);
                const auto back = reread.DecodeRootObject<OrviMapSettings>();
                CHECK(back != nullptr);
                CHECK(back->compare(*settings) == 0);
            }
        }
    }
    {
        host::Unarchiver unarchiver;
        if (unarchiver.Load(data, size) == host::ArchiveError::None) {
            if (const auto point = unarchiver.DecodeRootObject<NMercatorPoint>()) {
                host::Archiver archiver;
                const std::vector<std::uint8_t> again = archiver.ArchiveObject(*point);
                host::Unarchiver reread;
                CHECK(reread.Load(again) == host::ArchiveError::None);
                const auto back = reread.DecodeRootObject<NMercatorPoint>();
                CHECK(back != nullptr && back->isEqual(point.get()));
            }
        }
    }
    return 0;
}
