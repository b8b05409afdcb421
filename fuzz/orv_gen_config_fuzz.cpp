// Reads arbitrary text as a visibility document and as an attribute-filter
// document, then asks the filter table about every class. The visibility
// rules go into the renderer's class-wide tables, as they do in the engine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/draw/orv_gen_config_mgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Orvane::OrvGenConfigMgr& config = Orvane::OrvGenConfigMgr::GetInstance();
    config.LoadVisibilityRuleFromBuffer(size % 2 == 0, text.c_str());
    config.LoadAttributesRuleFromBuffer(false, text.c_str());
    for (int cls = 0; cls < 256; ++cls) {
        Orvane::OrvGenConfigMgr::CheckAttributeFilter(cls);
        for (short attribute = 0; attribute < 270; attribute += 7) {
            Orvane::OrvGenConfigMgr::IsAttributeVisible(attribute, cls);
        }
    }
    return 0;
}
