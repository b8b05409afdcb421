#include "engine/platform/ais/met_file_parser.h"

namespace Velmarsh::Mdb::Internal {

int MetFileParser::ProcessMet(void* /*work_area*/, void* /*met_work_area*/, void* /*sort_files*/,
                              void* /*tile_record*/, void* /*copyrights*/, void* /*volume_label*/) {
    return 0;
}

uint32_t MetFileParser::GetPointCount(const void* /*met_work_area*/, uint32_t /*point_type*/,
                                      uint32_t /*reserved*/) {
    return 0;
}

}  // namespace Velmarsh::Mdb::Internal
