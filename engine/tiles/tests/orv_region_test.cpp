/*
 * Checks how a region is read from KML text, kept in a binary cache and asked about points,
 * rectangles and other regions. A KmlSpec is turned into text and given to OrvRegion together with
 * a path, and that path decides where the cache "<code>.brpd" goes. A cache with the date of the
 * region file is used in place of the KML; otherwise the text is parsed and the cache written
 * anew. The cache tests build the expected bytes by hand, so reader and writer are each held to
 * the layout and not merely to one another. The geometry tests use regions without a file of their
 * own, and the last one compares the indexed answers with plain walks over the edges.
 */
#include "engine/tiles/orv_region.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/foundation/fs/file_util.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvRegion;
using Orvane::OrvRegionPolygonList;
using Orvane::OrvRegionPolygons;
using Velmarsh::UTL::DateTime;
using namespace regionkml;

namespace region_test {

namespace fs = std::filesystem;

// Latitude comes first here, while KML tuples and the corners given to Square have longitude
// first. The KML vertex "32,12" is therefore At(12, 32).
OrvGeoPoint At(double lat, double lon) {
    OrvGeoPoint p;
    p.FromLatLon(lat, lon);
    return p;
}

// The order is south, west, north, east, so Square(30, 10, 32, 12) has the box Box(10, 30, 12,
// 32).
OrvGeoRect Box(double south, double west, double north, double east) {
    return OrvGeoRect(At(south, west), At(north, east));
}

// Two squares: 10..20 E, 10..20 N and 30..32 E, 10..12 N.
KmlSpec TwoSquares(const std::string& code = "R1") {
    // The squares differ in size on purpose: the first has the longer diagonal, which decides the
    // centre when the KML gives none.
    KmlSpec spec;
    spec.code = code;
    spec.rings = {Square(10, 10, 20, 20), Square(30, 10, 32, 12)};
    return spec;
}

// Gives each test a folder of its own, so that a cache written by one test cannot be read by
// another.
class RegionFileTest : public testing::Test {
protected:
    // Writing under the same name again replaces the text, and with it the file's date, which is
    // what the cache is checked against.
    fs::path Write(const KmlSpec& spec, const std::string& name = "r.erpd") {
        const fs::path path = dir / name;
        WriteFile(path, Kml(spec));
        return path;
    }
    // The text is handed over, but the path matters too: it leads to the cache and to the date the
    // cache is compared with.
    static OrvRegion Load(const fs::path& path) {
        const std::string text = ReadFile(path);
        return OrvRegion(text.c_str(), UNI::String(path.string()));
    }
    // Asks the engine's own file utility, so the date has the type and precision that the cache
    // reader compares.
    static DateTime Stamp(const fs::path& path) {
        return Velmarsh::FileSystem::FileUtil::getFileAttributes(UNI::String(path.string()))
            .modified;
    }
    testsupport::TempDir dir;
};

TEST(RegionParse, ReadsCodePolygonsBoxesAndKmlCentre) {
    KmlSpec spec = TwoSquares();
    spec.withCentre = true;
    spec.centre = {15, 16};
    // With an empty path the cache name has no folder, so a cache would land in the working
    // directory. It is removed right after, and the error code keeps a missing file from throwing.
    const OrvRegion region(Kml(spec).c_str(), UNI::String());
    std::error_code ignored;
    fs::remove("R1.brpd", ignored);
    EXPECT_EQ(region.GetRegionCode(), "R1");
    ASSERT_EQ(region.GetPolygons().size(), 2u);
    // Four corners and the first one repeated to close the ring.
    EXPECT_EQ(region.GetPolygons()[0].size(), 5u);
    ASSERT_EQ(region.GetBoundingBoxes().size(), 2u);
    EXPECT_EQ(region.GetBoundingBoxes()[1], Box(10, 30, 12, 32));
    // The KML centre is longitude 15, latitude 16, hence the swapped arguments.
    EXPECT_EQ(region.GetCenter(), At(16, 15));
}

TEST(RegionParse, CentreWithoutKmlCentreIsThatOfTheLongestDiagonalPlusOne) {
    KmlSpec spec = TwoSquares();
    spec.multiGeometry = false;  // polygons straight under the placemark
    OrvRegionPolygons polygons;
    UNI::String code;
    OrvGeoPoint centre;
    ASSERT_TRUE(OrvRegion::ParseRegionFile(Kml(spec).c_str(), code, centre, polygons));
    // The parser leaves the centre at zero when the KML has none; the region works it out itself
    // afterwards.
    EXPECT_EQ(centre, OrvGeoPoint(0, 0));
    // Box 0 belongs to the 10-degree square, whose diagonal is longer than that of the 2-degree
    // one.
    const OrvGeoRect box = OrvRegion::CalculateBoundingBox(polygons)[0];
    testsupport::TempDir dir;
    const fs::path path = dir / "r.erpd";
    WriteFile(path, Kml(spec));
    const OrvRegion region(ReadFile(path).c_str(), UNI::String(path.string()));
    // The added 1 moves the centre by half a unit: a box from 0 to 100 gives 50.5, not 50.
    // Comparing with the plain middle would fail.
    const OrvGeoPoint expected(box.lowerLeft.x + (box.upperRight.x - box.lowerLeft.x + 1) * 0.5,
                               box.lowerLeft.y + (box.upperRight.y - box.lowerLeft.y + 1) * 0.5);
    EXPECT_EQ(region.GetCenter(), expected);
}

TEST(RegionParse, TuplesOnSeparateLinesKeepEveryVertex) {
    // Whitespace of any kind and length must part the tuples. If a line break did not, two tuples
    // would run together and a vertex would be lost.
    for (const std::string separator : {" ", "\n", "\r\n\t ", "  \n"}) {
        KmlSpec spec = TwoSquares();
        spec.separator = separator;
        OrvRegionPolygons polygons;
        UNI::String code;
        OrvGeoPoint centre;
        ASSERT_TRUE(OrvRegion::ParseRegionFile(Kml(spec).c_str(), code, centre, polygons));
        ASSERT_EQ(polygons.size(), 2u);
        EXPECT_EQ(polygons[0].size(), 5u);
        // The third vertex of the second square, its north-east corner, shows that the order is
        // kept and not just the number.
        EXPECT_EQ(polygons[1][2], At(12, 32));
    }
}

TEST(RegionParse, ARegionWithAnUnreadablePartIsInvalid) {
    const std::string good =
        "<Polygon><outerBoundaryIs><LinearRing><coordinates>"
        "1,1 2,1 2,2 1,1</coordinates></LinearRing></outerBoundaryIs></Polygon>";
    // Supplies the nesting the parser expects, so each case differs only in the placemark. The
    // case without a folder writes its own.
    const auto wrap = [](const std::string& placemark) {
        return "<kml><Document><Folder><Placemark>" + placemark +
               "</Placemark></Folder></Document></kml>";
    };
    struct Case {
        const char* what;
        std::string kml;
    };
    // Several cases put a good polygon before the bad one: the whole region has to be dropped, not
    // just the unreadable part. In the text "5 6;7 91,91" the first two tuples have no comma and
    // the third has a latitude of 91, so no vertex is left.
    const Case cases[] = {
        {"no polygon", wrap("<name>A</name>")},
        {"no name", wrap(good)},
        {"no outer boundary", wrap("<name>A</name>" + good + "<Polygon><LinearRing/></Polygon>")},
        {"no ring", wrap("<name>A</name>" + good + "<Polygon><outerBoundaryIs/></Polygon>")},
        {"no valid tuple after a good polygon",
         wrap("<name>A</name>" + good +
              "<Polygon><outerBoundaryIs><LinearRing><coordinates>5 6;7 "
              "91,91</coordinates></LinearRing></outerBoundaryIs></Polygon>")},
        {"no folder",
         "<kml><Document><Placemark><name>A</name>" + good + "</Placemark></Document></kml>"},
        {"not XML", "<kml><Document"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const OrvRegion region(c.kml.c_str(), UNI::String());
        // An invalid region shows itself by an empty code and no polygons, and it answers each
        // query as disjoint.
        EXPECT_TRUE(region.GetRegionCode().empty()) << c.what;
        EXPECT_TRUE(region.GetPolygons().empty()) << c.what;
        EXPECT_EQ(region.CheckPoint(At(1.5, 1.2)), Orvane::kOrvGeoDisjoint) << c.what;
    }
}

TEST(RegionParse, CoordinateTuples) {
    struct Case {
        const char* text;
        bool ok;
    };
    // A height after the second comma and text after the number are accepted. A lone longitude is
    // refused, and so is a latitude of 89.
    const Case cases[] = {{"10,20", true}, {" 10.5,20,100", true}, {"10", false}, {"10,89", false},
                          {"", false},     {"10,20xyz", true}};
    for (const Case& c : cases) {
        // Starts from a recognisable value, so that a refused tuple can be seen to leave the point
        // alone.
        OrvGeoPoint p(7, 7);
        EXPECT_EQ(OrvRegion::ParseCoordinate(UNI::String(c.text), p), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(p, OrvGeoPoint(7, 7)) << c.text;
        }
    }
}

TEST_F(RegionFileTest, SecondLoadReadsTheCacheUntilTheFileIsTouched) {
    const fs::path path = Write(TwoSquares());
    // Kept so that the file can be rewritten below and still carry the old date.
    const auto when = fs::last_write_time(path);
    const OrvRegion first = Load(path);
    ASSERT_EQ(first.GetRegionCode(), "R1");
    ASSERT_TRUE(fs::exists(dir / "R1.brpd"));

    // Other polygons under the same date: the cache wins, the KML is not parsed.
    KmlSpec moved = TwoSquares();
    moved.rings = {Square(40, 40, 41, 41)};
    WriteFile(path, Kml(moved));
    // Rewriting changed the date; setting it back makes the cache match again although the text
    // differs.
    fs::last_write_time(path, when);
    EXPECT_EQ(Load(path).GetPolygons(), first.GetPolygons());

    // Two minutes later is a different date, so the cache no longer matches and the moved square
    // is parsed.
    fs::last_write_time(path, when + std::chrono::seconds(120));
    const OrvRegion touched = Load(path);
    ASSERT_EQ(touched.GetPolygons().size(), 1u);
    EXPECT_EQ(touched.GetPolygons()[0][0], At(40, 40));
    OrvRegionPolygons cached;
    OrvGeoPoint centre;
    // The cache was written again under the new date; the old one would be refused for this stamp.
    EXPECT_TRUE(OrvRegion::CacheFromFile(UNI::String((dir / "R1.brpd").string()), centre, cached,
                                         Stamp(path)));
    EXPECT_EQ(cached, touched.GetPolygons());
}

TEST_F(RegionFileTest, ANameBeyondTheFirstKilobyteGivesARegionThatIsNeverCached) {
    KmlSpec spec = TwoSquares();
    // The padding pushes the name past the first 1024 bytes, which the quick name search does not
    // go beyond. Without a name found early there is no cache to look for, and the region comes
    // from the full parse alone.
    spec.padding = 1100;
    const fs::path path = Write(spec);
    UNI::String code;
    EXPECT_FALSE(OrvRegion::ParseRegionNameOnly(Kml(spec).c_str(), code));
    const OrvRegion region = Load(path);
    EXPECT_EQ(region.GetRegionCode(), "R1");
    EXPECT_EQ(region.GetPolygons().size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "R1.brpd"));
}

TEST_F(RegionFileTest, ADeviceNodeWhereTheCacheGoesIsNeitherReadNorReplaced) {
    // A node with the full device's numbers: reads give zeros without end,
    // writes fail.
    std::string why;
    // Making a device node needs rights that a test run may lack, so the test is skipped, not
    // failed.
    if (!testsupport::MakeFullDeviceNode((dir / "R1.brpd").string(), &why)) GTEST_SKIP() << why;
    const OrvRegion region = Load(Write(TwoSquares()));
    EXPECT_EQ(region.GetRegionCode(), "R1");
    EXPECT_EQ(region.GetPolygons().size(), 2u) << "read from the region file itself";
    // The node must still be there: moving a finished cache file over it would have turned it into
    // a regular file.
    EXPECT_EQ(testsupport::KindOf((dir / "R1.brpd").string()), "device");
}

TEST_F(RegionFileTest, OnlyAPlainCodeNamesACache) {
    EXPECT_EQ(
        OrvRegion(Kml(TwoSquares("ok")).c_str(), UNI::String()).CachedBinaryPath(UNI::String()),
        "ok.brpd");
    // The region above was built without a path, so its cache may lie in the working directory.
    std::error_code ignored;
    fs::remove("ok.brpd", ignored);
    // Each code has a separator or two dots in a row; "x..y" is refused as well, though it would
    // stay in the folder.
    for (const char* code : {"../R1", "a/b", "a\\b", "..", "x..y"}) {
        fs::create_directories(dir / "sub");
        // The region file lies one folder down, so a cache named by "../R1" would end up as
        // "R1.brpd" in the test's own folder, where the check below looks for it.
        const fs::path path = Write(TwoSquares(code), "sub/r.erpd");
        const OrvRegion region = Load(path);
        EXPECT_EQ(region.GetRegionCode(), code) << code;
        // Only the cache is given up; the region itself is read in full.
        EXPECT_EQ(region.GetPolygons().size(), 2u) << code;
        EXPECT_TRUE(region.CachedBinaryPath(UNI::String(path.string())).empty()) << code;
        EXPECT_FALSE(fs::exists(dir / "R1.brpd")) << code;
        EXPECT_FALSE(fs::exists(dir / "sub" / "b.brpd")) << code;
    }
}

// Little-endian bytes laid down from the cache layout, not by the writer.
std::string LayoutBytes(const DateTime& stamp, const OrvRegionPolygons& polygons) {
    std::string out;
    // Lowest byte first whatever the machine, so 0x01020304 is written as 04 03 02 01.
    const auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto u64 = [&out](uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    const auto f64 = [&u64](double d) {
        uint64_t v;
        // Copies the bit pattern of the number; a cast would convert the value to an integer
        // instead.
        std::memcpy(&v, &d, 8);
        u64(v);
    };
    // The date is kept as a span since the default DateTime, in 6 bytes. They fill two 32-bit
    // words, the second one padded with two zero bytes, so the centre starts at offset 8.
    unsigned char span[6];
    (stamp - DateTime()).Serialize(span);
    u32(uint32_t{span[0]} | uint32_t{span[1]} << 8 | uint32_t{span[2]} << 16 |
        uint32_t{span[3]} << 24);
    u32(uint32_t{span[4]} | uint32_t{span[5]} << 8);
    // A fixed centre, x and then y, which the tests expect back and also give to the writer.
    f64(1.5);
    f64(-2.5);
    // The header ends with this marker at offset 24, with the number of polygons after it at 32.
    u64(0xFFFFFFFFull);
    u64(polygons.size());
    for (const auto& polygon : polygons) {
        // Each polygon has a marker and a count before its vertices, 16 bytes, and each vertex
        // takes another 16. For the first polygon these are offsets 40, 48 and 56.
        u64(0xFFFFFFFFull);
        u64(polygon.size());
        for (const auto& v : polygon) {
            f64(v.x);
            f64(v.y);
        }
    }
    // The closing marker lets the reader tell a complete file from one cut off after the last
    // vertex.
    u64(0xFFFFFFFFull);
    return out;
}

TEST_F(RegionFileTest, CacheReadsTheLayoutAndIgnoresBytesAfterTheTrailingMarker) {
    const DateTime stamp(2024, 3, 4, 5, 6, 7, 0);
    const OrvRegionPolygons polygons = {{At(1, 1), At(2, 2), At(1, 3)}, {At(5, 5)}};
    const fs::path file = dir / "c.brpd";
    const UNI::String path(file.string());
    // Forty bytes that belong to nothing follow the closing marker and must not spoil the read.
    WriteFile(file, LayoutBytes(stamp, polygons) + std::string(40, '\x7F'));
    OrvRegionPolygons read;
    OrvGeoPoint centre;
    ASSERT_TRUE(OrvRegion::CacheFromFile(path, centre, read, stamp));
    EXPECT_EQ(read, polygons);
    EXPECT_EQ(centre, OrvGeoPoint(1.5, -2.5));
    // Vertices far east of the 180th meridian are what a KML longitude of
    // 403 degrees gives: they read back; a vertex that is no number does not.
    const OrvRegionPolygons far = {{OrvGeoPoint(44900000.0, 400000.0), At(1, 1)}};
    WriteFile(file, LayoutBytes(stamp, far));
    ASSERT_TRUE(OrvRegion::CacheFromFile(path, centre, read, stamp));
    EXPECT_EQ(read, far);
    // A NaN would spoil later comparisons, as it compares false with everything, so one such
    // vertex makes the whole cache unreadable.
    const OrvRegionPolygons nan = {{OrvGeoPoint(std::nan(""), 1.0)}};
    WriteFile(file, LayoutBytes(stamp, nan));
    EXPECT_FALSE(OrvRegion::CacheFromFile(path, centre, read, stamp));
    // Another date reads nothing.
    EXPECT_FALSE(OrvRegion::CacheFromFile(path, centre, read, stamp + Velmarsh::UTL::TimeSpan(1)));
    // A refused read leaves an empty list, so a caller cannot go on with polygons of an earlier
    // read.
    EXPECT_TRUE(read.empty());

    // The writer writes exactly the layout.
    ASSERT_TRUE(OrvRegion::CacheToFile(path, OrvGeoPoint(1.5, -2.5), polygons, stamp));
    EXPECT_EQ(ReadFile(file), LayoutBytes(stamp, polygons));
    // The writer's temporary file must be gone after a successful write.
    EXPECT_FALSE(fs::exists(file.string() + ".temp"));
}

TEST_F(RegionFileTest, EveryTruncationOrDamagedByteOfTheCacheReadsNothing) {
    const DateTime stamp(2024, 3, 4, 5, 6, 7, 0);
    const OrvRegionPolygons polygons = {{At(1, 1), At(2, 2), At(1, 3)}, {At(5, 5), At(6, 6)}};
    const std::string whole = LayoutBytes(stamp, polygons);
    const fs::path file = dir / "c.brpd";
    const UNI::String path(file.string());
    // This layout has 40 bytes of header, 2 * 16 for the polygon heads, 5 * 16 for the vertices
    // and 8 for the closing marker, 160 in all. Each length from 0 to 159 must be refused.
    for (size_t length = 0; length < whole.size(); ++length) {
        WriteFile(file, whole.substr(0, length));
        // Starts with a polygon in it, so finding it empty proves that the failed read cleared it.
        OrvRegionPolygons read = {{At(9, 9)}};
        OrvGeoPoint centre;
        EXPECT_FALSE(OrvRegion::CacheFromFile(path, centre, read, stamp)) << length;
        EXPECT_TRUE(read.empty()) << length;
    }
    // Markers and counts: offset 24 marker, 32 polygon count, 40 first polygon's marker, 48 its
    // count.
    struct Case {
        size_t offset;
        uint64_t value;
    };
    // The huge counts guard the size check: 2^60 or 2^61 times 16 bytes wraps to 0 in 64 bits and
    // would seem to fit. The counts 3 and 4 are one more than the file holds, and the other cases
    // break a marker.
    const Case cases[] = {{24, 7}, {32, 1ull << 60},     {32, 3}, {40, 0}, {48, 1ull << 61},
                          {48, 4}, {whole.size() - 8, 1}};
    for (const Case& c : cases) {
        // Starts from the whole file each time, so just one field is wrong per case and the length
        // is unchanged.
        std::string damaged = whole;
        for (int i = 0; i < 8; ++i) damaged[c.offset + i] = static_cast<char>(c.value >> (8 * i));
        WriteFile(file, damaged);
        OrvRegionPolygons read;
        OrvGeoPoint centre;
        EXPECT_FALSE(OrvRegion::CacheFromFile(path, centre, read, stamp)) << c.offset;
        EXPECT_TRUE(read.empty()) << c.offset;
    }
}

TEST_F(RegionFileTest, ADamagedCacheIsReplacedByTheParsedKml) {
    const fs::path path = Write(TwoSquares());
    const OrvRegion first = Load(path);
    const fs::path cache = dir / "R1.brpd";
    std::string bytes = ReadFile(cache);
    // Makes sure that the resize below really shortens the file instead of filling it up with
    // zeros.
    ASSERT_GT(bytes.size(), 100u);
    bytes.resize(100);  // cut inside the first polygon's vertices
    WriteFile(cache, bytes);
    // The date in the cache still matches here, so it is the damaged content that sends the region
    // back to its KML.
    const OrvRegion second = Load(path);
    EXPECT_EQ(second.GetPolygons(), first.GetPolygons());
    OrvRegionPolygons read;
    OrvGeoPoint centre;
    // The damaged file was written anew, with the region file's date in it.
    EXPECT_TRUE(OrvRegion::CacheFromFile(UNI::String(cache.string()), centre, read, Stamp(path)));
    EXPECT_EQ(read, first.GetPolygons());
}

TEST_F(RegionFileTest, AFailedCacheWriteLeavesNothingBehind) {
    const UNI::String path((dir / "missing" / "c.brpd").string());
    EXPECT_FALSE(OrvRegion::CacheToFile(path, OrvGeoPoint(), {{At(1, 1)}}, DateTime()));
    // The writer fails on a missing folder and does not create it.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    // A folder where the cache should go cannot be replaced.
    fs::create_directories(dir / "taken.brpd");
    EXPECT_FALSE(OrvRegion::CacheToFile(UNI::String((dir / "taken.brpd").string()), OrvGeoPoint(),
                                        {{At(1, 1)}}, DateTime()));
    // The temporary file has to be cleared away even when it cannot take the place of the target.
    EXPECT_FALSE(fs::exists(dir / "taken.brpd.temp"));
}

// A region built from a KML text without a file of its own: its path names
// a file that does not exist in a folder of the test, where its cache goes.
OrvRegion Unfiled(const KmlSpec& spec, const testsupport::TempDir& dir) {
    // The code names both the region's path and its cache, so regions sharing one folder need
    // different codes to keep their caches apart.
    return OrvRegion(Kml(spec).c_str(), UNI::String((dir / (spec.code + ".erpd")).string()));
}

class RegionGeometryTest : public testing::Test {
protected:
    RegionGeometryTest() : region(Unfiled(TwoSquares(), dir)) {}
    // Declared before the region because members are built in this order and the region's
    // constructor call already uses the folder.
    testsupport::TempDir dir;
    OrvRegion region;
};

TEST_F(RegionGeometryTest, PointsAndRectangles) {
    // The codes are 4 for inside, 2 for crossing and 1 for disjoint. A region without polygons
    // answers 1.
    EXPECT_EQ(region.CheckPoint(At(15, 15)), 4);
    EXPECT_EQ(region.CheckPoint(At(11, 31)), 4);
    EXPECT_EQ(region.CheckPoint(At(25, 15)), 1);
    EXPECT_EQ(OrvRegion().CheckPoint(At(15, 15)), 1);
    EXPECT_EQ(OrvRegion().CheckRect(Box(1, 1, 2, 2)), 1);

    struct Case {
        const char* what;
        OrvGeoRect rect;
        int expected;
    };
    // The last case covers the small square completely and still counts as 2: inside means that
    // the rectangle lies within a polygon, not the other way round.
    const Case cases[] = {
        {"inside one polygon", Box(12, 12, 14, 14), 4},
        {"across an outline", Box(18, 18, 22, 22), 2},
        {"outside every box", Box(40, 40, 41, 41), 1},
        {"around the small square", Box(9, 29, 13, 33), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(region.CheckRect(c.rect), c.expected) << c.what;
}

TEST_F(RegionGeometryTest, OtherRegions) {
    int made = 0;
    const auto other = [this, &made](std::vector<Ring> rings) {
        KmlSpec spec;
        // Counts up so that each region gets a cache of its own; with a shared code they would all
        // use one file.
        spec.code = "O" + std::to_string(++made);
        spec.rings = std::move(rings);
        return Unfiled(spec, dir);
    };
    // The two polygons lie in different squares of the region, and the answer is still inside.
    EXPECT_EQ(region.CheckRegion(other({Square(12, 12, 14, 14), Square(30.5, 10.5, 31, 11)})), 4);
    EXPECT_EQ(region.CheckRegion(other({Square(50, 50, 51, 51)})), 1);
    // One polygon inside, one outside.
    EXPECT_EQ(region.CheckRegion(other({Square(12, 12, 14, 14), Square(50, 50, 51, 51)})), 2);
    // Vertices on both sides of an outline.
    EXPECT_EQ(region.CheckRegion(other({Square(18, 18, 22, 22)})), 2);
    EXPECT_EQ(region.CheckRegion(OrvRegion()), 1);
}

TEST_F(RegionGeometryTest, PolygonListsForAPoint) {
    OrvRegionPolygonList list;
    // The point lies inside, so a request for crossing polygons finds none, and the answer is then
    // 1 with nothing listed.
    EXPECT_EQ(region.GetPolygonsListForPoint(At(15, 15), Orvane::kOrvGeoCrossing, list), 1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(region.GetPolygonsListForPoint(At(15, 15), Orvane::kOrvGeoInside, list), 4);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front(), region.GetPolygons()[0]);
    // Request 1: only polygons whose box holds the point but whose area does not.
    KmlSpec triangle;
    triangle.code = "T";
    // The slanted side joins 20 E, 10 N and 10 E, 20 N. The point 19, 19 lies beyond it but within
    // the box, which a square could not offer.
    triangle.rings = {{{10, 10}, {20, 10}, {10, 20}, {10, 10}}};
    const OrvRegion t = Unfiled(triangle, dir);
    OrvRegionPolygonList outside;
    EXPECT_EQ(t.GetPolygonsListForPoint(At(19, 19), Orvane::kOrvGeoDisjoint, outside), 1);
    EXPECT_EQ(outside.size(), 1u);
    // This point is outside the box as well, so nothing is added. The size is still 1 because the
    // list keeps what the earlier call put there.
    EXPECT_EQ(t.GetPolygonsListForPoint(At(40, 40), Orvane::kOrvGeoDisjoint, outside), 1);
    EXPECT_EQ(outside.size(), 1u);
}

TEST(RegionSeam, PolygonsAcrossTheMeridianFromTheRectangleAreMovedByOneTurn) {
    KmlSpec spec;
    spec.code = "W";
    spec.rings = {{{-179.5, 10}, {-178.5, 10}, {-178.5, 11}, {-179.5, 10}}};
    testsupport::TempDir dir;
    const OrvRegion region = Unfiled(spec, dir);
    // The vertex as it is stored, near 180 degrees west, is the measure for both cases below.
    const OrvGeoPoint first = region.GetPolygons()[0][0];
    const auto rectAround = [](double centreX) {
        return OrvGeoRect(centreX - 1000, 0, centreX + 1000, 1000);
    };
    OrvRegionPolygonList list;
    EXPECT_EQ(region.GetPolygonsListForRect(rectAround(19900000), Orvane::kOrvGeoDisjoint, list),
              1);
    ASSERT_EQ(list.size(), 1u);
    // The rectangle lies close to the meridian on its eastern-longitude side, so the polygon is
    // listed one full turn further east, next to it.
    EXPECT_DOUBLE_EQ(list.front()[0].x, first.x + OrvRegion::kTurnM);
    // Emptied so that the front entry is the result of the next call.
    list.clear();
    region.GetPolygonsListForRect(rectAround(-100), Orvane::kOrvGeoDisjoint, list);
    ASSERT_EQ(list.size(), 1u);
    // Near x = 0 there is nothing to bridge, and the vertices come back as stored.
    EXPECT_DOUBLE_EQ(list.front()[0].x, first.x);
    list.clear();
    EXPECT_EQ(region.GetPolygonsListForRect(rectAround(-100), Orvane::kOrvGeoInside, list), 1);
    EXPECT_TRUE(list.empty());
}

// The band and cell indexes answer exactly as the plain walk over every
// edge: on a wavy ring of many vertices, on a comb whose long teeth span
// every band and cell, on a ring with vertices on band boundaries and on a
// strip across the 180th meridian, for random points, rectangles and lines
// in and around their boxes.
TEST(RegionBands, AnswerAsThePlainPolygonTests) {
    std::vector<Ring> shapes;
    Ring wavy;
    // The last step uses index 0 again through the remainder, so the ring closes on exactly the
    // same numbers, with no rounding gap.
    for (int i = 0; i <= 5000; ++i) {
        const double a = 2.0 * M_PI * (i % 5000) / 5000;
        // The radius swings between 0.8 and 1.2 in 23 waves, so a horizontal line can meet the
        // outline many times.
        const double r = 1.0 + 0.2 * std::sin(23.0 * a);
        wavy.push_back({10.0 + r * std::cos(a), 40.0 + r * std::sin(a)});
    }
    shapes.push_back(wavy);
    Ring comb = {{0, 0}};
    for (int t = 0; t < 100; ++t) {
        // Each tooth is 0.05 wide and 5 high, with a gap of 0.05 to the next.
        comb.push_back({0.1 * t + 0.02, 0});
        comb.push_back({0.1 * t + 0.02, 5});
        comb.push_back({0.1 * t + 0.07, 5});
        comb.push_back({0.1 * t + 0.07, 0});
    }
    comb.push_back({10, 0});
    comb.push_back({10, -1});
    comb.push_back({0, -1});
    shapes.push_back(comb);  // open: the closing edge counts too
    Ring grid;
    // The upper side jumps between 30.0 and 30.5 and the lower side between 29.0, 28.75 and 28.5,
    // so many vertices share a few heights.
    for (int i = 0; i < 100; ++i) grid.push_back({20.0 + 0.01 * i, 30.0 + (i % 2) * 0.5});
    for (int i = 99; i >= 0; --i) grid.push_back({20.0 + 0.01 * i, 29.0 - (i % 3) * 0.25});
    grid.push_back(grid.front());
    shapes.push_back(grid);
    // A strip along the 180th meridian: two of its edges jump across the
    // world and are tested whatever the rectangle.
    Ring seam;
    // The western part ends at 170 + 39 * 0.225 = 178.775 and the next one starts at -179. That
    // edge and its counterpart on the way back are the two long jumps.
    for (int i = 0; i < 40; ++i) seam.push_back({170.0 + 0.225 * i, 0.1 * (i % 2)});
    for (int i = 0; i < 40; ++i) seam.push_back({-179.0 + 0.225 * i, 1.0 + 0.1 * (i % 2)});
    for (int i = 39; i >= 0; --i) seam.push_back({-179.0 + 0.225 * i, 5.0 - 0.1 * (i % 2)});
    for (int i = 39; i >= 0; --i) seam.push_back({170.0 + 0.225 * i, 4.0 - 0.1 * (i % 2)});
    seam.push_back(seam.front());
    shapes.push_back(seam);

    testsupport::TempDir dir;
    // A fixed seed repeats the same queries in each run, so a reported shape and number can be
    // reproduced.
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a value from 0 to just below 1, so multiplying by
        // a size never yields an index past the end.
        return (seed >> 8) / double(1u << 24);
    };
    int shapeNumber = 0;
    for (const Ring& shape : shapes) {
        KmlSpec spec;
        spec.code = "B" + std::to_string(shapeNumber++);
        spec.rings = {shape};
        const OrvRegion region = Unfiled(spec, dir);
        ASSERT_EQ(region.GetPolygons().size(), 1u);
        const auto& polygon = region.GetPolygons()[0];
        const OrvGeoRect box = region.GetBoundingBoxes()[0];
        const double w = box.upperRight.x - box.lowerLeft.x;
        const double h = box.upperRight.y - box.lowerLeft.y;
        for (int q = 0; q < 4000; ++q) {
            // Covers the box and a tenth of its size beyond each side, from -0.1 to 1.1 of the
            // width and height, so points outside are tested too.
            OrvGeoPoint p(box.lowerLeft.x - 0.1 * w + 1.2 * w * next(),
                          box.lowerLeft.y - 0.1 * h + 1.2 * h * next());
            // Every tenth point on a vertex's height exactly.
            if (q % 10 == 0) p.y = polygon[static_cast<size_t>(next() * polygon.size())].y;
            // The plain test over all edges is the reference; the index may be faster but must not
            // answer differently, even on a vertex's height.
            ASSERT_EQ(region.IsInside(0, p), p.IsInsidePolygon(polygon)) << spec.code << " " << q;
            // Every seventh rectangle from a vertex exactly, every eleventh
            // a line (no height or no width).
            if (q % 7 == 0) p = polygon[static_cast<size_t>(next() * polygon.size())];
            // Every third rectangle may reach half the box's width, while the others stay below a
            // fiftieth, so both many and few cells are touched.
            const double side = (q % 3 == 0 ? 0.5 : 0.02) * w * next();
            // Query 22 becomes an upright line without width and query 11 a level one without
            // height.
            const double width = q % 11 == 0 && q % 2 == 0 ? 0.0 : side;
            // Scaled by the box's proportions, so a rectangle takes the same share of the height
            // as of the width.
            const double height = q % 11 == 0 && q % 2 == 1 ? 0.0 : side * h / w;
            const OrvGeoRect r(p.x, p.y, p.x + width, p.y + height);
            ASSERT_EQ(region.IntersectRect(0, r), r.IntersectPolygon(polygon))
                << spec.code << " " << q;
        }
    }
}

}  // namespace region_test
