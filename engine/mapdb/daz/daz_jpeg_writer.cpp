#include "engine/mapdb/daz/daz_jpeg_writer.h"

#include <new>

#include "engine/mapdb/daz/daz_jpeg_codec.h"

namespace Velmarsh::Daz::Writer::Internal {

namespace {

// The destination grows with the output: a small picture's headers and
// tables may well exceed its raw size, and must not be cut off.
constexpr size_t kFirstBufferBytes = 4096;

struct MemoryDestination {
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* bytes;
};

MemoryDestination& DestinationOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<MemoryDestination*>(cinfo->dest);
}

// Grows the buffer to at least minimum bytes; false when memory runs out.
// The allocation failure is turned into libjpeg's error path by the
// caller, outside any C++ handler, since the jump must not cross one.
bool Grow(std::vector<uint8_t>& bytes, size_t minimum) noexcept {
    try {
        bytes.resize(minimum);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Ends the compression through the installed error manager (which jumps).
void OutOfMemory(j_compress_ptr cinfo) {
    cinfo->err->msg_code = 0;
    cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
}

void InitDestination(j_compress_ptr cinfo) {
    MemoryDestination& d = DestinationOf(cinfo);
    if (!Grow(*d.bytes, kFirstBufferBytes)) OutOfMemory(cinfo);
    d.pub.next_output_byte = d.bytes->data();
    d.pub.free_in_buffer = d.bytes->size();
}

// Called when the buffer is full (libjpeg ignores free_in_buffer here).
boolean EmptyOutput(j_compress_ptr cinfo) {
    MemoryDestination& d = DestinationOf(cinfo);
    const size_t used = d.bytes->size();
    if (!Grow(*d.bytes, used * 2)) OutOfMemory(cinfo);
    d.pub.next_output_byte = d.bytes->data() + used;
    d.pub.free_in_buffer = d.bytes->size() - used;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    MemoryDestination& d = DestinationOf(cinfo);
    d.bytes->resize(d.bytes->size() - d.pub.free_in_buffer);
}

struct Encoder {
    jpeg_compress_struct cinfo;
    Daz::Internal::JpegErrorManager errors;
    MemoryDestination destination;
};

// No object with a destructor lives in this frame: the error jump lands here.
bool Compress(Encoder& e, const Image::Image& rgb, int quality, std::vector<uint8_t>& bytes) {
    e.cinfo.err = Daz::Internal::InstallJpegErrorManager(e.errors);
    if (setjmp(e.errors.jump)) {
        jpeg_destroy_compress(&e.cinfo);
        return false;
    }
    jpeg_create_compress(&e.cinfo);
    e.destination.bytes = &bytes;
    e.destination.pub.init_destination = InitDestination;
    e.destination.pub.empty_output_buffer = EmptyOutput;
    e.destination.pub.term_destination = TermDestination;
    e.cinfo.dest = &e.destination.pub;
    e.cinfo.image_width = static_cast<JDIMENSION>(rgb.width);
    e.cinfo.image_height = static_cast<JDIMENSION>(rgb.height);
    e.cinfo.input_components = 3;
    e.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.cinfo);
    e.cinfo.data_precision = 8;
    e.cinfo.optimize_coding = TRUE;
    e.cinfo.dct_method = JDCT_FLOAT;
    jpeg_set_quality(&e.cinfo, quality, TRUE);
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        JSAMPROW row = rgb.pixels + size_t{e.cinfo.next_scanline} * rgb.stride;
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    jpeg_destroy_compress(&e.cinfo);
    return true;
}

}  // namespace

JpgWriter::JpgWriter(int32_t quality) : mQuality(quality) {}

JpgWriter::JpgWriter(const UNI::String& path, int32_t quality)
    : IImageWriter(path), mQuality(quality) {}

bool JpgWriter::encode(const Image::Image& image, std::vector<uint8_t>& bytes) {
    if (!image.pixels || image.width < 1 || image.height < 1) return false;
    const Image::Image* rgb = &image;
    Image::Image work;
    if (image.format != Image::PixelFormat::Rgb888) {
        if (!work.Set(image.width, image.height, Image::PixelFormat::Rgb888,
                      static_cast<const void*>(nullptr)) ||
            !work.Convert(image))
            return false;
        rgb = &work;
    }
    if (rgb->stride < uint32_t(rgb->width) * 3) return false;
    bytes.clear();
    Encoder e{};
    if (Compress(e, *rgb, mQuality, bytes)) return true;
    bytes.clear();
    return false;
}

}  // namespace Velmarsh::Daz::Writer::Internal
