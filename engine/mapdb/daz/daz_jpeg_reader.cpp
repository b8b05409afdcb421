#include "engine/mapdb/daz/daz_jpeg_reader.h"

#include "engine/mapdb/daz/daz_jpeg_codec.h"
#include "engine/mapdb/image/image.h"

static_assert(JPEG_LIB_VERSION >= 62, "the JPEG reader needs the libjpeg 6b API or later");

namespace Velmarsh::Daz::Reader::Internal {

namespace {

// The whole byte vector is the input. Asked for more than there is, the
// source hands out an end-of-image marker, so a truncated stream decodes to
// its end instead of failing.
struct MemorySource {
    jpeg_source_mgr pub;
    const JOCTET* data;
    size_t size;
};

const JOCTET kEndOfImage[2] = {0xFF, 0xD9};

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
    cinfo->src->next_input_byte = kEndOfImage;
    cinfo->src->bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& src = *cinfo->src;
    const size_t n = static_cast<size_t>(count) < src.bytes_in_buffer ? static_cast<size_t>(count)
                                                                      : src.bytes_in_buffer;
    src.next_input_byte += n;
    src.bytes_in_buffer -= n;
}

void TermSource(j_decompress_ptr) {}

struct Decoder {
    jpeg_decompress_struct cinfo;
    Daz::Internal::JpegErrorManager errors;
    MemorySource source;
};

// Creates the decompressor on bytes and reads the header. The caller has
// armed the error jump and destroys the decompressor afterwards.
void Start(Decoder& d, const std::vector<uint8_t>& bytes) {
    jpeg_create_decompress(&d.cinfo);
    d.source.pub.init_source = InitSource;
    d.source.pub.fill_input_buffer = FillInput;
    d.source.pub.skip_input_data = SkipInput;
    d.source.pub.resync_to_restart = jpeg_resync_to_restart;
    d.source.pub.term_source = TermSource;
    d.source.pub.next_input_byte = bytes.data();
    d.source.pub.bytes_in_buffer = bytes.size();
    d.cinfo.src = &d.source.pub;
    jpeg_read_header(&d.cinfo, TRUE);
}

// No object with a destructor lives in this frame: the error jump lands here.
bool ReadHeader(Decoder& d, const std::vector<uint8_t>& bytes, IImageReader::Info& info) {
    d.cinfo.err = Daz::Internal::InstallJpegErrorManager(d.errors);
    if (setjmp(d.errors.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    Start(d, bytes);
    info.width = static_cast<int32_t>(d.cinfo.image_width);
    info.height = static_cast<int32_t>(d.cinfo.image_height);
    info.pixelSize = d.cinfo.num_components;
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

// Decodes into target, an Rgb888 image of the expected output size.
bool DecodeRows(Decoder& d, const std::vector<uint8_t>& bytes, int32_t scaleDenominator,
                Image::Image& target) {
    d.cinfo.err = Daz::Internal::InstallJpegErrorManager(d.errors);
    if (setjmp(d.errors.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    Start(d, bytes);
    // Grey pictures are expanded to RGB; four-channel ones would overrun
    // the rows of a three-byte image and are refused.
    if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    d.cinfo.out_color_space = JCS_RGB;
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = static_cast<unsigned>(scaleDenominator);
    d.cinfo.dct_method = JDCT_IFAST;
    d.cinfo.do_block_smoothing = FALSE;
    d.cinfo.dither_mode = JDITHER_NONE;
    // Sizes are compared before decompression starts, so a header that
    // claims a huge picture allocates nothing.
    jpeg_calc_output_dimensions(&d.cinfo);
    if (d.cinfo.output_components != 3 ||
        d.cinfo.output_width != static_cast<JDIMENSION>(target.width) ||
        d.cinfo.output_height != static_cast<JDIMENSION>(target.height)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = target.pixels + size_t{d.cinfo.output_scanline} * target.stride;
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

}  // namespace

JpgReader::JpgReader(int32_t scaleDenominator) : mScaleDenominator(scaleDenominator) {}

JpgReader::JpgReader(const UNI::String& path, int32_t scaleDenominator)
    : IImageReader(path, 0), mScaleDenominator(scaleDenominator) {}

bool JpgReader::getInfo(Info& info) {
    std::vector<uint8_t> bytes;
    if (!load(bytes)) return false;
    Decoder d{};
    return ReadHeader(d, bytes, info);
}

bool JpgReader::decode(Image::Image& image, const std::vector<uint8_t>& bytes) {
    if (!image.pixels || image.width < 1 || image.height < 1 || bytes.empty() ||
        mScaleDenominator < 1)
        return false;
    const bool direct = image.format == Image::PixelFormat::Rgb888;
    if (direct && image.stride < uint32_t(image.width) * 3) return false;
    Image::Image work;
    if (!direct && !work.Set(image.width, image.height, Image::PixelFormat::Rgb888,
                             static_cast<const void*>(nullptr)))
        return false;
    Decoder d{};
    if (!DecodeRows(d, bytes, mScaleDenominator, direct ? image : work)) return false;
    return direct || image.Convert(work);
}

}  // namespace Velmarsh::Daz::Reader::Internal
