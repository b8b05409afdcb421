/*
 * Copies rectangles between 8-bit images, optionally flipped vertically, and reads, decodes and
 * encodes JPEG data held in memory. The three copies begin in Prepare, which fills in missing
 * rectangles and has CheckRects clip both sides together; they then walk the destination rows,
 * taking pixels as they are, by nearest position, or as a blend of four weighted by a table kept
 * in the context. The JPEG functions share one libjpeg error handler that jumps back into the
 * function that called the library, so a library error comes out as 0 after cleanup. JPEG input
 * and output stay in the caller's buffers.
 */
#include "engine/tiles/terrain/dam_image.h"

// libjpeg's header needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "engine/tiles/terrain/dam_context.h"

namespace {

constexpr int64_t kOne = int64_t{1} << 18;  // ratio 1.0

// v x r / 2^18 rounded half up.
int64_t ScaleLen(int64_t v, int64_t r) { return ((v * r >> 17) + 1) >> 1; }

bool Valid(const DamTexture* image) {
    return image != nullptr && image->data != nullptr && image->width > 0 && image->height > 0;
}

// Clips one axis of the source against its image, then of the destination
// against its image; position and length of both, changed in place.
void ClipAxis(int32_t* sPos, int32_t* sLen, int32_t sLimit, int32_t* dPos, int32_t* dLen,
              int32_t dLimit) {
    // Destination length per source length, fixed before either is cut. It divides by the source
    // length, so CheckRects rejects empty rectangles first. Lengths 100 and 50 give 131072, a
    // half.
    const int64_t ratio = static_cast<int64_t>(*dLen) * kOne / *sLen;
    if (*sPos < 0) {
        const int64_t cut = -static_cast<int64_t>(*sPos);
        *sLen = static_cast<int32_t>(*sLen - cut > 0 ? *sLen - cut : 0);
        // What the source loses on the left, the destination loses in scale. Position -10 with
        // lengths 100 and 50 cuts 10 from the source and 5 from the destination, leaving 90 and
        // 45.
        const int64_t dCut = ratio == kOne ? cut : ScaleLen(cut, ratio);
        *dPos = static_cast<int32_t>(*dPos + dCut);
        *dLen = static_cast<int32_t>(*dLen - dCut > 0 ? *dLen - dCut : 0);
        *sPos = 0;
    }
    // The far end is cut by recomputing the destination length from what remains of the source: 90
    // cut to 60 at ratio one half leaves 30.
    if (static_cast<int64_t>(*sPos) + *sLen > sLimit) {
        const int64_t len = static_cast<int64_t>(sLimit) - *sPos;
        *sLen = static_cast<int32_t>(len > 0 ? len : 0);
        *dLen = static_cast<int32_t>(ScaleLen(*sLen, ratio));
    }
    // Nothing is left to copy, and the division below needs a destination length above zero.
    if (*sLen <= 0 || *dLen <= 0) return;
    // The inverse ratio is taken from the clipped lengths, so rounding done above carries into the
    // second half. Lengths 60 and 30 give 524288, two source pixels for each destination pixel.
    const int64_t back = static_cast<int64_t>(*sLen) * kOne / *dLen;
    if (*dPos < 0) {
        const int64_t cut = -static_cast<int64_t>(*dPos);
        const int64_t sCut = back == kOne ? cut : ScaleLen(cut, back);
        *sPos = static_cast<int32_t>(*sPos + sCut);
        *sLen = static_cast<int32_t>(*sLen - sCut > 0 ? *sLen - sCut : 0);
        *dLen = static_cast<int32_t>(*dLen - cut > 0 ? *dLen - cut : 0);
        *dPos = 0;
    }
    if (static_cast<int64_t>(*dPos) + *dLen > dLimit) {
        const int64_t len = static_cast<int64_t>(dLimit) - *dPos;
        *dLen = static_cast<int32_t>(len > 0 ? len : 0);
        // Rounding up could ask for more source than the first half left, so the smaller length
        // wins and the source stays inside its image.
        const int64_t s = ScaleLen(*dLen, back);
        *sLen = static_cast<int32_t>(s < *sLen ? s : *sLen);
    }
}

// The shared prologue of the copies: default rectangles, clipping, and the
// answer when nothing is left to copy.
bool Prepare(const DamTexture* source, DamTexture* destination, DamRect** sourceRect,
             DamRect** destinationRect, DamRect* sourceStore, DamRect* destinationStore,
             int32_t* result) {
    *result = 0;
    // An unusable image answers 0, even when the rectangles ask for nothing.
    if (!Valid(source) || !Valid(destination)) return false;
    if (*sourceRect == nullptr) {
        *sourceStore = {0, 0, source->width, source->height};
        *sourceRect = sourceStore;
    }
    // The default destination takes the source rectangle's position as well as its size, so the
    // copy is unscaled and lands at the same coordinates.
    if (*destinationRect == nullptr) {
        *destinationStore = **sourceRect;
        *destinationRect = destinationStore;
    }
    // Whether something was asked is read before clipping changes the sizes.
    const bool asked = (*destinationRect)->width != 0 && (*destinationRect)->height != 0;
    // Clipping changes rectangles passed by the caller, who sees the clipped values afterwards.
    // When nothing remains, the result is 1 if the destination was empty from the start and 0 if
    // the clipping or an unusable size removed it.
    if (CheckRects(source, destination, *sourceRect, *destinationRect)) return true;
    *result = asked ? 0 : 1;
    return false;
}

// Maps row k of the rectangle to a stored row. With flip, y counts from the last stored row
// upwards: in an image 100 high with y 10, row 0 is stored row 89 and row 1 is 88.
int32_t SourceRow(const DamTexture* source, const DamRect& s, int32_t k, int32_t flip) {
    return flip ? source->height - 1 - s.y - k : s.y + k;
}

// ---- libjpeg plumbing ----

struct ErrorManager {
    // Must stay the first member: libjpeg keeps a pointer to this part, and OnError casts it back
    // to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump lands in the setjmp of the function
// that made the library call, which must still be running.
void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(err->jump, 1);
}
void NoMessage(j_common_ptr) {}
// Replaces the default handler, which also counts warnings, so damage that libjpeg merely warns
// about does not make a call fail.
void NoEmit(j_common_ptr, int) {}

void InitSource(j_decompress_ptr) {}
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};
// Past the end the stream ends: libjpeg gets an end-of-image marker.
boolean FillInput(j_decompress_ptr info) {
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}
// A skip past the end empties the buffer instead of moving the pointer beyond it; the next read
// then goes to FillInput. With 10 bytes left, a skip of 50 leaves 0.
void SkipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = info->src;
    if (static_cast<size_t>(count) > src->bytes_in_buffer) {
        src->next_input_byte += src->bytes_in_buffer;
        src->bytes_in_buffer = 0;
        return;
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}
void TermSource(j_decompress_ptr) {}

// The source struct and the data are referenced, not copied, so both must outlive the
// decompression.
void MemorySource(jpeg_decompress_struct* info, jpeg_source_mgr* src, const uint8_t* data,
                  size_t length) {
    src->init_source = InitSource;
    src->fill_input_buffer = FillInput;
    src->skip_input_data = SkipInput;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = TermSource;
    src->next_input_byte = data;
    src->bytes_in_buffer = length;
    info->src = src;
}

void InitDestination(j_compress_ptr) {}
// A full destination fails the compression instead of waiting for room.
boolean DestinationFull(j_compress_ptr info) {
    // error_exit is OnError here, so control leaves through the jump and does not come back to the
    // return.
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    return FALSE;
}
void TermDestination(j_compress_ptr) {}

void UseErrors(ErrorManager* err) {
    // Fills in the whole handler table, so the replacements must be set after it.
    jpeg_std_error(&err->base);
    err->base.error_exit = OnError;
    err->base.output_message = NoMessage;
    err->base.emit_message = NoEmit;
}

bool PlainJpegParams(const JpegParams* p) {
    return p != nullptr && p->source != nullptr && p->sourceLength > 0;
}

}  // namespace

int32_t CheckRects(const DamTexture* source, const DamTexture* destination, DamRect* s,
                   DamRect* d) {
    if (!Valid(source) || !Valid(destination) || s == nullptr || d == nullptr) return 0;
    if (s->width <= 0 || s->height <= 0 || d->width <= 0 || d->height <= 0) return 0;
    // The x axis goes first and y is skipped when x leaves nothing, so after a 0 the rectangles
    // may be only partly clipped.
    ClipAxis(&s->x, &s->width, source->width, &d->x, &d->width, destination->width);
    if (s->width <= 0 || d->width <= 0) return 0;
    ClipAxis(&s->y, &s->height, source->height, &d->y, &d->height, destination->height);
    return s->width > 0 && s->height > 0 && d->width > 0 && d->height > 0 ? 1 : 0;
}

int32_t CopyImage_8to8(const DamTexture* source, DamTexture* destination, DamRect* sourceRect,
                       DamRect* destinationRect, int32_t flip) {
    DamRect sStore, dStore;
    int32_t result = 0;
    if (!Prepare(source, destination, &sourceRect, &destinationRect, &sStore, &dStore, &result))
        return result;
    const DamRect& s = *sourceRect;
    const DamRect& d = *destinationRect;
    // Unscaled: never more than both rectangles hold.
    const int32_t w = s.width < d.width ? s.width : d.width;
    const int32_t h = s.height < d.height ? s.height : d.height;
    for (int32_t k = 0; k < h; ++k) {
        const int32_t row = SourceRow(source, s, k, flip);
        // Rows are packed, with the image width in bytes as the stride. The two runs must not
        // overlap, as memcpy requires.
        std::memcpy(destination->data + static_cast<int64_t>(d.y + k) * destination->width + d.x,
                    source->data + static_cast<int64_t>(row) * source->width + s.x,
                    static_cast<size_t>(w));
    }
    // Turns y back into a count from the first stored row: height 100, y 10 and rectangle height
    // 20 give 70, the lowest stored row of the flipped rectangle. With a default rectangle this
    // changes just the local copy.
    if (flip) sourceRect->y = source->height - s.height - s.y;
    return 1;
}

int32_t CopyImage_8to8Near(const DamTexture* source, DamTexture* destination, DamRect* sourceRect,
                           DamRect* destinationRect, int32_t flip) {
    DamRect sStore, dStore;
    int32_t result = 0;
    if (!Prepare(source, destination, &sourceRect, &destinationRect, &sStore, &dStore, &result))
        return result;
    const DamRect& s = *sourceRect;
    const DamRect& d = *destinationRect;
    // Source pixels per destination pixel with 18 fraction bits. Two pixels stretched to four give
    // a step of one half, and rounding down picks columns 0, 0, 1, 1.
    const int64_t sx = static_cast<int64_t>(s.width) * kOne / d.width;
    const int64_t sy = static_cast<int64_t>(s.height) * kOne / d.height;
    for (int32_t j = 0; j < d.height; ++j) {
        int64_t k = (j * sy) >> 18;
        if (k >= s.height) k = s.height - 1;
        const int32_t row = SourceRow(source, s, static_cast<int32_t>(k), flip);
        const uint8_t* in = source->data + static_cast<int64_t>(row) * source->width + s.x;
        uint8_t* out = destination->data + static_cast<int64_t>(d.y + j) * destination->width + d.x;
        for (int32_t i = 0; i < d.width; ++i) {
            int64_t c = (i * sx) >> 18;
            if (c >= s.width) c = s.width - 1;
            out[i] = in[c];
        }
    }
    return 1;
}

int32_t InitLinearInterpolation(DamContext* context, int32_t steps) {
    if (context == nullptr) return 0;
    // A finished table is kept whatever step count is asked now, so users must read interpBits
    // rather than assume their own count.
    if (context->interpReady) return 1;
    int32_t bits = 0;
    // The step count must be a power of two, because the copy splits positions into pixel and
    // fraction by shifts and masks.
    switch (steps) {
        case 2:
            bits = 1;
            break;
        case 4:
            bits = 2;
            break;
        case 8:
            bits = 3;
            break;
        case 16:
            bits = 4;
            break;
        default:
            return 0;
    }
    delete[] context->interpTable;
    context->interpTable = new (std::nothrow) uint8_t[static_cast<size_t>(steps * steps * 4)];
    // The old table is already gone and interpReady is still 0, so a later call tries again.
    if (context->interpTable == nullptr) return 0;
    const int32_t n = steps;
    for (int32_t fy = 0; fy < n; ++fy) {
        for (int32_t fx = 0; fx < n; ++fx) {
            uint8_t* e = context->interpTable + (fy * n + fx) * 4;
            // The four weights are halved so that a full weight fits a byte even at 16 steps,
            // where it is 128. The parity terms make up for the halves lost in rounding, keeping
            // the sum at n x n / 2: at 8 steps, fx 3 and fy 5 give 8, 4, 12 and 8, together 32.
            e[0] = static_cast<uint8_t>(((n - fx) * (n - fy) + (fx % 2)) >> 1);
            e[1] = static_cast<uint8_t>((fx * (n - fy)) >> 1);
            e[2] = static_cast<uint8_t>(((n - fx) * fy) >> 1);
            e[3] = static_cast<uint8_t>((fx * fy + (fy % 2)) >> 1);
        }
    }
    context->interpBits = bits;
    context->interpReady = 1;
    return 1;
}

int32_t CopyImage_8to8Linear(DamContext* context, const DamTexture* source, DamTexture* destination,
                             DamRect* sourceRect, DamRect* destinationRect, int32_t flip) {
    DamRect sStore, dStore;
    int32_t result = 0;
    if (!Prepare(source, destination, &sourceRect, &destinationRect, &sStore, &dStore, &result))
        return result;
    if (!InitLinearInterpolation(context, 8)) return 0;
    const int32_t bits = context->interpBits;
    const int32_t n = 1 << bits;
    const DamRect& s = *sourceRect;
    const DamRect& d = *destinationRect;
    const int64_t sx = static_cast<int64_t>(s.width) * kOne / d.width;
    const int64_t sy = static_cast<int64_t>(s.height) * kOne / d.height;
    // Divides by the sum of the weights, n x n / 2: at 3 bits that is 32, a shift of 5.
    const int32_t shift = 2 * bits - 1;
    // Splits a position into a pixel and a fraction in n steps, after moving it back half a source
    // pixel and holding it at the first one. Pixels 0 and 100 stretched to four have positions 0,
    // 0.5, 1 and 1.5, which become 0, 0, 0.5 and 1 and yield 0, 0, 50 and 100.
    auto sample = [&](int64_t pos, int32_t limit, int32_t* pixel, int32_t* frac) {
        int64_t at = pos - (kOne >> 1);
        if (at < 0) at = 0;
        const int64_t sub = at >> (18 - bits);
        int64_t p = sub >> bits;
        int32_t f = static_cast<int32_t>(sub & (n - 1));
        if (p >= limit - 1) {
            p = limit - 1;
            f = 0;  // the last column or row: no neighbour beyond it
        }
        *pixel = static_cast<int32_t>(p);
        *frac = f;
    };
    for (int32_t j = 0; j < d.height; ++j) {
        int32_t py = 0, fy = 0;
        sample(j * sy, s.height, &py, &fy);
        const int32_t row0 = SourceRow(source, s, py, flip);
        // With no fraction the same row serves twice, so the row after the rectangle's last is not
        // read. Under flip the neighbour is the stored row before this one.
        const int32_t row1 = fy != 0 ? SourceRow(source, s, py + 1, flip) : row0;
        const uint8_t* in0 = source->data + static_cast<int64_t>(row0) * source->width + s.x;
        const uint8_t* in1 = source->data + static_cast<int64_t>(row1) * source->width + s.x;
        uint8_t* out = destination->data + static_cast<int64_t>(d.y + j) * destination->width + d.x;
        for (int32_t i = 0; i < d.width; ++i) {
            int32_t px = 0, fx = 0;
            sample(i * sx, s.width, &px, &fx);
            const uint8_t* w = context->interpTable + (fy * n + fx) * 4;
            const int32_t nx = fx != 0 ? px + 1 : px;
            const int32_t v = in0[px] * w[0] + in0[nx] * w[1] + in1[px] * w[2] + in1[nx] * w[3];
            out[i] = static_cast<uint8_t>(v >> shift);
        }
    }
    return 1;
}

int32_t JpegGetInfo(JpegParams* p) {
    if (!PlainJpegParams(p)) return 0;
    jpeg_decompress_struct info;
    ErrorManager err;
    jpeg_source_mgr src;
    info.err = &err.base;
    UseErrors(&err);
    // Set before the first library call that can fail, since OnError jumps to this point. The
    // second return, with a non-zero value, frees what libjpeg holds.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    MemorySource(&info, &src, p->source, static_cast<size_t>(p->sourceLength));
    // TRUE makes a stream that holds tables but no image an error, which ends in the jump above.
    jpeg_read_header(&info, TRUE);
    p->width = info.image_width;
    p->height = info.image_height;
    p->components = info.num_components;
    jpeg_destroy_decompress(&info);
    return 1;
}

// The caller sets width, height, components and capacity beforehand; JpegGetInfo supplies the
// first three. A smaller width asks for a reduced decode.
int32_t JpegDecompress(JpegParams* p) {
    if (!PlainJpegParams(p) || p->destination == nullptr || p->width <= 0 || p->width > 65535 ||
        p->height <= 0 || p->capacity <= 0)
        return 0;
    jpeg_decompress_struct info;
    ErrorManager err;
    jpeg_source_mgr src;
    info.err = &err.base;
    UseErrors(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    MemorySource(&info, &src, p->source, static_cast<size_t>(p->sourceLength));
    jpeg_read_header(&info, TRUE);
    const int64_t comps = p->components;
    if (info.num_components != comps || p->capacity < comps * p->height * p->width) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    // Asks for width / image width as the scale. libjpeg offers a fixed set of ratios, so the
    // result may differ: 256 from 1024 is a quarter and comes out exactly, while a width that no
    // ratio yields is turned down below.
    info.scale_num = static_cast<unsigned int>(p->width);
    info.scale_denom = info.image_width;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.dither_mode = JDITHER_NONE;
    // Works out the output size without decoding, so a mismatch is found before a row is written.
    jpeg_calc_output_dimensions(&info);
    // The size the stream really decodes to (its own aspect) must fit.
    const int64_t stride = static_cast<int64_t>(info.output_width) * info.output_components;
    if (info.output_width != p->width || info.output_components != comps ||
        stride * info.output_height > p->capacity) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_start_decompress(&info);
    // Starting the decompression settles the output size again, and the loop below writes by that
    // size, so it is checked once more.
    if (info.output_width != p->width ||
        static_cast<int64_t>(info.output_width) * info.output_components * info.output_height >
            p->capacity) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    // jpeg_read_scanlines advances output_scanline, which also places the row. The loop cannot
    // stall for input, because FillInput supplies an end marker when the data runs out.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = p->destination + static_cast<int64_t>(info.output_scanline) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 1;
}

int32_t JpegCompress(JpegParams* p) {
    if (p == nullptr || p->width <= 0 || p->height <= 0 || p->width > 65500 || p->height > 65500 ||
        (p->components != 1 && p->components != 3) || p->source == nullptr ||
        p->destination == nullptr || p->capacity <= 0 ||
        p->sourceLength < p->width * p->height * p->components)
        return 0;
    jpeg_compress_struct info;
    ErrorManager err;
    jpeg_destination_mgr dest;
    info.err = &err.base;
    UseErrors(&err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        return 0;
    }
    jpeg_create_compress(&info);
    info.image_width = static_cast<JDIMENSION>(p->width);
    info.image_height = static_cast<JDIMENSION>(p->height);
    info.input_components = static_cast<int>(p->components);
    info.in_color_space = p->components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set first, and resets the coding options, so those must follow
    // it.
    jpeg_set_defaults(&info);
    // Optimal Huffman tables need a pass over the whole image first, so compressed bytes come out
    // late, in jpeg_finish_compress, and a full destination may show up only there.
    info.optimize_coding = TRUE;
    info.dct_method = JDCT_FLOAT;
    const int quality =
        p->quality < 0 ? 0 : (p->quality > 100 ? 100 : static_cast<int>(p->quality));
    jpeg_set_quality(&info, quality, TRUE);
    dest.init_destination = InitDestination;
    dest.empty_output_buffer = DestinationFull;
    dest.term_destination = TermDestination;
    dest.next_output_byte = p->destination;
    dest.free_in_buffer = static_cast<size_t>(p->capacity);
    info.dest = &dest;
    jpeg_start_compress(&info, TRUE);
    const int64_t stride = p->width * p->components;
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type has no const, but compression only reads the rows.
        JSAMPROW row = const_cast<JSAMPROW>(p->source + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Read after finishing, when the last bytes are in the buffer: capacity 1000 with 400 free
    // gives 600. On failure written keeps its earlier value.
    p->written = p->capacity - static_cast<int64_t>(dest.free_in_buffer);
    jpeg_destroy_compress(&info);
    return 1;
}
