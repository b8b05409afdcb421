/*
 * Builds a complete tiled file in memory and edits the metadata section of one that is already on
 * disk. encode cuts the picture into tiles, encodes them and lays out record, header, table,
 * length word and tile data. The key and signature methods instead work on the file at mPath,
 * which must have been written first: they find the section's offset, collect the new keys in a
 * MetadataWriter and let UpdateMetadataSection merge the old keys in and save. mMetadataOffset,
 * mHeader and the grid size are the state these steps pass to each other.
 */
#include "engine/mapdb/daz/daz_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "engine/mapdb/daz/daz_file.h"
#include "engine/mapdb/daz/daz_jpeg_writer.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/daz/daz_reader_metadata.h"
#include "engine/mapdb/daz/daz_webp_writer.h"
#include "engine/mapdb/daz/daz_writer_metadata.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"
#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::Daz::Writer {

using Daz::Internal::DazTileInfo;
using FileSystem::PosixFile;
using Image::Rect;

namespace {

constexpr uint32_t kRecordBytes = Daz::Internal::kLeadingRecordBytes;
constexpr uint32_t kHeaderBytes = Daz::Internal::kHeaderBytes;
constexpr uint32_t kEntryBytes = Daz::Internal::kTileEntryBytes;
constexpr uint32_t kFirstTableByte = kRecordBytes + kHeaderBytes;  // 86
// The tile data's length word sits between the table and the tiles.
constexpr uint32_t kTileDataLengthBytes = 4;
// PNG tiles: the library's default compression setting, no filtering.
constexpr int32_t kPngCompression = 2;
constexpr int32_t kPngFilter = 0;

bool ReadExactly(PosixFile& file, void* buffer, long long count) {
    // A short read counts as a failure; there is no second attempt for the rest.
    return file.Read(buffer, count) == count;
}

bool ReadAt(PosixFile& file, long long offset, void* buffer, long long count) {
    // Seek answers the position it reached, so a different answer means the bytes would come from
    // the wrong place.
    return file.Seek(offset, KLD::FileSystem::IFile::kSeekStart) == offset &&
           ReadExactly(file, buffer, count);
}

std::vector<uint8_t> I32Value(int32_t value) {
    std::vector<uint8_t> bytes(4);
    Daz::Internal::PutU32(bytes.data(), static_cast<uint32_t>(value));
    return bytes;
}

// Encodes one tile with the codec; false leaves the tile without data.
bool EncodeTile(uint8_t codec, int32_t quality, const Image::Image& tile,
                std::vector<uint8_t>& encoded) {
    // JPEG and WebP take the content's quality, while PNG uses the fixed settings above. An
    // unknown codec fails here for each tile.
    switch (codec) {
        case Daz::Internal::kCodecJpeg:
            return Internal::JpgWriter(quality).encode(tile, encoded);
        case Daz::Internal::kCodecPng:
            return Internal::PngWriter(kPngCompression, kPngFilter).encode(tile, encoded);
        case Daz::Internal::kCodecWebP:
            return Internal::WebPWriter(quality).encode(tile, encoded);
        default:
            return false;
    }
}

}  // namespace

DazWriter::DazWriter(const UNI::String& path, const TileInfo& tiles)
    : IImageWriter(path), mTiles(tiles) {}

DazWriter::~DazWriter() = default;

bool DazWriter::setContentInfo(const ContentInfo& info) {
    // encode and FillHeader take codec, quality and date from here, so this has to be set before
    // encoding.
    mContent = info;
    return true;
}

void DazWriter::setTransparency(const Image::Color& colour) {
    mTransparent = colour;
    mTransparency = true;
}

// Decides whether a tile is worth storing: one pixel with non-zero alpha is enough, and the scan
// stops there. A format without alpha has data as soon as it has pixels.
bool DazWriter::HasData(const Image::Image& image) {
    if (!image.pixels || image.width <= 0 || image.height <= 0) return false;
    if (!Image::Color::HasAlphaChannel(image.format)) return true;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            uint32_t pixel = 0;
            if (image.depth == 4) {
                // For these depths the stride counts pixels, so it indexes the typed pointer
                // directly.
                pixel =
                    reinterpret_cast<const uint32_t*>(image.pixels)[size_t{image.stride} * y + x];
            } else if (image.depth == 2) {
                pixel =
                    reinterpret_cast<const uint16_t*>(image.pixels)[size_t{image.stride} * y + x];
            } else {
                // Pixels of another depth are not examined; the tile is taken to have data.
                return true;
            }
            if (Image::Color::FromPixel(pixel, image.format).argb >> 24 != 0) return true;
        }
    }
    return false;
}

int DazWriter::FillHeader(std::vector<uint8_t>& bytes, int tableBytes) {
    // Grows a buffer that is too short but never shrinks one, so encode can pass its full-size
    // output and have the front filled in.
    if (bytes.size() < kFirstTableByte) bytes.resize(kFirstTableByte);
    Daz::Internal::WriteLeadingRecord(bytes.data(), static_cast<uint32_t>(tableBytes),
                                      mContent.date);

    Daz::Internal::DazHeader header;
    std::memcpy(header.version, Daz::Internal::VERSION_STRING, 8);
    header.tileEdge = static_cast<uint32_t>(mTiles.tileEdge);
    header.bytesPerPixel = 4;
    // Quality takes the low byte, the content value starts at bit 8 and the codec fills the top
    // byte. Quality 80, content value 2 and codec number 1 give 0x01000250.
    header.contentWord = (static_cast<uint32_t>(mContent.quality) & 0xFFu) |
                         static_cast<uint32_t>(mContent.contentValue) << 8 |
                         static_cast<uint32_t>(mContent.codec) << 24;
    header.width = static_cast<uint32_t>(mWidth);
    header.height = static_cast<uint32_t>(mHeight);
    header.columns = static_cast<uint32_t>(mColumns);
    header.rows = static_cast<uint32_t>(mRows);
    // blockLength tells a reader how many leading bytes were cut from each tile, so it must agree
    // with the stripped length in encode; both come from SharedHeaderLength.
    if (mTiles.sharedHeader && mContent.codec == Daz::Internal::kCodecPng) {
        header.blockLength = Daz::Internal::SharedHeaderLength(Daz::Internal::kCodecPng);
    } else if (mTiles.sharedHeader && mContent.codec == Daz::Internal::kCodecJpeg) {
        header.blockLength = Daz::Internal::SharedHeaderLength(Daz::Internal::kCodecJpeg);
        header.bytesPerPixel = 3;
    }
    Daz::Internal::WriteHeader(bytes.data() + kRecordBytes, header);
    return static_cast<int>(kFirstTableByte);
}

// Works in two passes, because the table precedes the tile data and its offsets are known once the
// tiles are encoded. The first pass encodes each tile and assigns its offset, the second writes
// everything out in the same order. bytes is replaced at the very end, so a failed call leaves it
// as it was.
bool DazWriter::encode(const Image::Image& image, std::vector<uint8_t>& bytes) {
    const int32_t edge = mTiles.tileEdge;
    if (edge < 1 || static_cast<uint32_t>(edge) > Daz::Internal::kMaxTileEdgePx) return false;
    if (!image.pixels || image.width <= 0 || image.height <= 0) return false;

    const uint32_t columns =
        Daz::Internal::TileCount(static_cast<uint32_t>(image.width), static_cast<uint32_t>(edge));
    const uint32_t rows =
        Daz::Internal::TileCount(static_cast<uint32_t>(image.height), static_cast<uint32_t>(edge));
    // Multiplied in 64 bits, so a large grid cannot wrap before the limit check below.
    const uint64_t tiles = uint64_t{columns} * rows;
    // Every offset of the file is a u32 relative to the header.
    const uint64_t firstTileOffset = kHeaderBytes + kTileDataLengthBytes + tiles * kEntryBytes;
    if (firstTileOffset > UINT32_MAX) return false;

    // FillHeader reads these members, so they must be set before it runs. They keep the new values
    // even if encoding fails later.
    mWidth = image.width;
    mHeight = image.height;
    mBytesPerPixel = image.depth;
    mColumns = static_cast<int32_t>(columns);
    mRows = static_cast<int32_t>(rows);

    const uint8_t codec = mContent.codec;
    // Number of leading bytes that are the same in all stored tiles and are therefore left out of
    // the file; implied holds the bytes expected there.
    const uint32_t stripped = mTiles.sharedHeader ? Daz::Internal::SharedHeaderLength(codec) : 0;
    const std::vector<uint8_t> implied = Daz::Internal::ImpliedImageHeaderBlock(codec, stripped);

    try {
        std::vector<DazTileInfo> table(static_cast<size_t>(tiles));
        std::vector<std::vector<uint8_t>> stored(static_cast<size_t>(tiles));
        // Offset of the next stored tile, counted from the header. With F as the start, tiles of
        // 1000 and 500 bytes get the offsets F and F + 1000, and running ends at F + 1500.
        uint64_t running = firstTileOffset;
        uint64_t emptyTiles = 0;
        Image::Image tile;
        std::vector<uint8_t> encoded;
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < columns; ++c) {
                const size_t index = size_t{r} * columns + c;
                DazTileInfo& entry = table[index];
                // Gives the tile's place and size in the picture. Tiles skipped below keep this
                // entry without an offset or length being assigned here.
                entry = Daz::Internal::GridTileEntry(c, r, static_cast<uint32_t>(edge),
                                                     static_cast<uint32_t>(image.width),
                                                     static_cast<uint32_t>(image.height));
                // Each tile is encoded at exactly its own size: the one after
                // a narrow last-column tile is a full one again.
                if (!tile.Set(entry.width, entry.height, Image::PixelFormat::Rgba8888, nullptr))
                    return false;
                const Rect area(0, 0, entry.width, entry.height);
                // Source and target have the same size, so the pixels are copied without scaling.
                if (!image.Copy(Rect(entry.x, entry.y, entry.width, entry.height), tile, area,
                                Image::Image::InterpolationMode::Linear)) {
                    return false;
                }
                if (!HasData(tile)) {
                    ++emptyTiles;
                    continue;
                }
                encoded.clear();
                if (!EncodeTile(codec, mContent.quality, tile, encoded)) continue;
                // A tile whose leading bytes are not the ones the file
                // implies would decode to garbage: it is left without data.
                if (encoded.size() <= stripped ||
                    !std::equal(implied.begin(), implied.end(), encoded.begin())) {
                    continue;
                }
                // The size test above leaves at least one byte here, which is why an empty vector
                // can mean a tile without data when the output is written.
                stored[index].assign(encoded.begin() + stripped, encoded.end());
                entry.offset = static_cast<uint32_t>(running);
                entry.length = static_cast<uint32_t>(stored[index].size());
                running += entry.length;
                // running has 64 bits, so the sum itself cannot wrap. Checking it after each tile
                // also ensures that the next offset fits its u32 field.
                if (running > UINT32_MAX) return false;
            }
        }
        // A picture in which no tile has a visible pixel is refused rather than written as a file
        // without content.
        if (emptyTiles == tiles) return false;

        // running counts from the header, so the leading record's size is added to get the file's
        // size.
        std::vector<uint8_t> out(kRecordBytes + static_cast<size_t>(running), 0);
        const uint32_t tableBytes = static_cast<uint32_t>(tiles * kEntryBytes);
        FillHeader(out, static_cast<int>(tableBytes));
        uint8_t* at = out.data() + kFirstTableByte;
        for (const DazTileInfo& entry : table) {
            Daz::Internal::WriteTileEntry(at, entry);
            at += kEntryBytes;
        }
        // The length word covers the tile data alone. ReadMetadataOffset later adds it to its own
        // position to find where the metadata starts.
        Daz::Internal::PutU32(at, static_cast<uint32_t>(running - firstTileOffset));
        at += kTileDataLengthBytes;
        // Must run in the same row-by-row order in which the offsets were assigned, with no gaps,
        // or the table would point at the wrong bytes.
        for (const auto& data : stored) {
            if (data.empty()) continue;
            std::memcpy(at, data.data(), data.size());
            at += data.size();
        }
        bytes = std::move(out);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Loads the header of the file on disk for the methods that need it: makeSignature uses the raw
// bytes in mHeader, addSubTileInfo the grid size.
bool DazWriter::ReadHeaderInfo() {
    PosixFile file(mPath, PosixFile::kRead);
    if (!file.IsReadable()) return false;
    const long long length = file.Seek(0, KLD::FileSystem::IFile::kSeekEnd);
    uint8_t record[kRecordBytes];
    if (length < 0 || !ReadAt(file, 0, record, kRecordBytes)) return false;
    uint32_t date = 0;
    if (Daz::Internal::ParseLeadingRecord(record, kRecordBytes, date) !=
        Daz::Internal::LeadingRecord::Present) {
        return false;
    }
    uint8_t header[kHeaderBytes];
    if (!ReadAt(file, kRecordBytes, header, kHeaderBytes)) return false;
    if (!Daz::Internal::IsSupportedVersion(header, kHeaderBytes)) return false;
    std::memcpy(mHeader, header, kHeaderBytes);
    // Another supported version has its raw header kept, but the grid size stays as it was;
    // addSubTileInfo gives up when that is 0.
    if (std::memcmp(header, Daz::Internal::VERSION_STRING, 8) == 0) {
        Daz::Internal::DazHeader parsed;
        if (!Daz::Internal::ParseHeader(header, parsed)) return false;
        // The row count sizes key 2002: it must describe a table the file holds.
        const uint64_t tableBytes = uint64_t{parsed.columns} * parsed.rows * kEntryBytes;
        // Both reads succeeded, so the file holds at least the record and header and the
        // subtraction cannot wrap.
        if (tableBytes > static_cast<uint64_t>(length) - kFirstTableByte) return false;
        mColumns = static_cast<int32_t>(parsed.columns);
        mRows = static_cast<int32_t>(parsed.rows);
    }
    return true;
}

bool DazWriter::ReadMetadataOffset() {
    // A found offset is reused without looking at the file again, so the tile data must not change
    // its length between calls on the same writer.
    if (mMetadataOffset > static_cast<int32_t>(kRecordBytes)) return true;
    PosixFile file(mPath, PosixFile::kRead);
    if (!file.IsReadable()) return false;
    const long long length = file.Seek(0, KLD::FileSystem::IFile::kSeekEnd);
    // The offset is kept as an int32_t, so a file beyond that range is refused before anything is
    // computed from it.
    if (length < 0 || length > INT32_MAX) return false;
    const uint64_t fileLength = static_cast<uint64_t>(length);
    uint8_t record[kRecordBytes];
    if (!ReadAt(file, 0, record, kRecordBytes)) return false;
    uint32_t date = 0;
    if (Daz::Internal::ParseLeadingRecord(record, kRecordBytes, date) !=
        Daz::Internal::LeadingRecord::Present) {
        return false;
    }
    // The tile data's length word lies at the record's first byte plus the u32 at byte 26. With
    // the word at 1110 and a value of 5000, the metadata starts at 1110 + 4 + 5000 = 6114.
    const uint64_t lengthAt = uint64_t{record[0]} + UTL_get_le32(record + 26);
    if (lengthAt + 4 > fileLength) return false;
    uint8_t lengthBytes[4];
    if (!ReadAt(file, static_cast<long long>(lengthAt), lengthBytes, 4)) return false;
    const uint64_t section = lengthAt + 4 + UTL_get_le32(lengthBytes);
    if (section > fileLength) return false;
    // A section at the very end means that there is no metadata yet, which is fine. Otherwise the
    // bytes there must carry the metadata version, so that a save does not replace something else.
    if (section < fileLength) {
        uint8_t version[4];
        if (section + 4 > fileLength || !ReadAt(file, static_cast<long long>(section), version, 4))
            return false;
        if (std::memcmp(version, Daz::Internal::METADATA_VERSION_STRING, 4) != 0) return false;
    }
    mMetadataOffset = static_cast<int32_t>(section);
    return true;
}

// Completes the caller's new keys with the ones on disk and saves the whole section. A key the
// writer already has wins over the stored one with all its values: if the file holds 1 and 2 for a
// key and the writer holds 3, just 3 remains.
bool DazWriter::UpdateMetadataSection(Internal::MetadataWriter& writer) {
    if (mMetadataOffset < static_cast<int32_t>(kRecordBytes) + 1) return false;
    {
        // The inner block ends the reader and its file object before Save works on the same path.
        PosixFile file(mPath, PosixFile::kRead);
        if (!file.IsReadable()) return false;
        const Reader::Internal::MetadataReader reader(&file, mMetadataOffset);
        if (!reader.IsValid()) return false;
        std::set<DazKeyID> keys;
        reader.GetKeyList(keys);
        for (DazKeyID id : keys) {
            if (writer.IsKeyPresent(id)) continue;
            Reader::Internal::MetadataReader::KeyInfo info;
            if (!reader.GetKeyInfo(id, info)) return false;
            // Added before its values so that a key without any values survives the rewrite. The
            // old position goes along and keeps the key's place in the signed message.
            writer.AddKey(id, info.position);
            std::vector<uint8_t> value;
            for (uint32_t i = 0; i < info.count; ++i) {
                if (!reader.GetKeyValue(id, i, value) ||
                    !writer.AddKeyValue(id, value, info.position))
                    return false;
            }
        }
    }
    return writer.Save(mPath, mMetadataOffset);
}

bool DazWriter::addKeyValue(DazKeyID id, const std::vector<uint8_t>& value) {
    return addKeyValues(id, {value});
}

bool DazWriter::addKeyValues(DazKeyID id, const std::vector<std::vector<uint8_t>>& values) {
    // An empty list is refused, so this cannot be used to erase a key.
    if (values.empty() || !ReadMetadataOffset()) return false;
    Internal::MetadataWriter writer;
    for (const auto& value : values) {
        // Position 0 puts the key outside the signed message. Nothing reaches the file until every
        // value has been accepted.
        if (!writer.AddKeyValue(id, value, 0)) return false;
    }
    return UpdateMetadataSection(writer);
}

bool DazWriter::addSubTileInfo(const Razurarez::Semicircles::BoundingBox& box) {
    // A zero column or row count would make the divisions below meaningless, so it ends the call
    // here.
    if (!ReadHeaderInfo() || !ReadMetadataOffset() || mColumns == 0 || mRows == 0) return false;
    Internal::MetadataWriter writer;
    bool added = true;
    // West, north, east, south is the stored order; the values carry no labels, so a reader
    // depends on it.
    for (int32_t value : {box.west, box.north, box.east, box.south}) {
        added = added && writer.AddKeyValue(kKeyExtent, I32Value(value), 0);
    }
    // A span of the whole circle exceeds i32; semicircles wrap, so the value
    // is stored as its u32 pattern, which the reader adds back the same way.
    auto toSemicircles = [](double span) {
        // For example, the widest possible box in one column spans 4294967295; its u32 pattern is
        // 0xFFFFFFFF, stored as -1.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(span)));
    };
    // The difference is taken in double because it can exceed int32_t. Adding 0.5 before the
    // truncation rounds a positive span to the nearest unit: 1000 over 3 rows gives 333, 1001 over
    // 2 rows gives 501.
    const int32_t rowHeight = toSemicircles(
        (static_cast<double>(box.north) - static_cast<double>(box.south)) / mRows + 0.5);
    const int32_t columnWidth = toSemicircles(
        (static_cast<double>(box.east) - static_cast<double>(box.west)) / mColumns + 0.5);
    // The key holds one column width followed by a height for each row, so a grid of 2 columns and
    // 3 rows stores four values. This order must stay.
    added = added && writer.AddKeyValue(kKeyTileSizes, I32Value(columnWidth), 0);
    for (int32_t r = 0; added && r < mRows; ++r)
        added = writer.AddKeyValue(kKeyTileSizes, I32Value(rowHeight), 0);
    return added && UpdateMetadataSection(writer);
}

// Builds the message to be signed and records in the file which keys it consists of. The parts are
// joined in the order of components, so a different order gives a different message.
bool DazWriter::makeSignature(const std::vector<DazKeyID>& components,
                              std::vector<uint8_t>& message) {
    message.clear();
    if (!ReadHeaderInfo() || !ReadMetadataOffset()) return false;
    Internal::MetadataWriter writer;
    bool ok = true;
    {
        PosixFile file(mPath, PosixFile::kRead);
        const Reader::Internal::MetadataReader reader(&file, mMetadataOffset);
        ok = file.IsReadable() && reader.IsValid();
        for (size_t i = 0; ok && i < components.size(); ++i) {
            const DazKeyID id = components[i];
            if (id == kKeyHeaderRange) {
                // This component stands for the header's bytes in the file. Its key stores where
                // they start and how many there are, not the bytes themselves.
                message.insert(message.end(), mHeader, mHeader + kHeaderBytes);
                ok = writer.AddKeyValue(id, I32Value(static_cast<int32_t>(kRecordBytes)), 0) &&
                     writer.AddKeyValue(id, I32Value(static_cast<int32_t>(kHeaderBytes)), 0);
            } else if (id >= kFirstDataKey) {
                Reader::Internal::MetadataReader::KeyInfo info;
                // A data key must already be in the file, since its stored values go into the
                // message; add the keys before signing.
                ok = reader.GetKeyInfo(id, info);
                // The key goes into the writer again so that the merge does not bring back its old
                // position; SetSignatureComponents below is given the new order.
                if (ok) writer.AddKey(id, 0);
                std::vector<uint8_t> value;
                for (uint32_t v = 0; ok && v < info.count; ++v) {
                    ok = reader.GetKeyValue(id, v, value) && writer.AddKeyValue(id, value, 0);
                    message.insert(message.end(), value.begin(), value.end());
                }
            } else {
                ok = false;
            }
        }
    }
    ok = ok && writer.SetSignatureComponents(components) && UpdateMetadataSection(writer);
    // A failure part way leaves some bytes in the message, or a complete message whose keys were
    // not saved; neither may reach the caller.
    if (!ok) message.clear();
    return ok;
}

}  // namespace Velmarsh::Daz::Writer
