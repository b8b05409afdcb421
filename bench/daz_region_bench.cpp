// Region loads from a DAZ file, cold (every tile decoded) and warm (every
// tile from the pools), against decoding the same JPEG tiles directly with
// libjpeg in the same run. The ratios at the end compare the two.

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Daz::Reader::DazReader;

// Times the load of a 1024 x 1024 region from a DAZ file against a plain libjpeg decode of the
// same sixteen tiles. One shared fixture writes a generated picture to a temporary file and keeps
// copies of the region's JPEG tiles, so both sides work from the same bytes. The engine rows
// differ only in what the process-wide caches hold when the timed load starts, and each row sets
// them up itself. The reporter gathers the times by benchmark name and prints the ratios once all
// rows have run.
constexpr int kEdge = 256;
constexpr int kPictureSide = 2048;  // 8 x 8 tiles
constexpr int kRegionSide = 1024;   // 4 x 4 tiles

// A picture with some texture, so that the codec has real work.
Image MakePicture() {
    Image image(kPictureSide, kPictureSide, PixelFormat::Rgba8888, nullptr);
    auto* pixels = reinterpret_cast<uint32_t*>(image.pixels);
    for (int y = 0; y < kPictureSide; ++y) {
        for (int x = 0; x < kPictureSide; ++x) {
            const uint32_t r = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
            const uint32_t g = static_cast<uint32_t>((x ^ y) & 0xFF);
            const uint32_t b = static_cast<uint32_t>((x * y / 64) & 0xFF);
            pixels[size_t{image.stride} * y + x] =
                Color(0xFF000000u | r << 16 | g << 8 | b).Pixel(image.format);
        }
    }
    return image;
}

struct Fixture {
    std::string path;
    std::vector<std::vector<uint8_t>> regionTiles;  // complete JPEGs of the region's tiles

    Fixture() {
        char folder[] = "/tmp/daz_region_bench_XXXXXX";
        if (!::mkdtemp(folder)) std::abort();
        path = std::string(folder) + "/bench.daz";
        // Tiles keep their whole JPEG bytes, so the peer decodes them as stored.
        Velmarsh::Daz::Writer::DazWriter writer(UNI::String(path), {false, kEdge});
        Velmarsh::Daz::ContentInfo info;
        info.quality = 75;
        std::vector<uint8_t> file;
        if (!writer.setContentInfo(info) || !writer.encode(MakePicture(), file) ||
            !writer.save(file))
            std::abort();
        const int columns = kPictureSide / kEdge;
        for (int r = 0; r < kRegionSide / kEdge; ++r) {
            for (int c = 0; c < kRegionSide / kEdge; ++c) {
                // Entries run along the whole picture's rows, so the row step is its 8 columns,
                // not the region's 4. For r = 1 and c = 2 the index is 10 and the entry starts at
                // byte 86 + 240 = 326.
                const uint8_t* entry = file.data() + 86 + 24 * (r * columns + c);
                const uint32_t offset = UTL_get_le32(entry + 16);
                const uint32_t length = UTL_get_le32(entry + 20);
                // The offset counts from byte 34 of the file. The bytes are copied, since the file
                // buffer is gone after the constructor.
                regionTiles.emplace_back(file.begin() + 34 + offset,
                                         file.begin() + 34 + offset + length);
            }
        }
    }
    ~Fixture() {
        // File errors are reported through the code instead of thrown, as an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ignored);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};

const Fixture& GetFixture() {
    // Built on the first call, before that caller's timed loop, and destroyed at program exit,
    // which removes the folder.
    static const Fixture fixture;
    return fixture;
}

bool LoadRegion(const Fixture& fixture, Image& out) {
    // A new reader is built for every load, so its set-up counts in the cold and the warm time
    // alike.
    DazReader reader(UNI::String(fixture.path), 0);
    std::vector<Rect> missing;
    return reader.load(Rect(0, 0, kRegionSide, kRegionSide), out, missing);
}

void Engine_RegionCold(benchmark::State& state) {
    const Fixture& fixture = GetFixture();
    Image out(kRegionSide, kRegionSide, PixelFormat::Rgba8888, nullptr);
    for (auto _ : state) {
        // The caches are renewed before each load, so no tile survives from the last one. The
        // pause keeps that work out of the time.
        state.PauseTiming();
        DazReader::resetCaches();
        DazReader::allocateCaches(DazReader::kLarge);
        state.ResumeTiming();
        if (!LoadRegion(fixture, out)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(out.pixels);
    }
    DazReader::resetCaches();
}

void Engine_RegionWarm(benchmark::State& state) {
    const Fixture& fixture = GetFixture();
    Image out(kRegionSide, kRegionSide, PixelFormat::Rgba8888, nullptr);
    DazReader::resetCaches();
    DazReader::allocateCaches(DazReader::kLarge);  // 16 tiles of 256: the whole region
    LoadRegion(fixture, out);
    for (auto _ : state) {
        if (!LoadRegion(fixture, out)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(out.pixels);
    }
    DazReader::resetCaches();
}

struct JpegError {
    // Must stay first: OnJpegError turns the pointer to this member back into a pointer to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's error_exit must not return, and its default ends the process. This one jumps back into
// DecodeTiles, which then reports false.
void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// The same tiles decoded straight from memory, the same fast integer method.
bool DecodeTiles(const Fixture& fixture, std::vector<uint8_t>& rgb) {
    for (const auto& tile : fixture.regionTiles) {
        jpeg_decompress_struct info{};
        JpegError error{};
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = OnJpegError;
        // Has to be armed before the first libjpeg call that can fail. A longjmp arrives here with
        // the value 1, and the zeroed info lets the destroy call run even when creation failed.
        if (setjmp(error.jump)) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, tile.data(), static_cast<unsigned long>(tile.size()));
        jpeg_read_header(&info, TRUE);
        // Options go between the header, which sets them to defaults, and the start of
        // decompression, which puts them to use.
        info.dct_method = JDCT_IFAST;
        info.do_block_smoothing = FALSE;
        info.dither_mode = JDITHER_NONE;
        jpeg_start_decompress(&info);
        const size_t rowBytes = size_t{info.output_width} * info.output_components;
        // Each tile overwrites the one before, so tiles of equal size reuse the same storage and
        // rgb ends up with the last tile only.
        rgb.resize(rowBytes * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rgb.data() + rowBytes * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
    return true;
}

void Libjpeg_RegionCold(benchmark::State& state) {
    const Fixture& fixture = GetFixture();
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        if (!DecodeTiles(fixture, rgb)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(rgb.data());
    }
}

// The reporter looks rows up by these function names, and its ratios hold only while the rows
// share one time unit.
BENCHMARK(Engine_RegionCold)->Unit(benchmark::kMillisecond);
BENCHMARK(Engine_RegionWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(Libjpeg_RegionCold)->Unit(benchmark::kMillisecond);

// Prints the console output and the ratios to the direct decode at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Failed runs and the aggregates of repetitions stay out. With repetitions, the last
            // one's time overwrites the earlier ones.
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // Without a peer time, for instance when a filter left that row out, there is nothing to
        // divide by.
        const auto peer = times_.find("Libjpeg_RegionCold");
        if (peer == times_.end() || peer->second <= 0) return;
        std::printf(
            "\nregion load time / direct libjpeg decode of the same 16 tiles (above 1: slower)\n");
        for (const char* name : {"Engine_RegionCold", "Engine_RegionWarm"}) {
            const auto it = times_.find(name);
            if (it != times_.end()) std::printf("  %-20s %6.2f\n", name, it->second / peer->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
