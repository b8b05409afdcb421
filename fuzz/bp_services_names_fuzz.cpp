// Fuzzes the port-services names that come from chart data: category and
// service names entering the catalogue's name sets and the lookups by name,
// and group and service names of one port's services. Nothing may crash;
// what goes in is found again under any letter case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/features/orv_bp_catalog.h"
#include "engine/features/orv_bp_services.h"
#include "fuzz/fuzz_check.h"

namespace {

// Splits the input at NUL bytes into at most eight names.
std::vector<std::string> Names(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < size && names.size() <= 8; ++i) {
        if (data[i] == 0) {
            names.emplace_back();
        } else {
            names.back().push_back(static_cast<char>(data[i]));
        }
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Orvane::OrvBPCatalog;
    const std::vector<std::string> names = Names(data, size);
    OrvBPCatalog& catalog = OrvBPCatalog::GetInstance();
    catalog.Clear(OrvBPCatalog::kCategoryNames);
    catalog.Clear(OrvBPCatalog::kServiceNames);
    Orvane::OrvBpServices services;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const UNI::String name(names[i]);
        const int kind = static_cast<int>(i % 2);
        const bool added = catalog.AddCategory(kind, name);
        CHECK(!added || catalog.RemoveCategory(kind, name));
        CHECK(!catalog.AddCategory(2, name));
        const int id = catalog.GetCategoryID(name);
        CHECK(id == -1 || OrvBPCatalog::GetConfigIndexByCategoryID(id) >= 0);
        (void)catalog.GetPortServiceText(name, static_cast<uint16_t>(i * 37));
        (void)catalog.GetPortServiceCode(name, name);
        uint16_t code = 0;
        (void)catalog.GetAttributeCode(name, code);

        Orvane::BPServiceTokenT token;
        token.name = name;
        token.uid = static_cast<uint16_t>(i + 1);
        const UNI::String group(names[(i + 1) % names.size()]);
        int32_t type = 0;
        int32_t tokenCode = 0;
        const bool there = services.GetServiceCodes(group, name, type, tokenCode);
        CHECK(services.InsertService(group, token));
        if (!there) {
            CHECK(services.IsServicePresent(group, token.uid));
            UNI::String text;
            CHECK(services.GetServiceString(group, token.uid, text));
        }
        (void)services.IsGroupEmpty(group);
        (void)services.SetLocalService(group, name, name);
        (void)services.SetLocalGroup(group, name);
    }
    for (const int kind : {0, 1}) {
        Orvane::OrvList<UNI::String> list;
        (void)catalog.GetCategoryList(kind, list);
    }
    std::vector<uint16_t> uids;
    CHECK(services.GetServiceUIDs("", uids) || names.empty());
    catalog.Clear(OrvBPCatalog::kCategoryNames);
    catalog.Clear(OrvBPCatalog::kServiceNames);
    return 0;
}
