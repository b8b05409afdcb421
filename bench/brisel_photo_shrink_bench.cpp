// Shrinking a camera photo for chart media: a 4032 x 3024 JPEG read from its
// file, decoded, shrunk with resizedImageToSize asked for 800 by 800 and
// written as JPEG of quality 0.5, the way the chart screen saves a photo;
// against ImageMagick's convert doing the same to the same file
// ("-resize 800x800 -quality 50"), in the same run. "ratio" is our time over
// theirs (below 1: faster); convert's time includes starting its process,
// as a program of its own always pays it. The photo is made by the benchmark
// itself: smooth sky and sea gradients with a textured, noisy shore, so that
// the JPEG is about the size a camera writes. convert runs with a fixed
// argument vector through posix_spawn; no shell.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/image_utilities.h"
#include "bench/bench_run_tool.h"
#include "host/graphics/host_image.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotoWidthPx = 4032;
constexpr int kPhotoHeightPx = 3024;
constexpr double kChartMediaQuality = 0.5;
// Debian's convert (the imagemagick package); the name on PATH may be
// something else on a development machine.
constexpr char kConvert[] = "/usr/bin/convert";

std::vector<std::uint8_t> MakePhotoPixels() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kPhotoWidthPx) * kPhotoHeightPx * 4);
    std::uint32_t noise = 0x2545F491u;
    for (int y = 0; y < kPhotoHeightPx; ++y) {
        const double t = static_cast<double>(y) / kPhotoHeightPx;
        for (int x = 0; x < kPhotoWidthPx; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double grain = static_cast<double>(noise & 0x1F) - 16.0;
            const double shore = 0.45 + 0.05 * std::sin(x * 0.004) + 0.02 * std::sin(x * 0.031);
            double r, g, b;
            if (t < shore - 0.04) {  // sky
                r = 120 + 80 * t;
                g = 170 + 60 * t;
                b = 235;
            } else if (t < shore) {  // rocks and trees
                const double texture = 40 * std::sin(x * 0.21) * std::cos(y * 0.17);
                r = 90 + texture + 3 * grain;
                g = 100 + texture + 3 * grain;
                b = 60 + texture / 2 + 2 * grain;
            } else {  // sea with ripples
                const double ripple = 12 * std::sin(x * 0.05 + y * 0.3);
                r = 20 + ripple;
                g = 80 + 40 * t + ripple;
                b = 130 + 50 * t + ripple;
            }
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kPhotoWidthPx + x) * 4;
            p[0] = static_cast<std::uint8_t>(std::clamp(r + grain, 0.0, 255.0));
            p[1] = static_cast<std::uint8_t>(std::clamp(g + grain, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(b + grain, 0.0, 255.0));
            p[3] = 255;
        }
    }
    return rgba;
}

struct Workspace {
    fs::path root;
    std::string photo;
    std::size_t photoBytes = 0;

    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "photo_shrink_bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        const host::ImageRef image =
            host::Image::fromRGBA(kPhotoWidthPx, kPhotoHeightPx, MakePhotoPixels());
        const std::vector<std::uint8_t> jpeg = image->encodeJPEG(0.9);
        if (jpeg.empty()) std::abort();
        photo = (root / "photo.jpg").string();
        std::ofstream(photo, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()),
                   static_cast<std::streamsize>(jpeg.size()));
        photoBytes = jpeg.size();
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Workspace& Work() {
    static Workspace w;
    return w;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Our whole path: file to file.
bool ShrinkOurs(const std::string& from, const std::string& to) {
    const host::ImageRef photo = host::Image::decode(ReadBytes(from));
    if (!photo) return false;
    const host::ImageRef small = brisel::ResizedImageToSize(photo, {800, 800});
    if (!small) return false;
    const std::vector<std::uint8_t> jpeg = small->encodeJPEG(kChartMediaQuality);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg.data()),
              static_cast<std::streamsize>(jpeg.size()));
    return !jpeg.empty() && out.good();
}

bool Is800By600(const std::string& path) {
    const host::ImageRef image = host::Image::decode(ReadBytes(path));
    return image && image->pixelWidth() == 800 && image->pixelHeight() == 600;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_PhotoShrinkVersusImageMagick(benchmark::State& state) {
    Workspace& w = Work();
    if (::access(kConvert, X_OK) != 0) {
        state.SkipWithError("ImageMagick's convert is not installed (scripts/deps --bench)");
        return;
    }
    const std::string ours = (w.root / "ours.jpg").string();
    const std::string theirs = (w.root / "theirs.jpg").string();
    double oursTotal = 0;
    double theirsTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!ShrinkOurs(w.photo, ours)) state.SkipWithError("our shrink failed");
        const double a = Seconds(start);
        start = std::chrono::steady_clock::now();
        if (!bench::RunTool({kConvert, w.photo, "-resize", "800x800", "-quality", "50", theirs}))
            state.SkipWithError("convert failed");
        const double b = Seconds(start);
        state.SetIterationTime(a);
        oursTotal += a;
        theirsTotal += b;
    }
    if (!Is800By600(ours) || !Is800By600(theirs)) {
        state.SkipWithError("not 800 x 600");
        return;
    }
    state.counters["ours_ms"] =
        benchmark::Counter(oursTotal * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["peer_ms"] =
        benchmark::Counter(theirsTotal * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0.0;
    state.counters["photoKB"] = static_cast<double>(w.photoBytes) / 1024.0;
    state.counters["oursKB"] = static_cast<double>(fs::file_size(ours)) / 1024.0;
    state.counters["peerKB"] = static_cast<double>(fs::file_size(theirs)) / 1024.0;
}
BENCHMARK(BM_PhotoShrinkVersusImageMagick)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
