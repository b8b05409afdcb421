// Fuzzes the zone-file reader and the POSIX TZ string parser. The first
// byte chooses: even, the rest is read as a zone file; odd, the rest is
// parsed as a TZ string (with the extended times of version 3 when bit 1 is
// set). Neither may crash or read past the input; a refusal leaves the
// caller's value untouched and says why; what is accepted keeps the format's
// rules, answers every instant with one of its own offsets, and a zone file
// written back by the tests' writer reads the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/device/host_tzif.h"
#include "host/device/tests/tzif_writer.h"

namespace {

constexpr std::int32_t kMaxRuleOffsetSeconds = 24 * 3600 + 59 * 60 + 59;

const std::int64_t kInstants[] = {
    INT64_MIN,  -(std::int64_t{1} << 40), -2208988800, -1, 0, 1, 951782400, 1700000000,
    4102444800, std::int64_t{1} << 40,    INT64_MAX,
};

void CheckRule(const host::PosixTzRule& rule) {
    CHECK(rule.standardAbbreviation.size() >= 3);
    CHECK(rule.standardOffsetSeconds >= -kMaxRuleOffsetSeconds &&
          rule.standardOffsetSeconds <= kMaxRuleOffsetSeconds);
    if (rule.hasDaylightSaving) CHECK(rule.daylightAbbreviation.size() >= 3);
    for (const std::int64_t t : kInstants) {
        const host::ZoneOffset o = host::ZoneOffsetAt(rule, t);
        if (o.isDaylightSaving) {
            CHECK(rule.hasDaylightSaving);
            CHECK(o.utOffsetSeconds == rule.daylightOffsetSeconds);
            CHECK(o.abbreviation == rule.daylightAbbreviation);
        } else {
            CHECK(o.utOffsetSeconds == rule.standardOffsetSeconds);
            CHECK(o.abbreviation == rule.standardAbbreviation);
        }
    }
}

tzifwriter::Zone ForWriter(const host::TzifZone& zone) {
    tzifwriter::Zone z;
    z.version = zone.version == 1 ? 0 : static_cast<char>('0' + zone.version);
    z.times = zone.transitionTimes;
    z.typeOf = zone.transitionTypes;
    for (const host::TzifLocalTimeType& type : zone.localTimeTypes) {
        z.types.push_back({type.utOffsetSeconds, static_cast<std::uint8_t>(type.isDaylightSaving),
                           type.abbreviation});
        z.isStd.push_back(type.standardTime ? 1 : 0);
        z.isUt.push_back(type.universalTime ? 1 : 0);
    }
    for (const host::TzifLeapSecond& leap : zone.leapSeconds)
        z.leaps.push_back({leap.occurrence, static_cast<std::int32_t>(leap.correction)});
    z.footer = zone.footer;
    return z;
}

void CheckZone(const host::TzifZone& zone) {
    CHECK(zone.version >= 1 && zone.version <= 4);
    CHECK(!zone.localTimeTypes.empty() && zone.localTimeTypes.size() <= 256);
    CHECK(zone.transitionTypes.size() == zone.transitionTimes.size());
    for (std::size_t i = 0; i < zone.transitionTimes.size(); ++i) {
        CHECK(zone.transitionTypes[i] < zone.localTimeTypes.size());
        if (i > 0) CHECK(zone.transitionTimes[i] > zone.transitionTimes[i - 1]);
    }
    std::size_t designationBytes = 0;
    for (const host::TzifLocalTimeType& type : zone.localTimeTypes) {
        CHECK(type.utOffsetSeconds > -90000 && type.utOffsetSeconds < 93600);
        CHECK(!type.universalTime || type.standardTime);
        designationBytes += type.abbreviation.size() + 1;
    }
    CHECK(zone.rule.has_value() == !zone.footer.empty());
    if (zone.rule) CheckRule(*zone.rule);
    for (const std::int64_t t : kInstants) {
        const host::ZoneOffset o = host::ZoneOffsetAt(zone, t);
        bool known = false;
        for (const host::TzifLocalTimeType& type : zone.localTimeTypes)
            known = known || (o.utOffsetSeconds == type.utOffsetSeconds &&
                              o.abbreviation == type.abbreviation);
        if (zone.rule)
            known = known || o.abbreviation == zone.rule->standardAbbreviation ||
                    o.abbreviation == zone.rule->daylightAbbreviation;
        CHECK(known);
    }
    // The writer puts every designation in one run without sharing, which
    // one-byte indexes can address only up to 256 bytes.
    if (designationBytes > 256) return;
    const std::vector<std::uint8_t> again = tzifwriter::Write(ForWriter(zone));
    host::TzifZone reread;
    std::string error;
    CHECK(host::ReadTzif(again.data(), again.size(), reread, error));
    CHECK(reread == zone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t* rest = data + 1;
    const std::size_t length = size - 1;
    std::string error;
    if ((mode & 1) == 0) {
        host::TzifZone zone;
        zone.footer = "untouched";
        if (!host::ReadTzif(rest, length, zone, error)) {
            CHECK(!error.empty());
            CHECK(zone.footer == "untouched" && zone.localTimeTypes.empty());
            return 0;
        }
        CheckZone(zone);
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(rest), length);
    host::PosixTzRule rule;
    rule.standardAbbreviation = "untouched";
    if (!host::ParsePosixTz(text, (mode & 2) != 0, rule, error)) {
        CHECK(!error.empty());
        CHECK(rule.standardAbbreviation == "untouched");
        return 0;
    }
    CheckRule(rule);
    return 0;
}
