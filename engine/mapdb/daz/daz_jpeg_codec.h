#pragma once
// libjpeg plumbing shared by the JPEG reader and writer: an error manager
// that returns to the caller instead of ending the process.

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace Velmarsh::Daz::Internal {

// libjpeg's default fatal-error handler exits the process; ours jumps back
// to the operation, which then reports false. Warnings (a truncated stream,
// for one) are not printed.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Installs the manager on a libjpeg object before it is created.
jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager);

}  // namespace Velmarsh::Daz::Internal
