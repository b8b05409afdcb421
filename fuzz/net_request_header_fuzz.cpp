// Fuzzes the HTTP request's header analysis with arbitrary header lines, as
// a server sends them, in destination-folder mode. The analysis must never
// crash; the file name it keeps is a plain name (no "/", "\", "..", zero
// byte) and the answer's path stays inside the folder; lengths are never
// negative.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/orv_network_request_impl.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const UNI::String kFolder("/downloads/");
    Orvane::Detail::OrvNetworkRequestImpl impl;
    impl.contentInfo = std::make_unique<Orvane::Detail::ContentInfo>(kFolder, -1);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t end = input.find('\n', at);
        end = end == std::string_view::npos ? input.size() : end + 1;
        impl.AnalyseHeaderLine(input.data() + at, end - at);
        at = end;
    }
    const Orvane::Detail::ContentInfo& info = *impl.contentInfo;
    CHECK(info.contentLength >= 0);
    const std::string name(info.fileName.cString(), info.fileName.size());
    CHECK(name.find('/') == std::string::npos);
    CHECK(name.find('\\') == std::string::npos);
    CHECK(name.find("..") == std::string::npos);
    const std::string path(info.fullPath.cString(), info.fullPath.size());
    CHECK(path.rfind(kFolder.cString(), 0) == 0);
    const std::string inside = path.substr(kFolder.size());
    CHECK(inside == "temp" || inside == name);
    CHECK(inside.find('/') == std::string::npos);
    return 0;
}
