/*
 * Registers the portrayal's artwork with the 2D engine and draws icons, names, arrows and boxes
 * with it along screen polylines; it also holds the depth-setting tests and colour blending. The
 * drawing helpers find a place from the polyline's vertices, set the engine state they need, then
 * print. That state lives in the engine and mostly stays set afterwards, so a helper relies on its
 * own settings or on what its caller set before. The pivot tables are the one state shared here,
 * and installation must run before they are read.
 */
#include "engine/portrayal/orv_pltk_util.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/pltk_artwork.h"

namespace Orvane {

namespace {

constexpr uint32_t kOk = kGr2D_Ok;
// The transparent colour for icons that bring no palette of their own.
constexpr uint32_t kTransparent = 0xFFC0C0C0u;
constexpr double kPi = 3.141592654;
constexpr double kHalfPi = 1.570796327;

// Vertices of a screen polyline, bounded by its buffer whatever its count says.
int VertexCount(const mapdata2_tag& line) {
    // The count is of numbers, two to a vertex, so an odd last number is dropped: a count of 7
    // gives 3 vertices, a negative one none.
    const int numbers = std::clamp(line.count, 0, kMapDataNumbers);
    return numbers / 2;
}

Gr2D_Point Vertex(const mapdata2_tag& line, int i) {
    return {line.data[2 * i], line.data[2 * i + 1]};
}

// The selectors of the point pivot tables: written once at installation,
// read by every renderer afterwards.
std::atomic<const Gr2D_Point*> gPivotTablePoint{nullptr};
std::atomic<const Gr2D_Point*> gPivotTablePointBig{nullptr};

// The pivots of sets 52 and 61 in plain arrays, so that a renderer can index them by icon number
// without a lookup call.
struct PointPivots {
    Gr2D_Point point[48];
    Gr2D_Point pointBig[10];
    PointPivots() {
        for (int i = 0; i < 48; ++i) OrvPltkUtil::GetPivot(52, i, point[i]);
        for (int i = 0; i < 10; ++i) OrvPltkUtil::GetPivot(61, i, pointBig[i]);
    }
};

// Built on the first call and kept until the program ends, which is why pointers into it can be
// handed out.
const PointPivots& Pivots() {
    static const PointPivots pivots;
    return pivots;
}

// Id, count and bit depth are narrowed to one byte each, so a set must keep them within 255. The
// pixel data is passed on by pointer.
Gr2D_RawImages RawOf(const PltkImageSet& set) {
    Gr2D_RawImages raw{};
    raw.id = static_cast<uint8_t>(set.id);
    raw.valid = static_cast<uint8_t>(set.count);
    raw.data = set.data;
    raw.width = set.width;
    raw.height = set.height;
    raw.bitsPerPixel = static_cast<uint8_t>(set.bitsPerPixel);
    raw.bytesPerImage = set.bytesPerImage;
    raw.bytesPerRow = set.bytesPerRow;
    return raw;
}

}  // namespace

// Null until InstallPatternsAndBitmaps has run; InstallPatternsAndBitmapsWithFile does not set it.
const Gr2D_Point* OrvPltkUtil::PivotTablePoint() { return gPivotTablePoint.load(); }
const Gr2D_Point* OrvPltkUtil::PivotTablePointBig() { return gPivotTablePointBig.load(); }

// Ends at the first set the engine refuses and returns that status. Sets added before it are not
// taken back, and the patterns are not reached when a bitmap set fails.
uint32_t OrvPltkUtil::InstallPatternsAndBitmaps(Orv2DEngine* engine) {
    if (engine == nullptr) return kGr2D_ErrArgument;
    // Painting comes first because the sets registered below are handed over with their pixel
    // data.
    PltkArtwork::PaintAll();
    // Published before any set is added, so the tables are available even when the engine then
    // refuses one.
    gPivotTablePoint.store(Pivots().point);
    gPivotTablePointBig.store(Pivots().pointBig);
    int count = 0;
    const PltkImageSet* bitmaps = BitmapSets(count);
    for (int i = 0; i < count; ++i) {
        const uint32_t status = engine->AddBitmapWithData(RawOf(bitmaps[i]));
        if (status != kOk) return status;
    }
    const PltkImageSet* patterns = PatternSets(count);
    uint32_t status = kOk;
    for (int i = 0; i < count; ++i) {
        status = engine->AddPatternWithData(RawOf(patterns[i]));
        if (status != kOk) return status;
    }
    return status;
}

uint32_t OrvPltkUtil::InstallPatternsAndBitmapsWithFile(Orv2DEngine* engine) {
    if (engine == nullptr) return kGr2D_ErrArgument;
    int count = 0;
    const PltkFileSet* sets = FileSets(count);
    // Stands as the answer when there are no file sets at all.
    uint32_t status = kOk;
    for (int i = 0; i < count; ++i) {
        Gr2D_FileImages files{};
        files.id = static_cast<uint8_t>(sets[i].id);
        files.count = static_cast<uint8_t>(sets[i].count);
        files.names = sets[i].names;
        status = engine->AddBitmapWithFile(files);
        if (status != kOk) return status;
    }
    return status;
}

int OrvPltkUtil::getBluepIconIndex(int index, PL_TOGGLE style) {
    if (style == kToggleOff) return index;
    // With the style on, icon 0 becomes 255, the index that DrawCentredIcon and
    // DrawOrientedNameAndIcon take as "no icon". Other indices pass unchanged.
    return index == 0 ? 255 : index;
}

Gr2D_Point OrvPltkUtil::getBluepIconPivotPos(int index, PL_TOGGLE style) {
    Gr2D_Point pivot{0, 0};
    // The style chooses the set, 65 when off and 94 otherwise, so it must be the same style that
    // was used to choose the icon.
    GetPivot(style == kToggleOff ? 65 : 94, index, pivot);
    return pivot;
}

// Sets up stroke, colour and pattern for line or area drawing. ResetGL is the counterpart to call
// when the drawing is done.
bool OrvPltkUtil::PrepareGLForDrawing(Orv2DEngine* engine, int mode, int thickness, uint32_t colour,
                                      int patternSet, int patternIndex) {
    if (engine == nullptr) return false;
    engine->SetGMode(mode);
    // Only a thickness of exactly 1 uses the pen; every other value strokes with the brush.
    engine->SetStrokingTool(thickness != 1 ? Gr2D_Tool::Brush : Gr2D_Tool::Pen);
    engine->SetLineThickness(thickness);
    engine->SetColor(colour);
    // Two inputs mean "no pattern": index -1 in any set, and index 0 of set 0. Index 0 of another
    // set is a real pattern, so set 5 with index 0 turns patterns on.
    if (patternIndex != -1 && !(patternSet == 0 && patternIndex == 0)) {
        engine->SetPatternStatus(true);
        engine->SetPattern(patternSet, patternIndex);
    } else {
        engine->SetPatternStatus(false);
    }
    return true;
}

// Restores mode, tool, thickness, pattern and transparency flag only. Colour, transparent colour,
// zooms, clipping and text alignment stay as the last drawing left them.
bool OrvPltkUtil::ResetGL(Orv2DEngine* engine) {
    if (engine == nullptr) return false;
    engine->SetGMode(0);
    engine->SetStrokingTool(Gr2D_Tool::Pen);
    engine->SetLineThickness(1);
    engine->SetPatternStatus(false);
    engine->SetTransparencyFlag(false);
    return true;
}

// Sets all the text state it depends on, printing direction included, so it works after any other
// helper. The transparency flag and the alignment remain set on return.
bool OrvPltkUtil::PrintString(Orv2DEngine* engine, const PL_FONTINFO& font, const Gr2D_Point& point,
                              const UNI::String& text, uint32_t colour, Gr2D_Alignment alignment) {
    if (engine == nullptr) return false;
    engine->SetColor(colour);
    engine->SetGMode(0);
    engine->SetTransparencyFlag(true);
    engine->StringAlignment(alignment);
    engine->SetFontZoom(font.zoomX, font.zoomY);
    engine->SetAbsPosition(point.x, point.y);
    engine->SetPrintingDirection(0);
    return engine->PrintString(font.font, text) == kOk;
}

bool OrvPltkUtil::DrawBitmap(Orv2DEngine* engine, const PltkBitmapInfo& info,
                             const Gr2D_Point* point, Gr2D_BitmapStyle style) {
    if (engine == nullptr) return false;
    // Without a point the bitmap goes to the engine's current position. Mode and transparency are
    // also left to the caller, unlike in DrawIcon.
    if (point != nullptr) engine->SetAbsPosition(point->x, point->y);
    engine->SetBitmapZoom(info.zoomX, info.zoomY);
    return engine->PrintBitmapWithType(info.set, info.index, style) == kOk;
}

bool OrvPltkUtil::DrawIcon(Orv2DEngine* engine, const Gr2D_Point& point, const Gr2D_Point* pivot,
                           const PltkBitmapInfo& info, Gr2D_BitmapStyle style,
                           uint32_t transparent) {
    if (engine == nullptr) return false;
    // The pivot is the pixel of the icon that must land on the point: with pivot (16, 26), an icon
    // for (100, 80) is placed at (84, 54).
    const Gr2D_Point at =
        pivot != nullptr ? Gr2D_Point{point.x - pivot->x, point.y - pivot->y} : point;
    engine->SetAbsPosition(at.x, at.y);
    engine->SetGMode(0);
    engine->SetTransparencyFlag(true);
    engine->SetTransparencyColor(transparent);
    engine->SetBitmapZoom(info.zoomX, info.zoomY);
    return engine->PrintBitmapWithType(info.set, info.index, style) == kOk;
}

// Call this before DrawIcon and pass the result on as its transparent colour. It may load a
// palette into the engine, and it may replace the caller's icon and pivot, so both must be read
// after the call.
uint32_t OrvPltkUtil::GetDetailedIcon(Orv2DEngine* engine, PltkBitmapInfo& info,
                                      Gr2D_Point& pivot) {
    if (engine == nullptr) return kTransparent;
    if (info.set == 77) {
        const uint32_t* colours = PltkArtwork::BitmapColours(77, info.index);
        engine->SetBitmapPalette(colours, 16);
        return colours[8];
    }
    // Icon 11 of set 84 is exchanged for icon 0 of set 98, so the pivot must change along with it.
    // The transparent colour is then entry 15 of the loaded palette, where set 77 uses entry 8.
    if (info.set == 84 && info.index == 11) {
        info.set = 98;
        info.index = 0;
        pivot = {16, 26};
        const uint32_t* colours = PltkArtwork::BitmapColours(98, 0);
        engine->SetBitmapPalette(colours, 16);
        return colours[15];
    }
    return kTransparent;
}

// Finds the centre by counting vertices, not by measuring along the line, so unevenly spaced
// vertices put it off the true half-way point. On false the centre is left untouched.
bool OrvPltkUtil::CentPointOfPolyline(const mapdata2_tag& line, Gr2D_Point& centre,
                                      int minimumLength) {
    const int n = VertexCount(line);
    if (n < 2) return false;
    const Gr2D_Point first = Vertex(line, 0);
    const Gr2D_Point last = Vertex(line, n - 1);
    const double dx = static_cast<double>(last.x) - first.x;
    const double dy = static_cast<double>(last.y) - first.y;
    // Measures the straight distance between the two ends, and it must exceed the minimum. A
    // closed ring measures 0 and is refused however long its outline is.
    if (!(std::sqrt(dx * dx + dy * dy) > minimumLength)) return false;
    if (n == 2) {
        // The difference is taken in 64 bits because two far-apart 32-bit coordinates could
        // overflow.
        centre = {static_cast<int32_t>(first.x + (static_cast<int64_t>(last.x) - first.x) / 2),
                  static_cast<int32_t>(first.y + (static_cast<int64_t>(last.y) - first.y) / 2)};
    } else if (n % 2 == 1) {
        // An odd count has a middle vertex: of 5 vertices, number 2 counted from 0.
        centre = Vertex(line, n / 2);
    } else {
        // An even count has none, so the midpoint of the two inner vertices serves: of 4 vertices,
        // the one between numbers 1 and 2.
        const Gr2D_Point a = Vertex(line, n / 2 - 1);
        const Gr2D_Point b = Vertex(line, n / 2);
        centre = {static_cast<int32_t>(a.x + (static_cast<int64_t>(b.x) - a.x) / 2),
                  static_cast<int32_t>(a.y + (static_cast<int64_t>(b.y) - a.y) / 2)};
    }
    return true;
}

// Returns false, drawing nothing, for icon index 255 or when the line's ends are 50 pixels or less
// apart; callers see the same answer as for a failed print.
bool OrvPltkUtil::DrawCentredIcon(Orv2DEngine* engine, const mapdata2_tag& line,
                                  const PltkGroupIcon& group) {
    if (engine == nullptr || group.index == 255) return false;
    Gr2D_Point centre{};
    if (!CentPointOfPolyline(line, centre, 50)) return false;
    engine->SetAbsPosition(centre.x - group.pivotX, centre.y - group.pivotY);
    engine->SetBitmapZoom(group.zoomX, group.zoomY);
    engine->SetGMode(0);
    engine->SetTransparencyFlag(true);
    engine->SetTransparencyColor(kTransparent);
    return engine->PrintBitmapWithType(group.set, group.index, 1) == kOk;
}

// Copies 4-bit pixels, two to a byte, replacing one colour index by another. Indices are cut to
// their low four bits, and every pixel of another colour is copied unchanged.
void OrvPltkUtil::ChangeBitmapColor(const uint8_t* source, int fromIndex, uint8_t* target,
                                    int toIndex, int byteCount) {
    if (source == nullptr || target == nullptr || byteCount <= 0) return;
    const uint8_t from = static_cast<uint8_t>(fromIndex & 0x0F);
    const uint8_t to = static_cast<uint8_t>(toIndex & 0x0F);
    int i = 0;
    // Eight bytes (sixteen pixels) at a time with nibble-parallel compares,
    // unless the target starts within 32 bytes after the source (a wide
    // store would then change pixels still to be read).
    const std::ptrdiff_t gap = target - source;
    if (gap <= 0 || gap >= 32) {
        constexpr uint64_t kLow = 0x1111111111111111ull;
        const uint64_t fromWord = from * kLow;
        const uint64_t toWord = to * kLow;
        // Whole words only; the byte loop below finishes the rest. Of 20 bytes, two words take 16
        // and the loop the last 4.
        for (; i + 8 <= byteCount; i += 8) {
            uint64_t word;
            std::memcpy(&word, source + i, 8);
            const uint64_t x = word ^ fromWord;  // a matching pixel is a zero nibble
            // Gathers the four bits of each nibble into its lowest bit. The shifts also pull in
            // bits of the neighbouring nibble, but those land higher up and the mask removes them.
            const uint64_t any = (x | (x >> 1) | (x >> 2) | (x >> 3)) & kLow;
            // Spreads each matching nibble's 1 to 0xF, with no carry between nibbles. Changing 3
            // to 5 in byte 0x3A: the compare gives 0x09, the match mask is 0xF0, and the result is
            // 0x5A.
            const uint64_t match = (~any & kLow) * 0x0F;
            word = (word & ~match) | (toWord & match);
            std::memcpy(target + i, &word, 8);
        }
    }
    for (; i < byteCount; ++i) {
        const uint8_t b = source[i];
        uint8_t hi = static_cast<uint8_t>(b >> 4);
        uint8_t lo = static_cast<uint8_t>(b & 0x0F);
        if (hi == from) hi = to;
        if (lo == from) lo = to;
        target[i] = static_cast<uint8_t>((hi << 4) | lo);
    }
}

// Gives a segment's direction in radians, from about -pi/2 to 3pi/2, with its length cut to whole
// pixels and its midpoint. A direction above pi/2 means the segment runs toward smaller x or
// straight toward smaller y, which the name drawing uses to turn its text.
double OrvPltkUtil::GetSegmentInfo(const Gr2D_Point& from, const Gr2D_Point& to, int& length,
                                   Gr2D_Point& middle) {
    const int64_t dx = static_cast<int64_t>(to.x) - from.x;
    const int64_t dy = static_cast<int64_t>(to.y) - from.y;
    length =
        static_cast<int>(std::min(std::sqrt(static_cast<double>(dx * dx + dy * dy)), 2147483647.0));
    middle = {static_cast<int32_t>(from.x + dx / 2), static_cast<int32_t>(from.y + dy / 2)};
    // Handled apart because the slope would divide by zero. A segment of length 0 also ends here
    // and reports pi/2.
    if (dx == 0) return dy >= 0 ? kHalfPi : 4.71238898;
    double angle = std::atan(static_cast<float>(dy) / static_cast<float>(dx));
    // The arctangent cannot tell a direction from its opposite, so leftward segments get half a
    // turn: from (0, 0) to (-10, 10) it gives -0.785, corrected to 2.356.
    if (dx < 0) angle += kPi;
    return angle;
}

void OrvPltkUtil::MovePointOnSlope(const Gr2D_Point& point, int distance, Gr2D_Point& result,
                                   double angle) {
    // Both offsets are cut toward zero: 10 pixels at angle 2.356 give -7 and 7. Both are computed
    // before the assignment, so the result may be the same object as the point.
    result = {point.x + static_cast<int32_t>(std::trunc(std::cos(angle) * distance)),
              point.y + static_cast<int32_t>(std::trunc(std::sin(angle) * distance))};
}

bool OrvPltkUtil::PointsOutsideRadius(const Gr2D_Point& a, const Gr2D_Point& b, int radius) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    // A distance of exactly the radius does not count as outside.
    return std::sqrt(dx * dx + dy * dy) > radius;
}

namespace {

// Degrees of a reading angle for the printing direction.
int DirectionDegrees(double angle) {
    // Zero is raised by a full turn too, so level text gets 360 rather than 0. A reading of -0.5
    // gives 331.
    if (angle <= 0) angle += 6.283185308;
    return static_cast<int>(angle * 57.29577951308);
}

// The same step as MovePointOnSlope, but it takes a fractional distance and returns the point.
Gr2D_Point Offset(const Gr2D_Point& p, double angle, double distance) {
    return {p.x + static_cast<int32_t>(std::trunc(std::cos(angle) * distance)),
            p.y + static_cast<int32_t>(std::trunc(std::sin(angle) * distance))};
}

}  // namespace

// Writes the name along the segments that have room for it. True means the line was usable, not
// that a name was printed: a line of short segments also returns true.
bool OrvPltkUtil::DrawOrientedName(Orv2DEngine* engine, int font, const mapdata2_tag& line,
                                   const UNI::String& text, uint32_t colour) {
    const int n = VertexCount(line);
    if (engine == nullptr || n < 2) return false;
    engine->SetColor(colour);
    engine->SetGMode(0);
    engine->StringAlignment(kGr2D_AlignDefault);
    engine->SetTransparencyFlag(true);
    engine->SetFontZoom(1, 1);
    Gr2D_Font metrics{};
    engine->GetTextInfo(text, font, metrics);
    const int w = metrics.width;
    const int h = metrics.height;
    const int d = metrics.descent;
    // The text with one pixel to spare at each end; a segment must be longer than this to carry
    // the name.
    const int l = w + 2;
    const int across = (h - 2 * d) / 2;
    // At most the first 64 segments are measured: a longer line gets its name
    // on its first 64 segments only, so the segment arrays are never overrun.
    constexpr int kMaxSegments = 64;
    const int segments = std::min(n - 1, kMaxSegments);
    int lengths[kMaxSegments];
    double angles[kMaxSegments];
    for (int i = 0; i < segments; ++i) {
        Gr2D_Point middle{};
        angles[i] = GetSegmentInfo(Vertex(line, i), Vertex(line, i + 1), lengths[i], middle);
    }
    for (int i = 0; i < segments; ++i) {
        if (lengths[i] <= l) continue;
        // In a run of long segments only the first is named. With 60 pixels needed and lengths
        // 100, 100, 20, 100, the name goes on the first and the last segment.
        if (i > 0 && lengths[i - 1] > l) continue;
        double reading = angles[i];
        // Past a quarter turn the text would stand upside down, so it is turned by half a circle
        // and read against the segment's direction.
        const bool turned = reading > kHalfPi;
        if (turned) reading -= kPi;
        // Centres the text on the segment; turned text starts at the far end of the same span. For
        // a length of 100 and a width of 58 it starts at 20, or at 78 when turned, running back to
        // 20.
        const int along = -l / 2 + lengths[i] / 2 + (turned ? w : 0);
        // The sideways step follows the reading angle, so it goes to the same side of the text
        // whether or not it was turned. The step along the line must follow the segment's own
        // angle.
        Gr2D_Point start = Offset(Vertex(line, i), reading - kHalfPi, across);
        start = Offset(start, angles[i], along);
        engine->SetAbsPosition(start.x, start.y);
        engine->SetPrintingDirection(DirectionDegrees(reading));
        engine->PrintString(font, text);
        // Put back at once, because the direction would otherwise rotate later prints that do not
        // set it.
        engine->SetPrintingDirection(0);
    }
    return true;
}

// Unlike DrawOrientedName, this names every segment with enough room, neighbours included. It
// measures one segment at a time, so it needs no limit on their number.
bool OrvPltkUtil::DrawOrientedNameAndIcon(Orv2DEngine* engine, int font, const mapdata2_tag& line,
                                          const UNI::String& text, uint32_t colour,
                                          const PltkGroupIcon& group) {
    const int n = VertexCount(line);
    if (engine == nullptr || n < 2) return false;
    Gr2D_Font metrics{};
    engine->GetTextInfo(text, font, metrics);
    const int w = metrics.width;
    const int h = metrics.height;
    const int d = metrics.descent;
    const bool icon = group.index != 255;
    for (int i = 0; i + 1 < n; ++i) {
        int length = 0;
        Gr2D_Point middle{};
        const double angle = GetSegmentInfo(Vertex(line, i), Vertex(line, i + 1), length, middle);
        if (length <= w + 20) continue;
        double reading = angle;
        const bool turned = reading > kHalfPi;
        if (turned) reading -= kPi;
        int across = (h - d) / 2;
        if (icon) {
            // The icon goes 7 pixels to one side of the segment's midpoint, and the name below
            // goes to the opposite side at reading minus a quarter turn.
            const Gr2D_Point at = Offset(middle, reading + kHalfPi, 7);
            engine->SetAbsPosition(at.x - group.pivotX, at.y - group.pivotY);
            engine->SetBitmapZoom(group.zoomX, group.zoomY);
            engine->SetTransparencyFlag(true);
            engine->SetTransparencyColor(kTransparent);
            engine->PrintBitmapWithType(group.set, group.index, 1);
            // With an icon the name is moved further from the line: for a height of 14, 14 pixels
            // instead of half the height less descent.
            across = 7 + h / 2;
        }
        engine->SetColor(colour);
        engine->SetGMode(0);
        engine->StringAlignment(kGr2D_AlignDefault);
        engine->SetTransparencyFlag(true);
        engine->SetFontZoom(1, 1);
        const int along = -(w + 2) / 2 + length / 2 + (turned ? w : 0);
        Gr2D_Point start = Offset(Vertex(line, i), reading - kHalfPi, across);
        start = Offset(start, angle, along);
        engine->SetAbsPosition(start.x, start.y);
        engine->SetPrintingDirection(DirectionDegrees(reading));
        engine->PrintString(font, text);
        engine->SetPrintingDirection(0);
    }
    return true;
}

bool OrvPltkUtil::DrawNameOverLine(Orv2DEngine* engine, const mapdata2_tag& line,
                                   const UNI::String& text, int font, uint32_t textColour,
                                   uint32_t boxColour, uint32_t frameColour) {
    if (engine == nullptr) return false;
    Gr2D_Point centre{};
    // With a minimum of 0, only lines whose ends coincide, or with fewer than two vertices, are
    // left without a name.
    if (!CentPointOfPolyline(line, centre, 0)) return false;
    Gr2D_Font metrics{};
    engine->GetTextInfo(text, font, metrics);
    // Leaves 2 pixels at the left and right of the text and 1 above and below. A 40 by 12 text
    // centred at (100, 100) gets a 44 by 14 box at (78, 93).
    const int w = metrics.width + 4;
    const int h = metrics.height + 2;
    const int x = centre.x - w / 2;
    const int y = centre.y - h / 2;
    engine->SetGMode(0);
    // The clip rectangle is not restored afterwards, so a caller that needs one must set it again.
    engine->ResetClipRect();
    engine->SetColor(boxColour);
    // Box, frame and text are drawn in this order because each covers what lies beneath it.
    engine->FillRectangle(x, y, w, h);
    engine->SetColor(frameColour);
    engine->SetStrokingTool(Gr2D_Tool::Pen);
    engine->DrawSmartLine(true, x, y, x, y + h);
    engine->DrawSmartLine(true, x, y + h, x + w, y + h);
    engine->DrawSmartLine(true, x + w, y + h, x + w, y);
    engine->DrawSmartLine(true, x + w, y, x, y);
    PL_FONTINFO info{font, 1, 1};
    return PrintString(engine, info, {centre.x, centre.y}, text, textColour,
                       kGr2D_AlignCenter | kGr2D_AlignMiddle);
}

// Draws one arrow for each segment, from its start to its midpoint. The first failure ends the
// call with false, and arrows already drawn stay.
bool OrvPltkUtil::DrawArrowOverLine(Orv2DEngine* engine, int size, const mapdata2_tag& line,
                                    uint32_t colour) {
    const int n = VertexCount(line);
    if (engine == nullptr || n < 2) return false;
    engine->SetColor(colour);
    for (int i = 0; i + 1 < n; ++i) {
        int length = 0;
        Gr2D_Point middle{};
        const Gr2D_Point from = Vertex(line, i);
        GetSegmentInfo(from, Vertex(line, i + 1), length, middle);
        Gr2D_Arrow arrow{middle.x, middle.y, size, size, 0, 1};
        engine->SetAbsPosition(from.x, from.y);
        uint32_t status = engine->DrawArrow(arrow);
        if (status == kGr2D_ErrArgument) {
            // When the engine rejects the arguments, the arrow is tried once more with the head
            // overlapping by 45 percent of its size, cut to whole pixels: 4 for a size of 10.
            arrow.headOverlap = static_cast<int32_t>(0.45 * size);
            // Set again so that the second try does not depend on where the refused call left the
            // position.
            engine->SetAbsPosition(from.x, from.y);
            status = engine->DrawArrow(arrow);
        }
        if (status != kOk) return false;
    }
    return true;
}

bool OrvPltkUtil::DrawSpacedArrowsOverLine(Orv2DEngine* engine, int size, const mapdata2_tag& line,
                                           uint32_t colour, int spacing) {
    const int n = VertexCount(line);
    if (engine == nullptr || n < 2) return false;
    engine->SetColor(colour);
    for (int i = 0; i + 1 < n; ++i) {
        const Gr2D_Point from = Vertex(line, i);
        const Gr2D_Point to = Vertex(line, i + 1);
        int length = 0;
        Gr2D_Point middle{};
        const double angle = GetSegmentInfo(from, to, length, middle);
        // The arrow toward the segment's end, then repeats every `spacing`
        // pixels back along a segment longer than the arrow. A spacing of 0
        // or less would never move back: one arrow a segment then.
        int back = 0;
        // The test comes last, so even a segment shorter than the arrow gets one. For length 100,
        // size 20 and spacing 30, tips lie 0, 30 and 60 pixels before the end; at 90 the arrow
        // would no longer fit.
        do {
            const Gr2D_Point tip = Offset(to, angle + kPi, back);
            // The tail lies one arrow size behind the tip, so the arrow points along the segment's
            // direction.
            const Gr2D_Point tail = Offset(tip, angle + kPi, size);
            engine->SetAbsPosition(tail.x, tail.y);
            const Gr2D_Arrow arrow{tip.x, tip.y, size, size, 0, 1};
            if (engine->DrawArrow(arrow) != kOk) return false;
            if (spacing <= 0 || length <= size) break;
            back += spacing;
        } while (back + size <= length);
    }
    return true;
}

// Gives two to four icons pivots that place them side by side around one common point. A single
// icon keeps the pivot it came with.
void OrvPltkUtil::UpdateONSPivotPoint(Orv2DEngine* engine, PltkGroupIcon* groups, int count) {
    if (engine == nullptr || groups == nullptr || count < 2 || count > 4) return;
    Gr2D_RawImages info{};
    // The fallback cell size when the engine cannot describe set 62.
    int w = 15;
    int h = 15;
    if (engine->GetBitmapInfo(62, info) == kOk) {
        w = info.width;
        h = info.height;
    }
    // Pivots are subtracted from the centre. With 15 by 15 cells and centre (100, 100), the first
    // two icons go to (100, 100) and (85, 100); a third of three goes to (93, 85), midway between
    // them in the other row.
    const Gr2D_Point cells[4] = {
        {0, 0}, {w, 0}, count == 3 ? Gr2D_Point{w / 2, h} : Gr2D_Point{w, h}, {0, h}};
    for (int i = 0; i < count; ++i) {
        groups[i].pivotX = cells[i].x;
        groups[i].pivotY = cells[i].y;
    }
}

bool OrvPltkUtil::DrawUptoFourIcon(Orv2DEngine* engine, const mapdata2_tag& line,
                                   PltkGroupIcon* groups, int count) {
    if (engine == nullptr || groups == nullptr || count < 1 || count > 4) return false;
    // Overwrites the pivots in the caller's array when there are two or more icons.
    UpdateONSPivotPoint(engine, groups, count);
    bool all = true;
    // The draw call stands before the && so that it still runs after an earlier icon has failed.
    for (int i = 0; i < count; ++i) all = DrawCentredIcon(engine, line, groups[i]) && all;
    return all;
}

void OrvPltkUtil::SetUpView(Orv2DEngine* engine, const PltkWindowInfo& window) {
    if (engine == nullptr) return;
    if (engine->IsTransformationEnabled())
        engine->SetScaleAndTranslate(window.mapToView.scaleX, window.mapToView.scaleY,
                                     window.mapToView.offsetX, window.mapToView.offsetY);
    if (window.clipRects != nullptr) {
        for (int i = 0; i < window.clipRectCount; ++i) {
            const PltkClipRect& r = window.clipRects[i];
            // Rectangles come as corners and are passed on as origin and size: (10, 20) to (110,
            // 70) becomes 10, 20, 100, 50. The last argument is true for the first rectangle only.
            engine->AddClipRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1, i == 0);
        }
    }
    engine->SetClipMultipleRects();
}

bool OrvPltkUtil::IsFishingRangeExpanded(const PltkConstDatabase& s) {
    return s.depthStripFrom != s.depthStripTo;
}

bool OrvPltkUtil::IsFishingRangeEnabled(const PltkConstDatabase& s) {
    return s.depthRangeBehaviour != kToggleOff && s.depthStripFrom != s.depthStripTo;
}

bool OrvPltkUtil::IsShallowDepthRangeExpanded(const PltkConstDatabase& s) {
    // Equal limits count as well if they lie above zero: 5 to 5 is expanded, 0 to 0 is not.
    return s.depthStripFrom != s.depthStripTo || s.depthStripFrom > 0;
}

bool OrvPltkUtil::IsSafetyContourExpanded(const PltkConstDatabase& s) {
    // Only whole units of the safety depth count. A depth of 3.7 is compared as 3, so a scale top
    // of 3 is enough, while 0.9 becomes 0 and is never expanded.
    const double truncated = std::trunc(static_cast<double>(s.safetyDepth));
    return truncated > 0 && s.safetyDepthScaleTop >= truncated;
}

// Replaces the colour by the last palette entry where the depth is below a threshold, and
// otherwise leaves it alone. Multi-depth shading takes precedence over the depth range when both
// are on.
void OrvPltkUtil::UpdateColorForPhotoOverlay(const PltkConstDatabase& s, double depth,
                                             Velmarsh::Daz::Image::Color& colour) {
    double threshold = s.safetyDepth;
    if (s.multiDepthShadingBehaviour == kToggleOn) {
        const float d = static_cast<float>(depth);
        // A depth inside a shading range keeps its colour; one outside them all is still tested
        // against the safety depth. The end is excluded, so a depth shared by two adjoining ranges
        // belongs to the later one.
        for (const PltkDepthShadingRange& r : s.depthShadingRanges)
            if (r.start <= d && d < r.end) return;
    } else if (s.depthRangeBehaviour == kToggleOn) {
        const double strip = std::trunc(static_cast<double>(s.depthStripFrom));
        // The lower of the two limits decides: with a scale top of 10 and a strip start of 6.8 the
        // threshold is 6, so a depth of 5.9 is recoloured and 6.2 is not.
        threshold = std::min<double>(s.safetyDepthScaleTop, strip);
    }
    if (depth < threshold) colour = s.palette[kChartPaletteCount - 1];
}

namespace {

// Mixes the three low colour bytes separately and makes the result opaque, whatever the top byte
// of the inputs. The fraction must be finite, which each caller ensures by replacing anything else
// with 0.
uint32_t Blend(double t, uint32_t from, uint32_t to) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        // The change is cut toward zero: half-way from 16 to 33 gives 24.
        const double v = a + std::trunc((b - a) * t);
        // The fraction itself is not limited, so the channel is: a fraction of 2 from 100 to 200
        // would give 300 and is held at 255.
        const int c = static_cast<int>(std::clamp(v, 0.0, 255.0));
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

}  // namespace

uint32_t OrvPltkUtil::GetLinearInterpolatedColor(double value, double maximum, uint32_t from,
                                                 uint32_t to) {
    // Values of zero or less, and a maximum of 0, give the starting colour. A value of 5 with a
    // maximum of 20 gives a quarter of the way.
    const double t = value > 0 && maximum != 0 ? value / maximum : 0.0;
    return Blend(std::isfinite(t) ? t : 0.0, from, to);
}

uint32_t OrvPltkUtil::GetLogInterpolatedColor(double value, double maximum, uint32_t from,
                                              uint32_t to) {
    double t = 0.0;
    // Adding 1 makes value 0 map to fraction 0 and spreads out the small values: 9 with a maximum
    // of 99 gives 0.5, where the linear form gives about 0.09.
    if (value > 0 && maximum > 0) t = std::log(1 + value) / std::log(1 + maximum);
    return Blend(std::isfinite(t) ? t : 0.0, from, to);
}

uint32_t OrvPltkUtil::GetInterpolatedColor(double fraction, uint32_t from, uint32_t to) {
    return Blend(std::isfinite(fraction) ? fraction : 0.0, from, to);
}

}  // namespace Orvane
