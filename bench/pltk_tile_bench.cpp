// One 256 x 256 chart tile of a dense harbour. Rows:
//   Ours_HarbourTile  the chart drawer over a chart written by the chart
//       writer: SelectMaps and DrawMaps with every pass, so the real
//       portrayal colours 12 depth bands (wavy edges of 65 points), strokes
//       their 11 contours and the coastline, fills 16 piers and places 24
//       buoys with their topmarks;
//   Peer_HarbourTile  Mapnik (Debian python3-mapnik, in a process of its
//       own fed one request per tile over a pipe) drawing the same geometry,
//       written once as GeoJSON, with solid fills, strokes and a marker per
//       buoy into a 256 x 256 image.
// The ratio is read in real time (the peer's CPU time is spent in its own
// process). The peer row is skipped when python3-mapnik is not installed.
// Before timing, both sides draw the tile once and the run stops when their
// pictures differ beyond the tolerances below (Compare).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "tools/chartwriter/attribute_writer.h"
#include "tools/chartwriter/chart_writer.h"

namespace {

using namespace chartwriter;
using Orvane::OrvDraw;
using Point = std::pair<int, int>;  // map pixels

constexpr int kTile = 256;
constexpr int kMetresPerPixel = 10;
constexpr int kSide = kTile * kMetresPerPixel;
constexpr int kBands = 12;
constexpr int kEdgePoints = 65;
constexpr uint8_t kDepthAreas = 38, kDepthLines = 37, kLandAreas = 62, kCoastLines = 61,
                  kNavaids = 88;
constexpr uint8_t DEPARE = 41, DEPCNT = 42, LNDARE = 74, COALNE = 29, BOYLAT = 14, TOPMAR = 143;
constexpr int BOYSHP = 2, CATLAM = 34, COLOUR = 72, TOPSHP = 135, VALDCO = 138;
constexpr OrvDraw::TypeOfDrawing kAllPasses = OrvDraw::kDrawAreas | OrvDraw::kDrawLines |
                                              OrvDraw::kDrawOutdoorAndPoints |
                                              OrvDraw::kDrawDynamicIcons | OrvDraw::kDrawPoints;

// The harbour as plain geometry, written both as a chart and as GeoJSON.
struct Harbour {
    struct Band {
        std::vector<Point> ring;
        int fromDm, toDm;
    };
    std::vector<Band> bands;                   // the first one is land
    std::vector<std::vector<Point>> contours;  // with the band edges
    std::vector<std::vector<Point>> piers;
    std::vector<Point> buoys;
};

// The edge between band i - 1 and band i, south to north.
std::vector<Point> Edge(int i) {
    std::vector<Point> edge;
    const double x0 = 20.0 + i * 18.0;
    for (int k = 0; k < kEdgePoints; ++k) {
        const int y = k * (kTile - 1) / (kEdgePoints - 1);
        const double wave = 6.0 * std::sin(k * 0.6 + i) + 3.0 * std::sin(k * 1.7);
        edge.push_back({static_cast<int>(x0 + y * 0.2 + wave), y});
    }
    return edge;
}

Harbour MakeHarbour() {
    Harbour h;
    std::vector<Point> west{{0, 0}, {0, kTile - 1}};
    for (int i = 0; i <= kBands; ++i) {
        std::vector<Point> east;
        if (i < kBands) {
            east = Edge(i);
        } else {
            east = {{kTile - 1, 0}, {kTile - 1, kTile - 1}};
        }
        // West edge north to south is reversed below; the ring closes itself.
        std::vector<Point> ring = east;
        for (auto it = west.rbegin(); it != west.rend(); ++it) ring.push_back(*it);
        ring.push_back(ring.front());
        const int from = i == 0 ? 0 : (i == 1 ? -20 : (i - 2) * 40);
        h.bands.push_back({ring, from, i == 1 ? 0 : (i - 1) * 40});
        if (i > 1 && i < kBands) h.contours.push_back(east);
        west = east;
    }
    for (int p = 0; p < 16; ++p) {
        const Point base = Edge(0)[static_cast<size_t>(2 + p * 4)];
        const int x = base.first - 2, y = base.second;
        h.piers.push_back({{x, y}, {x + 16, y}, {x + 16, y + 3}, {x, y + 3}, {x, y}});
    }
    for (int b = 0; b < 24; ++b) {
        const Point at = Edge(2 + (b % 3) * 3)[static_cast<size_t>(4 + (b / 3) * 7)];
        h.buoys.push_back({at.first + 4, at.second});
    }
    return h;
}

CoordStream Stream(const std::vector<Point>& points) {
    CoordStream s(static_cast<uint16_t>(points[0].first), static_cast<uint16_t>(points[0].second));
    for (size_t i = 1; i < points.size(); ++i)
        s.Delta(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    return s;
}

Feature Shape(ChartSpec& spec, uint8_t type, uint8_t cls, const std::vector<Point>& points,
              std::vector<uint8_t> attributes = {}) {
    spec.coords.push_back(Stream(points));
    Feature f;
    f.type = type;
    f.cls = cls;
    f.box = {0, 0, kTile, kTile};
    f.seg1 = {Seg(static_cast<int>(spec.coords.size()) - 1)};
    f.attributes = std::move(attributes);
    return f;
}

ChartSpec HarbourChart(const Harbour& h) {
    ChartSpec spec;
    spec.info.extents = {0, 0, kSide, kSide};
    MapSpec m;
    m.number = 1;
    m.x2 = kSide;
    m.y2 = kSide;
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;
    Layer land;
    land.code = kLandAreas;
    land.classes = {{LNDARE, 0, 0}};
    land.features.push_back(Shape(spec, kArea, LNDARE, h.bands[0].ring));
    for (const auto& pier : h.piers) land.features.push_back(Shape(spec, kArea, LNDARE, pier));
    m.layers.push_back(land);
    for (size_t i = 1; i < h.bands.size(); ++i) {
        Layer band;
        band.code = kDepthAreas;
        band.rec.typeBits = 2;  // metres
        band.value1 = h.bands[i].fromDm;
        band.value2 = h.bands[i].toDm;
        band.classes = {{DEPARE, 0, 0}};
        band.features = {Shape(spec, kArea, DEPARE, h.bands[i].ring)};
        m.layers.push_back(band);
    }
    Layer coast;
    coast.code = kCoastLines;
    coast.classes = {{COALNE, 0, 0}};
    coast.features = {Shape(spec, kLine, COALNE, Edge(0))};
    m.layers.push_back(coast);
    Layer contours;
    contours.code = kDepthLines;
    contours.rec.typeBits = 2;
    for (size_t i = 0; i < h.contours.size(); ++i) {
        const AttributeBlock value = AttributeBlock(DEPCNT).Add(
            VALDCO, AttrU32(static_cast<uint32_t>(h.bands[i + 2].fromDm)));
        contours.classes = {value.Entry()};
        contours.features.push_back(Shape(spec, kLine, DEPCNT, h.contours[i], value.Bytes()));
    }
    m.layers.push_back(contours);
    const AttributeBlock buoy = AttributeBlock(BOYLAT)
                                    .Add(BOYSHP, AttrByte(2))
                                    .Add(CATLAM, AttrByte(1))
                                    .Add(COLOUR, AttrList({3}));
    const AttributeBlock topmark =
        AttributeBlock(TOPMAR).Add(COLOUR, AttrList({3})).Add(TOPSHP, AttrByte(3));
    Layer navaids;
    navaids.code = kNavaids;
    navaids.classes = {buoy.Entry(), topmark.Entry()};
    for (const Point& at : h.buoys) {
        Feature aid;
        aid.type = kPointsOwnClass;
        aid.origin = {at.first * kMetresPerPixel, at.second * kMetresPerPixel, 1, 1};
        Element hull = PointElement(0, 0, 0, BOYLAT);
        hull.attributes = buoy.Bytes();
        Element top = PointElement(0, 0, 0, TOPMAR);
        top.attributes = topmark.Bytes();
        aid.elements = {hull, top};
        navaids.features.push_back(aid);
    }
    m.layers.push_back(navaids);
    spec.maps = {m};
    return spec;
}

// ---- the same geometry for Mapnik

std::string Coordinates(const std::vector<Point>& points) {
    std::ostringstream out;
    out << '[';
    for (size_t i = 0; i < points.size(); ++i) {
        out << (i ? "," : "") << '[' << points[i].first * kMetresPerPixel << ','
            << points[i].second * kMetresPerPixel << ']';
    }
    out << ']';
    return out.str();
}

// One GeoJSON file whose features carry the kind and the colour the style
// picks them by: fills of the bands and piers, contour and coast strokes,
// buoy markers.
std::string GeoJson(const Harbour& h) {
    std::ostringstream out;
    out << R"({"type":"FeatureCollection","features":[)";
    bool first = true;
    const auto feature = [&](const char* kind, int shade, const std::string& geometry) {
        out << (first ? "" : ",") << R"({"type":"Feature","properties":{"kind":")" << kind
            << R"(","shade":)" << shade << R"(},"geometry":)" << geometry << '}';
        first = false;
    };
    for (size_t i = 0; i < h.bands.size(); ++i) {
        feature("area", static_cast<int>(i),
                R"({"type":"Polygon","coordinates":[)" + Coordinates(h.bands[i].ring) + "]}");
    }
    for (const auto& pier : h.piers)
        feature("area", 0, R"({"type":"Polygon","coordinates":[)" + Coordinates(pier) + "]}");
    feature("coast", 0, R"({"type":"LineString","coordinates":)" + Coordinates(Edge(0)) + "}");
    for (const auto& c : h.contours)
        feature("contour", 0, R"({"type":"LineString","coordinates":)" + Coordinates(c) + "}");
    for (const Point& b : h.buoys) {
        feature("buoy", 0,
                R"({"type":"Point","coordinates":[)" + std::to_string(b.first * kMetresPerPixel) +
                    "," + std::to_string(b.second * kMetresPerPixel) + "]}");
    }
    out << "]}";
    return out.str();
}

// The peer: loads the style once, then renders one tile per input line and
// answers "ok" (or "error <text>" once at start-up).
constexpr const char* kPeerScript = R"PY(
import sys
try:
    import mapnik
except Exception as e:
    print("error " + str(e), flush=True)
    sys.exit(0)
path, side = sys.argv[1], float(sys.argv[2])
srs = "+proj=merc +datum=WGS84 +units=m +no_defs"
m = mapnik.Map(256, 256, srs)
m.background = mapnik.Color("white")
style = mapnik.Style()
shades = ["#e8d8a8", "#7fb27f", "#7fb2e0", "#8cbbe4", "#99c4e8", "#a6cdec", "#b3d6f0",
          "#c0dff4", "#cde8f8", "#daf1fc", "#e4f5fd", "#eef9fe", "#ffffff"]
for i, colour in enumerate(shades):
    r = mapnik.Rule()
    r.filter = mapnik.Expression("[kind] = 'area' and [shade] = %d" % i)
    # The rule keeps a copy of the symbolizer: its fill is set before.
    p = mapnik.PolygonSymbolizer()
    p.fill = mapnik.Color(colour)
    r.symbols.append(p)
    style.rules.append(r)
for kind, colour, width in (("coast", "#404040", 1.0), ("contour", "#2060a0", 1.0)):
    r = mapnik.Rule()
    r.filter = mapnik.Expression("[kind] = '%s'" % kind)
    s = mapnik.LineSymbolizer()
    s.stroke = mapnik.Color(colour)
    s.stroke_width = width
    r.symbols.append(s)
    style.rules.append(r)
r = mapnik.Rule()
r.filter = mapnik.Expression("[kind] = 'buoy'")
s = mapnik.MarkersSymbolizer()
s.fill = mapnik.Color("#d02020")
s.width = mapnik.Expression("9")
s.height = mapnik.Expression("14")
s.allow_overlap = True
r.symbols.append(s)
style.rules.append(r)
m.append_style("harbour", style)
layer = mapnik.Layer("harbour", srs)
layer.datasource = mapnik.Datasource(type="geojson", file=path)
layer.styles.append("harbour")
m.layers.append(layer)
m.zoom_to_box(mapnik.Box2d(0, 0, side, side))
image = mapnik.Image(256, 256)
print("ready", flush=True)
for line in sys.stdin:
    mapnik.render(m, image)
    # "save PATH" also writes the picture as straight RGBA bytes, rows top
    # to bottom.
    if line.startswith("save "):
        if image.premultiplied():
            image.demultiply()
        with open(line[5:].rstrip("\n"), "wb") as f:
            f.write(image.tostring())
    print("ok", flush=True)
)PY";

class Peer {
public:
    Peer(const std::string& script, const std::string& data) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        mPid = fork();
        if (mPid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl("/usr/bin/python3", "python3", script.c_str(), data.c_str(),
                  std::to_string(kSide).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        mTo = fdopen(in[1], "w");
        mFrom = fdopen(out[0], "r");
        mReady = Answer() == "ready";
    }
    ~Peer() {
        if (mTo != nullptr) fclose(mTo);
        if (mFrom != nullptr) fclose(mFrom);
        if (mPid > 0) waitpid(mPid, nullptr, 0);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool Ready() const { return mReady; }
    bool Render() {
        if (!mReady || std::fputs("tile\n", mTo) < 0 || std::fflush(mTo) != 0) return false;
        return Answer() == "ok";
    }
    // One tile, its picture written to path as straight RGBA bytes.
    bool RenderInto(const std::string& path) {
        if (!mReady || std::fprintf(mTo, "save %s\n", path.c_str()) < 0 || std::fflush(mTo) != 0)
            return false;
        return Answer() == "ok";
    }
    std::string Failure() { return mReady ? std::string() : mLastAnswer; }

private:
    std::string Answer() {
        char line[256];
        if (mFrom == nullptr || std::fgets(line, sizeof line, mFrom) == nullptr) return {};
        mLastAnswer = line;
        while (!mLastAnswer.empty() && mLastAnswer.back() == '\n') mLastAnswer.pop_back();
        return mLastAnswer;
    }
    pid_t mPid = -1;
    FILE* mTo = nullptr;
    FILE* mFrom = nullptr;
    bool mReady = false;
    std::string mLastAnswer;
};

struct Fixture {
    std::filesystem::path folder;
    bool ok = false;
    Fixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("pltk_tile_bench_" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(folder);
        const Harbour h = MakeHarbour();
        ok = WriteChartFile((folder / "harbour.qz2").string(), WriteChart(HarbourChart(h)));
        std::ofstream(folder / "harbour.geojson") << GeoJson(h);
        std::ofstream(folder / "peer.py") << kPeerScript;
        ok = ok && StartFreshChartCacheForTests();
    }
    ~Fixture() {
        StopChartCacheForTests();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void Ours_HarbourTile(benchmark::State& state) {
    Fixture& data = Data();
    if (!data.ok) {
        state.SkipWithError("the chart could not be written");
        return;
    }
    Orvane::OrvContext context(kTile, kTile);
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    const int handle =
        registry.AddChart(context, UNI::String((data.folder / "harbour.qz2").c_str()), 1,
                          Orvane::DataOrigin::Installed, false);
    if (handle < 0) {
        state.SkipWithError("the chart could not be opened");
        return;
    }
    {
        OrvDraw draw(context, false, true, true, Velmarsh::Daz::Image::PixelFormat::Argb8888, 1,
                     false);
        draw.SetChartDetailsAll(true);
        for (auto _ : state) {
            if (draw.SelectMaps(Orvane::OrvGeoPoint(0, 0), Orvane::OrvGeoPoint(kSide, kSide),
                                false) != 0 ||
                !draw.DrawMaps(kAllPasses, false, true)) {
                state.SkipWithError("the tile was not drawn");
                break;
            }
            benchmark::DoNotOptimize(draw.GetImage(nullptr));
        }
        // The share of the tile that is not white: the drawing did happen.
        const Orvane::OrvImage* image = draw.GetImage(nullptr);
        long inked = 0;
        for (int y = 0; image != nullptr && y < image->height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image->pixels) +
                              static_cast<std::ptrdiff_t>(y) * image->stride;
            for (int x = 0; x < image->width; ++x) inked += (row[x] & 0xFFFFFFu) != 0xFFFFFFu;
        }
        state.counters["inked"] = static_cast<double>(inked) / (kTile * kTile);
    }
    registry.ReleaseChart(context, handle);
}

void Peer_HarbourTile(benchmark::State& state) {
    Fixture& data = Data();
    Peer peer((data.folder / "peer.py").string(), (data.folder / "harbour.geojson").string());
    if (!peer.Ready()) {
        state.SkipWithError(("python3-mapnik is not usable: " + peer.Failure()).c_str());
        return;
    }
    for (auto _ : state) {
        if (!peer.Render()) {
            state.SkipWithError("the peer stopped answering");
            break;
        }
    }
}

// The tile drawn once by ours, as straight RGBA bytes (rows top to bottom);
// empty when it was not drawn.
std::vector<uint8_t> OursPicture() {
    Fixture& data = Data();
    if (!data.ok) return {};
    Orvane::OrvContext context(kTile, kTile);
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    const int handle =
        registry.AddChart(context, UNI::String((data.folder / "harbour.qz2").c_str()), 1,
                          Orvane::DataOrigin::Installed, false);
    if (handle < 0) return {};
    std::vector<uint8_t> rgba;
    {
        OrvDraw draw(context, false, true, true, Velmarsh::Daz::Image::PixelFormat::Argb8888, 1,
                     false);
        draw.SetChartDetailsAll(true);
        const Orvane::OrvImage* image = nullptr;
        if (draw.SelectMaps(Orvane::OrvGeoPoint(0, 0), Orvane::OrvGeoPoint(kSide, kSide), false) ==
                0 &&
            draw.DrawMaps(kAllPasses, false, true))
            image = draw.GetImage(nullptr);
        if (image != nullptr && image->width == kTile && image->height == kTile) {
            rgba.resize(static_cast<size_t>(kTile) * kTile * 4);
            for (int y = 0; y < kTile; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(image->pixels) +
                                  static_cast<std::ptrdiff_t>(y) * image->stride;
                for (int x = 0; x < kTile; ++x) {
                    uint8_t* out = &rgba[(static_cast<size_t>(y) * kTile + x) * 4];
                    out[0] = static_cast<uint8_t>(row[x] >> 16);
                    out[1] = static_cast<uint8_t>(row[x] >> 8);
                    out[2] = static_cast<uint8_t>(row[x]);
                    out[3] = static_cast<uint8_t>(row[x] >> 24);
                }
            }
        }
    }
    registry.ReleaseChart(context, handle);
    return rgba;
}

// The peer's tile drawn once, as OursPicture gives ours; empty when the peer
// is not usable.
std::vector<uint8_t> PeerPicture() {
    Fixture& data = Data();
    Peer peer((data.folder / "peer.py").string(), (data.folder / "harbour.geojson").string());
    const std::filesystem::path path = data.folder / "peer.rgba";
    if (!peer.Ready() || !peer.RenderInto(path.string())) return {};
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> rgba(static_cast<size_t>(kTile) * kTile * 4);
    if (!in.read(reinterpret_cast<char*>(rgba.data()), static_cast<std::streamsize>(rgba.size())))
        return {};
    return rgba;
}

// How far the two pictures agree: the portrayal's colours are not Mapnik's
// (deep water is white, the shallow bands blue and green), but land and
// piers are yellow or tan on both sides and the buoys red, so those pixels
// are compared where they lie.
struct Agreement {
    double land = 0;       // share of all pixels on which both sides agree
    double oursBuoys = 0;  // share of our buoy pixels near one of the peer's
    double peerBuoys = 0;  // and the other way round
};

// The piers' ends and the coast's rounding differ by a pixel or two; a fill
// left grey or a tile drawn elsewhere differs on a sixth of the tile or more.
constexpr double kLeastLandAgreement = 0.96;
// Our buoy symbols and Mapnik's ellipses differ in shape and in how they sit
// on their point; each lies within this many pixels of the other's.
constexpr int kBuoyReach = 8;
constexpr double kLeastBuoysNear = 0.90;

bool Land(const uint8_t* p) { return p[0] > 200 && p[1] > 180 && p[2] < 190 && p[0] - p[2] > 40; }
bool Buoy(const uint8_t* p) { return p[0] > 150 && p[1] < 100 && p[2] < 100; }

double Near(const std::vector<bool>& a, const std::vector<bool>& b) {
    long marked = 0, near = 0;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            if (!a[static_cast<size_t>(y) * kTile + x]) continue;
            ++marked;
            bool found = false;
            for (int v = std::max(0, y - kBuoyReach);
                 v <= std::min(kTile - 1, y + kBuoyReach) && !found; ++v)
                for (int u = std::max(0, x - kBuoyReach);
                     u <= std::min(kTile - 1, x + kBuoyReach) && !found; ++u)
                    found = b[static_cast<size_t>(v) * kTile + u];
            near += found;
        }
    }
    return marked == 0 ? 0.0 : static_cast<double>(near) / static_cast<double>(marked);
}

Agreement Compare(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& peer) {
    const size_t n = static_cast<size_t>(kTile) * kTile;
    std::vector<bool> oursBuoys(n), peerBuoys(n);
    long agreeing = 0;
    for (size_t i = 0; i < n; ++i) {
        agreeing += Land(&ours[i * 4]) == Land(&peer[i * 4]);
        oursBuoys[i] = Buoy(&ours[i * 4]);
        peerBuoys[i] = Buoy(&peer[i * 4]);
    }
    Agreement a;
    a.land = static_cast<double>(agreeing) / static_cast<double>(n);
    a.oursBuoys = Near(oursBuoys, peerBuoys);
    a.peerBuoys = Near(peerBuoys, oursBuoys);
    return a;
}

BENCHMARK(Ours_HarbourTile)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_HarbourTile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<uint8_t> ours = OursPicture();
    const std::vector<uint8_t> peer = PeerPicture();
    if (!ours.empty() && !peer.empty()) {
        const Agreement agreement = Compare(ours, peer);
        std::printf(
            "pictures: land and piers agree on %.3f of the pixels; buoy pixels within %d "
            "pixels of the other side's: ours %.3f, Mapnik's %.3f\n",
            agreement.land, kBuoyReach, agreement.oursBuoys, agreement.peerBuoys);
        if (agreement.land < kLeastLandAgreement || agreement.oursBuoys < kLeastBuoysNear ||
            agreement.peerBuoys < kLeastBuoysNear) {
            std::fprintf(stderr,
                         "the two sides draw different tiles (least land agreement %.2f, "
                         "least share of buoy pixels near the other side's %.2f)\n",
                         kLeastLandAgreement, kLeastBuoysNear);
            return 1;
        }
    }
    bench::PrefixRatioReporter reporter("Ours_", "Peer_", "portrayal time / Mapnik time");
    return bench::RunWithReporter(argc, argv, reporter);
}
