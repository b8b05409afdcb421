/*
 * Routes libjpeg's fatal errors to the caller's setjmp and drops its messages.
 */
#include "engine/mapdb/daz/daz_jpeg_codec.h"

namespace Velmarsh::Daz::Internal {

namespace {

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
    // The cast holds only while pub stays JpegErrorManager's first member.
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

void Silent(j_common_ptr, int) {}

void SilentOutput(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager) {
    // Sets the default callbacks, so the overrides must come after it.
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = JumpBack;
    manager.pub.emit_message = Silent;
    manager.pub.output_message = SilentOutput;
    return &manager.pub;
}

}  // namespace Velmarsh::Daz::Internal
