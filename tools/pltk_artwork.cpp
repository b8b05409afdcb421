// Draws the portrayal's built-in symbol bitmaps with Cairo: the chart
// symbols of every image set (buoys and beacons by shape and colour,
// topmarks, light flares, wrecks, rocks and obstructions, landmarks, tide
// gauges and current arrows, port services and pictograms), in the
// conventions of paper and electronic nautical charts.
//
//     pltk_artwork --tables <file.cpp>   the 4-bit tables, as a C++ source of the engine
//     pltk_artwork --icons <folder>      the named icon PNGs, name.png and name@2x.png
//     pltk_artwork --sheets <folder>     a contact sheet of each table at 1x and 2x
//
// The 4-bit tables are drawn without antialiasing, in the exact colours of
// the set's palette, so every pixel is a palette entry; the PNGs are drawn
// antialiased and their edges cut at half coverage, since the engine prints
// icon pixels without blending. Every file is replaced atomically.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/portrayal/pltk_artwork_names.h"
#include "engine/portrayal/pltk_artwork_tables.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Colours: the entries of the day symbol palette.

struct Rgb {
    // One byte per channel and no alpha. Pictures are drawn in solid colours, and the transparent
    // part of an image is simply the part where nothing is drawn.
    uint8_t r, g, b;
};

// Splits a 0xAARRGGBB value. The casts keep the low 8 bits of each shifted value, so the alpha
// byte falls away: 0xFF800000 shifted right by 16 is 0xFF80, which becomes r = 0x80, with g = 0
// and b = 0.
constexpr Rgb Of(uint32_t argb) { return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)}; }

// These values have to match entries of the table palettes exactly. With hard edges a drawn pixel
// then lies at distance 0 from its entry in NearestIndex; a colour the set's palette lacks would
// be replaced silently by the closest entry there.
constexpr Rgb kBlack = Of(0xFF000000u);
constexpr Rgb kMaroon = Of(0xFF800000u);
constexpr Rgb kDkGreen = Of(0xFF008000u);
constexpr Rgb kOlive = Of(0xFF808000u);
constexpr Rgb kNavy = Of(0xFF000080u);
constexpr Rgb kTeal = Of(0xFF008080u);  // pins: their dark colour
constexpr Rgb kGrey = Of(0xFF808080u);  // pins: their light colour
constexpr Rgb kRed = Of(0xFFFF0000u);   // current arrows: their colour
constexpr Rgb kLime = Of(0xFF00FF00u);  // panoramic photos: the view wedge
constexpr Rgb kYellow = Of(0xFFFFFF00u);
constexpr Rgb kBlue = Of(0xFF0000FFu);
constexpr Rgb kMagenta = Of(0xFFFF00FFu);
constexpr Rgb kCyan = Of(0xFF00FFFFu);
constexpr Rgb kWhite = Of(0xFFFFFFFFu);

// ---------------------------------------------------------------------------
// Drawing primitives, in the image's 1x pixel units.

struct Canvas {
    // Borrowed: Render creates the context, scales it by the pixel ratio and destroys it. Drawing
    // code can therefore work in 1x pixels whether the picture comes out at 1x or at 2x.
    cairo_t* cr;
    double w, h;  // image size at 1x
    int set;      // the set id the picture is drawn for
    bool night;   // the display-mode-2 half of the tide and current sets
};

// Cairo takes channels from 0 to 1, so the bytes are divided by 255 and not by 256: 255 has to
// give exactly 1.0, and 128 gives 0.502, which lands on 128 again in an 8-bit surface.
void Colour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Filling consumes the current path, so the next shape starts from an empty one. Where the same
// outline must also be stroked, FillKeep is the variant to use.
void Fill(cairo_t* cr, Rgb c) {
    Colour(cr, c);
    cairo_fill(cr);
}

// Leaves the path in place after filling. The caller has to use it up with Stroke or drop it with
// cairo_new_path, or it would be painted again together with the next shape.
void FillKeep(cairo_t* cr, Rgb c) {
    Colour(cr, c);
    cairo_fill_preserve(cr);
}

// Sets the colour and the width on each call because the context remembers both from the previous
// shape. The width is in 1x pixels and grows with the context's scale, so a pen of 1 covers two
// pixels in an @2x icon.
void Stroke(cairo_t* cr, Rgb c, double width) {
    Colour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The line comes second so that it covers the edge of the fill. It straddles the path: half of the
// width lies inside and half outside, so a shape reaches width / 2 further than its coordinates
// say.
void FillStroke(cairo_t* cr, Rgb fill, Rgb line, double width) {
    FillKeep(cr, fill);
    Stroke(cr, line, width);
}

// Only adds to the path. The new sub-path keeps Cairo from drawing a line from the previous point
// to the start of the arc, which lets callers gather several circles and paint them with one Fill
// or Stroke.
void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Adds one separate segment and paints nothing. Several calls followed by one Stroke give lines of
// one colour and width; a forgotten Stroke would carry the segments into the next shape.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// Adds a closed polygon as a sub-path of its own: the first point moves the pen, the others draw
// lines, and the last edge comes from closing. An empty list adds nothing, as closing without a
// current point has no effect.
void Poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is cut to half the shorter side so that the corner arcs cannot overlap. The
    // barrel buoy asks for 2.2 units on a body 9 by 5.5 units, below the limit of 2.75, and keeps
    // its radius.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // The four quarter arcs run clockwise from the top right corner. The straight sides need no
    // calls of their own, because cairo_arc joins its start to the current point with a line.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// A dotted ring: the danger line around wrecks, rocks and obstructions.
void DottedRing(cairo_t* cr, double x, double y, double r, double dot, Rgb c) {
    // The number of dots follows from the circumference at a pitch of 2.6 dot widths, rounded so
    // that the ring closes without an odd gap. With r = 6.8 and dot = 1.3 that is 42.7 / 3.38 =
    // 12.6, so 13 dots. Tiny rings keep at least 8 so that they still read as a ring.
    const int n = std::max(8, int(std::lround(2 * kPi * r / (dot * 2.6))));
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        Circle(cr, x + r * std::cos(a), y + r * std::sin(a), dot / 2);
    }
    Fill(cr, c);
}

// The outline width of a symbol whose unit is u pixels.
double Pen(double u) { return std::max(1.0, std::round(u * 0.9)); }

// ---------------------------------------------------------------------------
// Buoys, beacons and the other parts of aids to navigation.

enum class BuoyShape { Can, Cone, Sphere, Pillar, Spar, Barrel, Super, Lozenge };

// The colours of a structure: horizontal bands top to bottom, or vertical
// stripes; none is the uncoloured (outline) symbol.
struct Scheme {
    // One entry gives a plain coloured body, several give equal shares of its height or width. An
    // empty list is a case of its own: PaintScheme then fills with white and draws the outline
    // whatever pen it was given.
    std::vector<Rgb> bands;
    bool vertical = false;
};

Scheme Solid(Rgb c) { return {{c}, false}; }

// The six single colours of the rule lists, in their image order: red,
// green, yellow, black, brown or orange, grey.
Rgb SingleColour(int i) {
    constexpr Rgb kSingles[] = {kRed, kDkGreen, kYellow, kBlack, kMaroon, kGrey};
    // The remainder keeps a non-negative index inside the table. Navaid passes 0 to 5, having
    // already taken off the uncoloured image that comes first in each family.
    return kSingles[i % 6];
}

// The ten patterned schemes, in their image order: red-green-red,
// green-red-green, north, south, east, west cardinal, isolated danger, safe
// water, red over green, green over red.
Scheme Patterned(int i) {
    // Returns the bands from the top down. Navaid subtracts the uncoloured image and the six
    // single colours first, so beacon image 9 arrives here as 2 and becomes black over yellow.
    switch (i) {
        case 0:
            return {{kRed, kDkGreen, kRed}};
        case 1:
            return {{kDkGreen, kRed, kDkGreen}};
        case 2:
            return {{kBlack, kYellow}};
        case 3:
            return {{kYellow, kBlack}};
        case 4:
            return {{kBlack, kYellow, kBlack}};
        case 5:
            return {{kYellow, kBlack, kYellow}};
        case 6:
            return {{kBlack, kRed, kBlack}};
        case 7:
            // The one scheme with vertical stripes. Its four entries each take a quarter of the
            // body's width, starting with red at the left.
            return {{kRed, kWhite, kRed, kWhite}, true};
        case 8:
            return {{kRed, kDkGreen}};
        default:
            return {{kDkGreen, kRed}};
    }
}

// Fills the current path with the scheme, clipped to it, in the local frame
// spanning [x0, x1] x [top, bottom]; then outlines it.
void PaintScheme(cairo_t* cr, const Scheme& s, double x0, double x1, double top, double bottom,
                 double pen) {
    // The outline is needed twice, first as the clip for the bands and then for the black line,
    // but the bands need an empty path in between. A copy is therefore kept and put back later.
    cairo_path_t* path = cairo_copy_path(cr);
    if (s.bands.empty()) {
        FillKeep(cr, kWhite);
    } else {
        // The saved state confines the clip to the bands. Without the restore further down, the
        // mooring ring, the waterline and whatever follows would be cut to the shape of the body.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        // Clipping with preserve leaves the outline as the current path. It has to be dropped
        // here, or the first band's Fill would paint the whole body in that band's colour.
        cairo_new_path(cr);
        const std::size_t n = s.bands.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (s.vertical) {
                // Stripe i runs from i / n to (i + 1) / n of the width. For a can with u = 2 the
                // frame is -7.2 to 7.2, so the first of four stripes spans -7.2 to -3.6.
                // Neighbours compute their common edge from the same fraction and leave no gap.
                const double a = x0 + (x1 - x0) * double(i) / double(n);
                const double b = x0 + (x1 - x0) * double(i + 1) / double(n);
                // One pixel is added beyond both ends so that rounding at the edge cannot leave an
                // unpainted row; the clip removes the excess.
                cairo_rectangle(cr, a, top - 1, b - a, bottom - top + 2);
            } else {
                // The same division by height. A can with u = 1 spans -9.1 to -1.6, so three bands
                // are 2.5 tall each and meet at -6.6 and -4.1.
                const double a = top + (bottom - top) * double(i) / double(n);
                const double b = top + (bottom - top) * double(i + 1) / double(n);
                cairo_rectangle(cr, x0 - 1, a, x1 - x0 + 2, b - a);
            }
            Fill(cr, s.bands[i]);
        }
        // Restoring ends the clip but does not bring the path back, since Cairo does not keep the
        // path in its saved state. That is why it is appended again from the copy.
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
    }
    // The copy belongs to the caller and has to be freed on both branches, which is why this
    // stands after the if.
    cairo_path_destroy(path);
    // The small symbols show their colours unframed: at a few pixels an
    // outline would leave no colour to see.
    if (pen > 0 || s.bands.empty())
        Stroke(cr, kBlack, std::max(pen, 1.0));
    else
        cairo_new_path(cr);
}

// The position circle at the foot of a floating or fixed mark.
void PositionCircle(cairo_t* cr, double x, double y, double u) {
    // Below 0.7 a ring with a white centre has no room, so the position is a single black pixel.
    // The caller's x and y are pixel centres such as 6.5, so the square from 6 to 7 covers exactly
    // one pixel. The small set's unit of 0.68 takes this way.
    if (u < 0.7) {
        cairo_rectangle(cr, x - 0.5, y - 0.5, 1, 1);
        Fill(cr, kBlack);
        return;
    }
    // The radius never drops below 1.5 pixels, which leaves some white inside the black line. This
    // is drawn after the structure, as it has to cover the structure's foot.
    Circle(cr, x, y, std::max(1.5, 1.5 * u));
    FillStroke(cr, kWhite, kBlack, Pen(u) * 0.8);
}

// A buoy standing on (x, y), u pixels to its unit (13 units tall), leaning
// as chart buoys do.
void Buoy(cairo_t* cr, double x, double y, double u, BuoyShape shape, const Scheme& scheme,
          bool mooring) {
    // Whole pixels at 1x and at least one, so that lines stay even without antialiasing: a unit of
    // 1 gives round(0.9) = 1, a unit of 2 gives round(1.8) = 2.
    const double pen = Pen(u);
    cairo_save(cr);
    // From here on the position is the origin and y grows downwards, so the body has negative y
    // values. Turning about this origin leans the buoy without moving its foot off the position.
    cairo_translate(cr, x, y);
    // 0.30 radians is about 17 degrees, clockwise on screen, so buoys lean to the right. The
    // lozenge is left out because it applies a larger turn of its own below.
    if (shape != BuoyShape::Lozenge) cairo_rotate(cr, 0.30);
    cairo_new_path(cr);
    const double b = u < 0.7 ? -0.6 : -1.6 * u;  // the foot of the body, just above the circle
    double top = 0;
    double halfW = 0;
    switch (shape) {
        case BuoyShape::Can:
            halfW = 3.6 * u;
            top = b - 7.5 * u;
            // Every shape sets halfW and top besides its path. PaintScheme divides the bands by
            // them, and the ring and the waterline are placed from them, so a change to a polygon
            // has to be matched in both values.
            Poly(cr, {{-halfW, b}, {halfW, b}, {halfW * 0.92, top}, {-halfW * 0.92, top}});
            break;
        case BuoyShape::Cone:
            halfW = 4.2 * u;
            top = b - 8.5 * u;
            // The tip is 0.6 units wide and not a point, since a sharp corner without antialiasing
            // could lose its last pixels.
            Poly(cr, {{-halfW, b}, {halfW, b}, {0.3 * u, top}, {-0.3 * u, top}});
            break;
        case BuoyShape::Sphere:
            halfW = 4.0 * u;
            top = b - 8.0 * u;
            cairo_move_to(cr, -3.2 * u, b);
            // The arc runs clockwise over the top, from 0.64 radians below the left side to 0.64
            // below the right. Its ends lie at x = 4 * cos(0.64) = 3.2 units on either side, the
            // same 3.2 the path starts from.
            cairo_arc(cr, 0, b - 4.0 * u, 4.0 * u, kPi - 0.64, 2 * kPi + 0.64);
            cairo_close_path(cr);
            break;
        case BuoyShape::Pillar:
            halfW = 4.2 * u;
            top = b - 10.5 * u;
            Poly(cr, {{-halfW, b},
                      {halfW, b},
                      {1.6 * u, b - 3 * u},
                      {1.2 * u, top},
                      {-1.2 * u, top},
                      {-1.6 * u, b - 3 * u}});
            break;
        case BuoyShape::Spar:
            halfW = 1.6 * u;
            top = b - 10.5 * u;
            Poly(cr, {{-halfW, b}, {halfW, b}, {1.1 * u, top}, {-1.1 * u, top}});
            break;
        case BuoyShape::Barrel:
            halfW = 4.5 * u;
            top = b - 5.5 * u;
            // The only body whose top is a rounded edge: the radius of 2.2 units leaves just 1.1
            // units of straight side on a height of 5.5.
            RoundRect(cr, -halfW, top, 2 * halfW, b - top, 2.2 * u);
            break;
        case BuoyShape::Super:
            halfW = 5.2 * u;
            top = b - 6.5 * u;
            Poly(cr, {{-halfW, b},
                      {halfW, b},
                      {halfW, b - 2.2 * u},
                      {1.4 * u, b - 3.2 * u},
                      {1.0 * u, top},
                      {-1.0 * u, top},
                      {-1.4 * u, b - 3.2 * u},
                      {-halfW, b - 2.2 * u}});
            break;
        case BuoyShape::Lozenge:
            // The buoy of the US presentation: a leaning lozenge.
            halfW = 3.2 * u;
            top = b - 10 * u;
            // This turn stays in force until the restore at the end, so the bands painted by
            // PaintScheme and the mooring ring would follow the lozenge's lean of 0.5 radians,
            // about 29 degrees.
            cairo_rotate(cr, 0.5);
            Poly(cr, {{0, b + 0.4 * u}, {halfW, (b + top) / 2}, {0, top}, {-halfW, (b + top) / 2}});
            break;
    }
    // Below a unit of 0.7 the pen is passed as 0, which tells PaintScheme to leave a coloured body
    // unframed. An uncoloured one is still outlined, as it would otherwise be a white patch only.
    PaintScheme(cr, scheme, -halfW, halfW, top, b, u < 0.7 ? 0 : pen);
    if (mooring) {
        // The mooring ring on top.
        Circle(cr, 0, top - 1.6 * u, 1.5 * u);
        Stroke(cr, kBlack, pen);
    }
    // The waterline under the body.
    if (shape != BuoyShape::Lozenge) {
        // Two pieces with a gap of 1.7 units on either side of the middle, which leaves room for
        // the position circle of radius 1.5. They are drawn in the leaning frame, so the waterline
        // tilts with the body.
        Line(cr, -halfW - 1.4 * u, b + 0.2 * u, -1.7 * u, b + 0.2 * u);
        Line(cr, 1.7 * u, b + 0.2 * u, halfW + 1.4 * u, b + 0.2 * u);
        Stroke(cr, kBlack, pen * 0.8);
    }
    // The leaning frame has to end before the position circle is drawn, because that takes x and y
    // in image coordinates.
    cairo_restore(cr);
    PositionCircle(cr, x, y, u);
}

enum class BeaconShape { Pile, Lattice, Stake, Tower, Cairn };

// A beacon standing on (x, y): fixed marks stand upright on a ground line.
void Beacon(cairo_t* cr, double x, double y, double u, BeaconShape shape, const Scheme& scheme) {
    // Follows the same plan as Buoy without the lean: the origin at the position, the body upwards
    // from 1.6 units above it, the ground line, then the position circle over the foot. The scheme
    // is used by the pile and the tower; the other shapes are drawn in fixed colours.
    const double pen = Pen(u);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_new_path(cr);
    const double b = -1.6 * u;
    switch (shape) {
        case BeaconShape::Pile: {
            const double top = b - 10.5 * u;
            Poly(cr, {{-2.0 * u, b}, {2.0 * u, b}, {1.3 * u, top}, {-1.3 * u, top}});
            // The frame passed for the bands is the widest part of the pile, at its foot. The clip
            // cuts the bands to the narrower top, so colours divide the height and not the area.
            PaintScheme(cr, scheme, -2 * u, 2 * u, top, b, u < 0.7 ? 0 : pen);
            break;
        }
        case BeaconShape::Lattice: {
            const double top = b - 10.5 * u;
            // An open frame, stroked and not filled, so that the chart shows through it.
            Poly(cr, {{-3.5 * u, b}, {3.5 * u, b}, {1.2 * u, top}, {-1.2 * u, top}});
            Stroke(cr, kBlack, pen);
            Line(cr, -3.5 * u, b, 1.2 * u, top);
            Line(cr, 3.5 * u, b, -1.2 * u, top);
            // The half width of 2.6 is that of the frame four units up: its sides go from 3.5 to
            // 1.2 over 10.5 units, and 3.5 - 2.3 * 4 / 10.5 = 2.62. A change to the outline moves
            // the ends of this bar off the sides.
            Line(cr, -2.6 * u, b - 4 * u, 2.6 * u, b - 4 * u);
            Stroke(cr, kBlack, pen * 0.8);
            break;
        }
        case BeaconShape::Stake: {
            Line(cr, 0, b, 0, b - 11 * u);
            Stroke(cr, kBlack, std::max(1.0, 1.6 * u));
            // The short branch joins the stake at its tip and tells it from a plain line. It uses
            // the thinner pen, while the stake itself is 1.6 units wide.
            Line(cr, -2 * u, b - 9 * u, 0, b - 11 * u);
            Stroke(cr, kBlack, pen);
            break;
        }
        case BeaconShape::Tower: {
            const double top = b - 10.5 * u;
            // The shaft narrows to 2.2 units and then steps out to 3.0 for the top 2.5 units, like
            // a gallery. Bands are divided over the full height, gallery included.
            Poly(cr, {{-3.2 * u, b},
                      {3.2 * u, b},
                      {2.2 * u, top + 2.5 * u},
                      {3.0 * u, top + 2.5 * u},
                      {3.0 * u, top},
                      {-3.0 * u, top},
                      {-3.0 * u, top + 2.5 * u},
                      {-2.2 * u, top + 2.5 * u}});
            PaintScheme(cr, scheme, -3.2 * u, 3.2 * u, top, b, pen);
            break;
        }
        case BeaconShape::Cairn: {
            // The three stones go into one path and are painted together. Each circle is a
            // sub-path of its own, so all the outlines are drawn over all the fills.
            Circle(cr, -2.2 * u, b - 1.8 * u, 2.0 * u);
            Circle(cr, 2.2 * u, b - 1.8 * u, 2.0 * u);
            Circle(cr, 0, b - 5.2 * u, 2.0 * u);
            FillStroke(cr, kWhite, kBlack, pen);
            break;
        }
    }
    // The ground line.
    Line(cr, -5.5 * u, b + 0.2 * u, -1.7 * u, b + 0.2 * u);
    // The gap in the middle matches the one of the buoys' waterline. The length is fixed at 5.5
    // units on either side whatever the shape, so beacons share one ground line.
    Line(cr, 1.7 * u, b + 0.2 * u, 5.5 * u, b + 0.2 * u);
    Stroke(cr, kBlack, pen * 0.8);
    cairo_restore(cr);
    PositionCircle(cr, x, y, u);
}

enum class Board { Square, TriangleUp, TriangleDown };

// A board on a post: daymarks and the US daybeacons.
void Daymark(cairo_t* cr, double x, double y, double u, Board board, Rgb fill, bool post) {
    const double pen = Pen(u);
    // The board hangs from the top: it reaches from 12 units above the position down to 4.8, as s
    // is 3.6 units and the board 2 * s tall. The post fills the rest, from 4.8 down to the
    // position circle at 1.6.
    const double top = y - 12 * u;
    const double s = 3.6 * u;
    const double cy = top + s;
    if (post) {
        Line(cr, x, y - 1.6 * u, x, cy + s);
        Stroke(cr, kBlack, pen);
    }
    switch (board) {
        case Board::Square:
            cairo_rectangle(cr, x - s, cy - s, 2 * s, 2 * s);
            break;
        case Board::TriangleUp:
            // The triangles are 15 percent wider than the square, since a triangle of the same box
            // looks smaller.
            Poly(cr, {{x - s * 1.15, cy + s}, {x + s * 1.15, cy + s}, {x, cy - s}});
            break;
        case Board::TriangleDown:
            Poly(cr, {{x - s * 1.15, cy - s}, {x + s * 1.15, cy - s}, {x, cy + s}});
            break;
    }
    FillStroke(cr, fill, kBlack, pen);
    // The position circle belongs to the post: a board drawn without one has no foot to mark.
    if (post) PositionCircle(cr, x, y, u);
}

enum class Topmark {
    ConeUp,
    ConeDown,
    TwoConesUp,
    TwoConesDown,
    BaseToBase,
    PointToPoint,
    Sphere,
    TwoSpheres,
    Cylinder,
    Board,
    Saltire
};

// A topmark whose foot is at (x, y): drawn small, above its structure.
void DrawTopmark(cairo_t* cr, double x, double y, double u, Topmark t, Rgb fill) {
    // A topmark is small, so its line is a tenth thinner than its structure's.
    const double pen = Pen(u) * 0.9;
    const double s = 2.2 * u;  // half the side of a cone
    // Draws one cone with its lowest point or edge at `foot`, 2 * s tall and 2 * s wide. Measuring
    // both directions from the foot lets the pairs below be stacked by height alone. It paints at
    // once, so a second cone lies over the first.
    auto cone = [&](double foot, bool up) {
        if (up)
            Poly(cr, {{x - s, foot}, {x + s, foot}, {x, foot - 2 * s}});
        else
            Poly(cr, {{x - s, foot - 2 * s}, {x + s, foot - 2 * s}, {x, foot}});
        FillStroke(cr, fill, kBlack, pen);
    };
    // The short staff the mark stands on.
    Line(cr, x, y, x, y - 0.8 * u);
    Stroke(cr, kBlack, pen);
    // The marks are all built upwards from here, the top of the staff.
    const double f = y - 0.8 * u;
    switch (t) {
        case Topmark::ConeUp:
            cone(f, true);
            break;
        case Topmark::ConeDown:
            cone(f, false);
            break;
        case Topmark::TwoConesUp:
            cone(f, true);
            // The upper cone starts one cone height plus a gap of 0.8 units higher, so that the
            // two stay apart at chart size.
            cone(f - 2 * s - 0.8 * u, true);
            break;
        case Topmark::TwoConesDown:
            cone(f, false);
            cone(f - 2 * s - 0.8 * u, false);
            break;
        case Topmark::BaseToBase:
            // The lower cone points down and ends with its base at f - 2 * s. The upper one stands
            // on that same height pointing up, so the bases meet without a gap.
            cone(f, false);
            cone(f - 2 * s, true);
            break;
        case Topmark::PointToPoint:
            // The reverse pair: the lower cone's tip lies at f - 2 * s, and the upper one's tip
            // 0.2 units above it, which keeps the outlines from running into a blob.
            cone(f, true);
            cone(f - 2 * s - 0.2 * u, false);
            break;
        case Topmark::Sphere:
            Circle(cr, x, f - s, s);
            FillStroke(cr, fill, kBlack, pen);
            break;
        case Topmark::TwoSpheres:
            // The centres lie 2 * s apart and each radius is 0.9 * s, so a gap of 0.2 * s remains
            // between the spheres.
            Circle(cr, x, f - s * 0.9, s * 0.9);
            Circle(cr, x, f - s * 2.9, s * 0.9);
            FillStroke(cr, fill, kBlack, pen);
            break;
        case Topmark::Cylinder:
            cairo_rectangle(cr, x - s * 0.85, f - 2.6 * s, 1.7 * s, 2.6 * s);
            FillStroke(cr, fill, kBlack, pen);
            break;
        case Topmark::Board:
            cairo_rectangle(cr, x - 1.5 * s, f - 1.6 * s, 3 * s, 1.6 * s);
            FillStroke(cr, fill, kBlack, pen);
            break;
        case Topmark::Saltire: {
            const double c = f - 1.3 * s;
            // The cross is stroked twice, first in wide black and then in the narrower colour,
            // since a stroked line has no outline of its own. With u = 1 the widths are 2.2 and
            // 1.0, which leaves 0.6 pixels of black on either side.
            Line(cr, x - 1.2 * s, c - 1.2 * s, x + 1.2 * s, c + 1.2 * s);
            Line(cr, x + 1.2 * s, c - 1.2 * s, x - 1.2 * s, c + 1.2 * s);
            Stroke(cr, kBlack, std::max(1.0, 1.2 * u) + 1.0);
            Line(cr, x - 1.2 * s, c - 1.2 * s, x + 1.2 * s, c + 1.2 * s);
            Line(cr, x + 1.2 * s, c - 1.2 * s, x - 1.2 * s, c + 1.2 * s);
            Stroke(cr, fill, std::max(1.0, 1.2 * u) - 0.2);
            break;
        }
    }
}

// Magenta arcs of a fog signal, fanning out from (x, y).
void FogSignal(cairo_t* cr, double x, double y, double u) {
    for (int i = 1; i <= 3; ++i) {
        // The radii are 4.4, 7.6 and 10.8 units. With y growing downwards the angles from pi to
        // 1.5 * pi cover the upper left quarter, so the arcs open away from the lower right, where
        // flares are drawn.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, (1.2 + 3.2 * i) * u, kPi + 0.35, 1.5 * kPi - 0.05);
        Stroke(cr, kMagenta, Pen(u));
    }
    // The dot is painted after the arcs and marks the position itself.
    Circle(cr, x, y, 1.2 * u);
    Fill(cr, kMagenta);
}

// A light float or a light vessel: a hull with a mast.
void LightShip(cairo_t* cr, double x, double y, double u, bool vessel) {
    const double pen = Pen(u);
    // The vessel and the float differ in size and in the yard on the mast: the hulls are 13 and
    // 9.2 units wide, and the vessel's mast ends 12.7 units above the position, 3.2 to the deck
    // and 9.5 above it.
    const double hw = vessel ? 6.5 * u : 4.6 * u;
    const double deck = y - 3.2 * u;
    Poly(
        cr,
        {{x - hw, deck}, {x + hw, deck}, {x + hw * 0.7, y - 0.6 * u}, {x - hw * 0.7, y - 0.6 * u}});
    FillStroke(cr, kBlack, kBlack, pen);
    const double mast = vessel ? 9.5 * u : 7.5 * u;
    Line(cr, x, deck, x, deck - mast);
    if (vessel) Line(cr, x - 2.4 * u, deck - mast + 3 * u, x + 2.4 * u, deck - mast + 3 * u);
    Stroke(cr, kBlack, pen);
    // The lantern is painted after the mast so that it covers the mast's end, and the position
    // circle after the hull for the same reason.
    Circle(cr, x, deck - mast, 1.5 * u);
    FillStroke(cr, kMagenta, kBlack, pen * 0.7);
    Circle(cr, x, y, 1.1 * u);
    FillStroke(cr, kWhite, kBlack, pen * 0.7);
}

// The magenta circle of radio and radar stations, with a mark inside.
enum class Station { Radio, Radar, Racon };

void StationCircle(cairo_t* cr, double x, double y, double u, Station kind) {
    const double pen = Pen(u);
    const double r = std::min(6.0 * u, 12.0 * u);
    Circle(cr, x, y, r);
    Stroke(cr, kMagenta, pen * 1.2);
    // The three kinds share the outer ring and differ by what stands inside: a dot, a sweep with
    // its beam, or a second ring at 0.55 of the radius around a dot.
    switch (kind) {
        case Station::Radio:
            Circle(cr, x, y, 1.2 * u);
            Fill(cr, kMagenta);
            break;
        case Station::Radar:
            // A scanner's sweep.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, r * 0.55, -kPi * 0.85, -kPi * 0.15);
            Stroke(cr, kMagenta, pen);
            Line(cr, x, y, x + r * 0.45, y - r * 0.35);
            Stroke(cr, kMagenta, pen);
            Circle(cr, x, y, 1.0 * u);
            Fill(cr, kMagenta);
            break;
        case Station::Racon:
            Circle(cr, x, y, r * 0.55);
            Stroke(cr, kMagenta, pen);
            Circle(cr, x, y, 1.0 * u);
            Fill(cr, kMagenta);
            break;
    }
}

// A radar reflector: the corner reflector's outline, in magenta.
void RadarReflector(cairo_t* cr, double x, double y, double u) {
    const double pen = Pen(u);
    // The lozenge's centre. It reaches 3 units either way, so it spans 5 to 11 units above the
    // position, and the black stem runs from its lower corner down to the position circle.
    const double c = y - 8 * u;
    Poly(cr, {{x, c - 3 * u}, {x + 3 * u, c}, {x, c + 3 * u}, {x - 3 * u, c}});
    Stroke(cr, kMagenta, pen);
    Line(cr, x - 3 * u, c, x + 3 * u, c);
    Line(cr, x, c - 3 * u, x, c + 3 * u);
    Stroke(cr, kMagenta, pen * 0.8);
    Line(cr, x, c + 3 * u, x, y - 1.2 * u);
    Stroke(cr, kBlack, pen * 0.8);
    Circle(cr, x, y, 1.1 * u);
    FillStroke(cr, kWhite, kBlack, pen * 0.7);
}

// Retro-reflecting material: a white patch striped in black.
void RetroReflector(cairo_t* cr, double x, double y, double u) {
    const double pen = Pen(u);
    cairo_rectangle(cr, x - 2.5 * u, y - 10 * u, 5 * u, 6 * u);
    FillStroke(cr, kWhite, kBlack, pen);
    // Both stripes rise 4 units over 3 to the right and so run parallel. Their ends lie exactly on
    // the edges of the patch, which makes a clip unnecessary.
    Line(cr, x - 2.5 * u, y - 6 * u, x + 0.5 * u, y - 10 * u);
    Line(cr, x - 0.5 * u, y - 4 * u, x + 2.5 * u, y - 8 * u);
    Stroke(cr, kBlack, pen * 0.8);
    Line(cr, x, y - 4 * u, x, y - 1.2 * u);
    Stroke(cr, kBlack, pen * 0.8);
    Circle(cr, x, y, 1.1 * u);
    FillStroke(cr, kWhite, kBlack, pen * 0.7);
}

// A mooring facility: a dolphin's or bollard's square with its ring.
void MooringFacility(cairo_t* cr, double x, double y, double u) {
    const double pen = Pen(u);
    // The square is centred on the position and does not stand above it, so no position circle is
    // drawn. The ring hangs over it at a distance of 6 units.
    cairo_rectangle(cr, x - 2.6 * u, y - 2.6 * u, 5.2 * u, 5.2 * u);
    FillStroke(cr, kBlack, kBlack, pen);
    Circle(cr, x, y - 6 * u, 2.4 * u);
    Stroke(cr, kBlack, pen);
}

// The pixels the portrayal's topmark correction lifts topmark `index` (of
// the navaid numbering) by: larger on the easy-view set.
double TopmarkLift(int index, bool large) {
    // 165 to 168 and 170 are the marks made of two parts, and they are lifted the most. The
    // numbers are pixels at 1x, not units, and Navaid subtracts them from a distance in pixels.
    // They have to stay equal to the portrayal's own correction, or topmarks would float above or
    // sink into their structures.
    switch (index) {
        case 165:
        case 166:
        case 167:
        case 168:
        case 170:
            return large ? 20 : 11;
        case 171:
        case 173:
        case 174:
        case 175:
            return large ? 16 : 9;
        case 172:
            return large ? 12 : 7;
        default:
            return large ? 10 : 6;
    }
}

// The picture of navaid image `index` (the numbering of the navaid sets 50
// and 78) standing on (x, y) with unit u.
void Navaid(cairo_t* cr, int index, double x, double y, double u, double lift) {
    // The buoy families share one order: first the uncoloured shape, six single colours, then ten
    // patterns if the family has them, then the mooring buoys in single colours. The can family
    // starts at 37, so image 55 is i = 18, past the patterns, m = 1: a green can with a mooring
    // ring.
    const auto buoyFamily = [&](int first, BuoyShape shape, bool patterned, int moorings) {
        const int i = index - first;
        if (i == 0) return Buoy(cr, x, y, u, shape, {}, false);
        if (i <= 6) return Buoy(cr, x, y, u, shape, Solid(SingleColour(i - 1)), false);
        if (patterned && i <= 16) return Buoy(cr, x, y, u, shape, Patterned(i - 7), false);
        // The mooring images start after 17 entries in a family with patterns (1 + 6 + 10) and
        // after 7 without.
        const int m = i - (patterned ? 17 : 7);
        if (m >= 0 && m < moorings) return Buoy(cr, x, y, u, shape, Solid(SingleColour(m)), true);
        // A number beyond the family's last image falls back to the uncoloured shape, so an image
        // is never left empty.
        Buoy(cr, x, y, u, shape, {}, false);
    };
    if (index == 0) return Beacon(cr, x, y, u, BeaconShape::Pile, {});
    if (index <= 16) {
        // Image 1 to 6 are single colours and 7 to 16 patterns, the same order as in the buoy
        // families.
        const Scheme s = index <= 6 ? Solid(SingleColour(index - 1)) : Patterned(index - 7);
        return Beacon(cr, x, y, u, BeaconShape::Pile, s);
    }
    if (index == 17) return Beacon(cr, x, y, u, BeaconShape::Lattice, {});
    if (index == 18) return Beacon(cr, x, y, u, BeaconShape::Stake, {});
    if (index == 19) return Daymark(cr, x, y, u, Board::Square, kRed, true);
    if (index == 20) return Daymark(cr, x, y, u, Board::Square, kDkGreen, true);
    if (index == 21) return Daymark(cr, x, y, u, Board::TriangleUp, kRed, true);
    if (index == 22) return Daymark(cr, x, y, u, Board::TriangleUp, kDkGreen, true);
    if (index == 23) return Beacon(cr, x, y, u, BeaconShape::Tower, {});
    // The tests run upwards and each relies on the ones before it having returned, so only the
    // upper end of a range is tested. Moving one line would give a whole family to its neighbour.
    if (index <= 36) return buoyFamily(24, BuoyShape::Barrel, false, 6);
    // The size of each range follows from the family's parts: 37 to 59 is 23 images, that is 1 + 6
    // + 10 + 6. The first number passed has to be the previous limit plus one.
    if (index <= 59) return buoyFamily(37, BuoyShape::Can, true, 6);
    if (index <= 76) return buoyFamily(60, BuoyShape::Cone, true, 0);
    if (index <= 93) return buoyFamily(77, BuoyShape::Pillar, true, 0);
    if (index <= 110) return buoyFamily(94, BuoyShape::Sphere, true, 0);
    if (index <= 127) return buoyFamily(111, BuoyShape::Spar, true, 0);
    if (index <= 140) return buoyFamily(128, BuoyShape::Super, false, 6);
    if (index <= 150) {
        // The US buoys: generic, red, green, yellow, then the patterned ones.
        constexpr int kUs[] = {-1, -2, -3, -4, 0, 1, 6, 7, 8, 9};
        const int k = kUs[index - 141];
        Scheme s;
        if (k == -1) s = Solid(kBlack);
        if (k == -2) s = Solid(kRed);
        if (k == -3) s = Solid(kDkGreen);
        if (k == -4) s = Solid(kYellow);
        if (k >= 0) s = Patterned(k);
        return Buoy(cr, x, y, u, BuoyShape::Lozenge, s, false);
    }
    switch (index) {
        case 151:
            return StationCircle(cr, x, y, u, Station::Radar);
        case 152:
            return Beacon(cr, x, y, u, BeaconShape::Cairn, {});
        case 153:
            return Daymark(cr, x, y, u, Board::Square, kWhite, true);
        case 154:
            return Daymark(cr, x, y, u, Board::TriangleUp, kWhite, true);
        case 155:
            return Daymark(cr, x, y, u, Board::TriangleDown, kWhite, true);
        case 156:
            return FogSignal(cr, x, y, u);
        case 157:
            return LightShip(cr, x, y, u, false);
        case 158:
            return LightShip(cr, x, y, u, true);
        case 159:
            return RadarReflector(cr, x, y, u);
        case 160:
            return StationCircle(cr, x, y, u, Station::Radio);
        case 161:
            return StationCircle(cr, x, y, u, Station::Racon);
        case 162:
            return RetroReflector(cr, x, y, u);
        case 179:
            return MooringFacility(cr, x, y, u);
        default:
            break;
    }
    // The topmarks, 163 to 178, standing on their position.
    struct Mark {
        Topmark t;
        Rgb c;
    };
    // The order is the image order from 163 on, and TopmarkLift depends on it too. Several marks
    // repeat a shape in another colour, such as the cylinder in black, red and green.
    constexpr Mark kMarks[] = {{Topmark::ConeUp, kBlack},     {Topmark::ConeDown, kBlack},
                               {Topmark::TwoConesUp, kBlack}, {Topmark::TwoConesDown, kBlack},
                               {Topmark::BaseToBase, kBlack}, {Topmark::PointToPoint, kBlack},
                               {Topmark::Sphere, kBlack},     {Topmark::TwoSpheres, kBlack},
                               {Topmark::Cylinder, kBlack},   {Topmark::Board, kWhite},
                               {Topmark::Saltire, kYellow},   {Topmark::Cylinder, kRed},
                               {Topmark::Cylinder, kDkGreen}, {Topmark::ConeUp, kRed},
                               {Topmark::ConeUp, kDkGreen},   {Topmark::Sphere, kRed}};
    // 163 to 178 map to 0 to 15. The clamp gives any other number that reaches this point the
    // nearest mark, so the table is not read past its end.
    const Mark& m = kMarks[std::clamp(index - 163, 0, 15)];
    // On a structure the portrayal lifts a topmark by its correction, so
    // that it sits on the structure's top (10.5 units up); alone it stands
    // that much lower.
    DrawTopmark(cr, x, y - std::max(0.0, 10.5 * u - lift), u * 1.1, m.t, m.c);
}

// The navaid image a small-set image shows (the small set 57 numbers its
// images apart from the navaid sets).
int NavaidOfSmall(int s) {
    // Like Navaid, the tests run upwards and depend on their order. The long range 20 to 136 is
    // shifted by 4, because the daymarks 19 to 22 of the navaid sets come later here, at 157 to
    // 160. Small image 145 gives 145 - 140 + 163 = 168, a topmark.
    if (s <= 18) return s;
    if (s == 19) return 23;
    if (s <= 136) return s + 4;
    if (s == 137) return 152;
    if (s == 138) return 157;
    if (s == 139) return 158;
    if (s <= 155) return s - 140 + 163;
    if (s == 156) return 179;
    if (s <= 160) return s - 157 + 19;
    if (s == 161) return 156;
    if (s == 162) return 162;
    if (s <= 165) return s - 163 + 153;
    if (s == 166) return 159;
    // From 167 on come the US buoys, so 167 gives 141. Nothing limits the number at the top, so
    // the small set's count has to fit the navaid numbering.
    return s - 167 + 141;
}

// ---------------------------------------------------------------------------
// Lights.

// A light flare: a teardrop whose point is at (x, y), `length` long,
// pointing `angle` radians from north, clockwise.
void Flare(cairo_t* cr, double x, double y, double length, double angle, Rgb fill, double pen) {
    // The drop is built upright with its tip at the origin and its head above, then turned about
    // the tip, so the angle never moves the tip off the light.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // The head's radius is 18 percent of the length. FlareLength counts on this share when it fits
    // a flare into the image, so the two have to change together.
    const double r = length * 0.18;
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, r * 0.35, -length * 0.3, r, -length + 2.2 * r, r, -length + r);
    // The arc is drawn with falling angles so that it passes over the far side of the head. With
    // cairo_arc it would pass on the near side and cut the head open towards the tip.
    cairo_arc_negative(cr, 0, -length + r, r, 0, kPi);
    cairo_curve_to(cr, -r, -length + 2.2 * r, -r * 0.35, -length * 0.3, 0, 0);
    cairo_close_path(cr);
    // The path survives the restore, as Cairo does not save it with the state, so it is painted
    // here in the image's own frame.
    cairo_restore(cr);
    // A short flare keeps its colour: at a few pixels an outline would be
    // all there is of it.
    if (length < 10)
        Fill(cr, fill);
    else
        FillStroke(cr, fill, kBlack, pen);
}

Rgb LightColour(int group) {
    constexpr Rgb kGroups[] = {kMagenta, kRed, kLime, kYellow};
    // The callers pass 0 to 3, the place within a run of four images. The mask keeps any other
    // number inside the table.
    return kGroups[group & 3];
}

// The longest flare from (x, y) at `angle` that stays inside a room of
// (rx, ry) to the right and below.
double FlareLength(double angle, double rx, double ry) {
    // A flare of length l reaches about l * (sin(angle) + 0.19) to the right, the 0.19 covering
    // the half width of its head, and likewise downwards with the cosine. Half a pixel is kept for
    // the edge. With a room of 26.5 both ways and an angle of 2.36 the limits are 29.1 and 28.9,
    // and the smaller one is returned. Meant for angles that point to the right and down, where
    // the sine is positive.
    return std::min((rx - 0.5) / (std::sin(angle) + 0.19),
                    (ry - 0.5) / (std::fabs(std::cos(angle)) + 0.19));
}

// Light image `index` (the numbering of sets 54 and 80) with its flare's
// point at (x, y); (rx, ry) is the room to the image's right and bottom.
// Flares point south-east from the light, as electronic charts draw them,
// which the light sets' pivots (near their top left) leave room for.
void Light(cairo_t* cr, int index, double x, double y, double rx, double ry, double u) {
    // Gives 1 for the units 0.75, 1.0 and 1.5 that DrawPicture uses, so the outlines of flares are
    // one pixel wide in all three light sets.
    const double pen = std::max(1.0, std::round(u * 0.7));
    const double lone = 2.36;      // 135 degrees from north
    const double major = 2.62;     // a major light's longer flare hangs steeper
    const double structure = 2.0;  // on a buoy or beacon it clears the foot
    const double d = 1.5 * u;      // a structure's light starts off its foot
    // Three runs of four images share one picture, a flare that starts beside a structure's foot.
    // The group is the place within the run: image 14 gives 14 - 13 = 1, the red flare. The room
    // shrinks by the same offset d, or the flare's head would leave the image.
    if (index <= 3 || (index >= 5 && index <= 8) || (index >= 13 && index <= 16)) {
        const int group = index <= 3 ? index : index <= 8 ? index - 5 : index - 13;
        return Flare(cr, x + d, y + d * 0.5, FlareLength(structure, rx - d, ry - d) * 0.95,
                     structure, LightColour(group), pen);
    }
    if (index == 4) {
        // A floodlight or spotlight: a fan of rays.
        const double l = FlareLength(lone, rx, ry) * 0.9;
        // Five rays, 0.2 radians apart, spread evenly about the direction of a single light.
        for (int i = -2; i <= 2; ++i) {
            const double a = lone + i * 0.2;
            Line(cr, x, y, x + l * std::sin(a), y - l * std::cos(a));  // y grows down
        }
        Stroke(cr, kMagenta, pen * 1.2);
        Circle(cr, x, y, 1.4 * u);
        Fill(cr, kMagenta);
        return;
    }
    // 4 and the runs on structures have already returned, so this is reached by 9 to 12 only: a
    // light standing alone, with the dot painted over the flare's tip.
    if (index <= 12) {
        Flare(cr, x, y, FlareLength(lone, rx, ry) * 0.8, lone, LightColour(index - 9), pen);
        Circle(cr, x, y, 1.2 * u);
        Fill(cr, kBlack);
        return;
    }
    if (index == 17) {
        // A sector light: its flare and a short arc of its sector.
        const double l = FlareLength(lone, rx, ry) * 0.8;
        Flare(cr, x, y, l, lone, kMagenta, pen);
        cairo_new_sub_path(cr);
        // The angles lie between straight down and left, so the arc appears to the lower left of
        // the light, clear of the flare at the lower right.
        cairo_arc(cr, x, y, l * 0.45, kPi * 0.55, kPi * 0.9);
        Stroke(cr, kMagenta, pen);
        Circle(cr, x, y, 1.2 * u);
        Fill(cr, kBlack);
        return;
    }
    if (index <= 21) {
        // A major light: the longer flare on a magenta star.
        Flare(cr, x, y, FlareLength(major, rx, ry), major, LightColour(index - 18), pen);
        // Four lines through the centre, 45 degrees apart, make a star of eight points. It is
        // painted over the flare's tip and the dot over both.
        for (int i = 0; i < 4; ++i) {
            const double a = i * kPi / 4;
            Line(cr, x - 2.6 * u * std::cos(a), y - 2.6 * u * std::sin(a),
                 x + 2.6 * u * std::cos(a), y + 2.6 * u * std::sin(a));
        }
        Stroke(cr, kMagenta, pen);
        Circle(cr, x, y, 1.2 * u);
        Fill(cr, kBlack);
        return;
    }
    // A strip light: a row of lights along a magenta bar.
    const double l = FlareLength(lone, rx * 0.6, ry) * 0.8;
    Line(cr, x - 1.5 * u, y, x + rx * 0.8, y);
    Stroke(cr, kMagenta, pen * 1.5);
    for (int i = 0; i < 3; ++i) {
        // The lights stand at 0, 0.35 and 0.70 of the room, and the bar ends at 0.80, a little
        // beyond the last one.
        Circle(cr, x + i * rx * 0.35, y, 1.0 * u);
        Fill(cr, kBlack);
    }
    Flare(cr, x + rx * 0.35, y + 1, l, lone, kMagenta, pen);
}

// A light of the small set 58 shows the light of set 54 one number up,
// except for the buoy lights 0 to 3 and the sector light 16.
int LightOfSmall(int s) {
    // Numbers from 4 up are moved by one: 4 gives 5 and 17 gives 18. Image 4 of set 54, the fan of
    // rays, therefore has no counterpart in the small set.
    if (s <= 3) return s;
    if (s == 16) return 17;
    return s + 1;
}

// ---------------------------------------------------------------------------
// Wrecks, rocks and obstructions.

// Image `index` of the WRO sets centred on (x, y), unit u (the standard set
// is 21 units tall).
void Wro(cairo_t* cr, int index, double x, double y, double u) {
    const double pen = Pen(u);
    // Six of the images are second versions of others, for another display. This flag chooses
    // their additions, while `base` below names the danger they repeat.
    const bool ecdis = index >= 6 && index <= 9 ? true : index == 14 || index == 15;
    // Maps a second version to the picture it shares: 6 draws as 0, 9 as 4 and 15 as 11. The
    // others keep their number, so the switch below has no case for 6 to 9, 14 or 15.
    const int base = index == 6    ? 0
                     : index == 7  ? 1
                     : index == 8  ? 2
                     : index == 9  ? 4
                     : index == 14 ? 13
                     : index == 15 ? 11
                                   : index;
    // The danger line's radius. A ring of 8.5 units is 17 across and stays inside the 21 units of
    // the standard image with its dots.
    const double r = 8.5 * u;
    // Images 7 and 8 are left out here and get a dotted ring in their own cases instead. The tint
    // has to come first, as it would cover the symbol.
    if (ecdis && base != 1 && base != 2) {
        // The display of S-57 charts: dangers on a tint of shallow water.
        Circle(cr, x, y, r);
        Fill(cr, kCyan);
    }
    // Strokes at once, so a ring or dots drawn afterwards lie over the cross.
    auto cross = [&](double s, double width) {
        Line(cr, x - s, y, x + s, y);
        Line(cr, x, y - s, x, y + s);
        Stroke(cr, kBlack, width);
    };
    auto dots = [&](double d) {
        for (int i = 0; i < 4; ++i) {
            // The four dots stand on the diagonals, one in each corner between the arms of the
            // cross. Their radius stays at 0.8 pixels or more so that hard-edged drawing does not
            // lose them.
            const double a = kPi / 4 + i * kPi / 2;
            Circle(cr, x + d * std::cos(a), y + d * std::sin(a), std::max(0.8, 0.9 * u));
        }
        Fill(cr, kBlack);
    };
    auto wreckMasts = [&](double half) {
        // The masts stand at the middle and at 0.45 of the half length on either side, so they
        // follow the hull when it is made shorter to fit into the danger line.
        Line(cr, x - half, y, x + half, y);
        Stroke(cr, kBlack, pen);
        for (int i = -1; i <= 1; ++i)
            Line(cr, x + i * half * 0.45, y - 2.6 * u, x + i * half * 0.45, y + 2.6 * u);
        Stroke(cr, kBlack, pen);
    };
    switch (base) {
        case 0:  // an obstruction: the danger line around its area
            DottedRing(cr, x, y, r * 0.8, std::max(1.0, 1.3 * u), kBlack);
            Circle(cr, x, y, 1.2 * u);
            Fill(cr, kBlack);
            break;
        case 13:  // a dangerous obstruction: the isolated-danger mark
            DottedRing(cr, x, y, r * 0.9, std::max(1.0, 1.3 * u), kBlack);
            Line(cr, x - r * 0.45, y - r * 0.45, x + r * 0.45, y + r * 0.45);
            Line(cr, x + r * 0.45, y - r * 0.45, x - r * 0.45, y + r * 0.45);
            Stroke(cr, kMagenta, pen * 1.4);
            break;
        case 1:  // an underwater rock
            cross(4.2 * u, pen * 1.2);
            if (ecdis) DottedRing(cr, x, y, r * 0.85, std::max(1.0, 1.2 * u), kBlack);
            break;
        case 2:  // a rock awash: the cross with its four dots
            cross(4.2 * u, pen * 1.2);
            dots(2.6 * u);
            if (ecdis) DottedRing(cr, x, y, r * 0.85, std::max(1.0, 1.2 * u), kBlack);
            break;
        case 10: {  // a rock that never covers: an islet
            cairo_move_to(cr, x - 4.5 * u, y + 1.5 * u);
            cairo_curve_to(cr, x - 5 * u, y - 3 * u, x - 1 * u, y - 4.5 * u, x + 1.5 * u,
                           y - 3.5 * u);
            cairo_curve_to(cr, x + 5 * u, y - 3 * u, x + 5.5 * u, y + 1 * u, x + 3 * u, y + 3 * u);
            cairo_curve_to(cr, x + 0.5 * u, y + 4.5 * u, x - 4 * u, y + 4 * u, x - 4.5 * u,
                           y + 1.5 * u);
            cairo_close_path(cr);
            FillStroke(cr, kOlive, kBlack, pen);
            break;
        }
        case 11:  // a dangerous underwater rock: the cross in the danger line
            cross(3.4 * u, pen * 1.2);
            DottedRing(cr, x, y, r * 0.85, std::max(1.0, 1.2 * u), kBlack);
            break;
        case 12: {  // a rock that covers and uncovers: the asterisk
            for (int i = 0; i < 3; ++i) {
                // Three lines through the centre, 60 degrees apart, the first one horizontal.
                const double a = i * kPi / 3;
                Line(cr, x - 4.2 * u * std::cos(a), y - 4.2 * u * std::sin(a),
                     x + 4.2 * u * std::cos(a), y + 4.2 * u * std::sin(a));
            }
            Stroke(cr, kBlack, pen * 1.2);
            break;
        }
        case 3:  // a wreck: the hull line with its masts
            wreckMasts(6.5 * u);
            break;
        case 4:  // a dangerous wreck: the same inside the danger line
            DottedRing(cr, x, y, r, std::max(1.0, 1.2 * u), kBlack);
            // The hull is 11 units long here and 13 in the wreck without a danger line, which
            // keeps its ends clear of the ring at 8.5 units.
            wreckMasts(5.5 * u);
            break;
        case 5: {  // a wreck showing its hull
            cairo_move_to(cr, x - 7 * u, y - 0.5 * u);
            cairo_line_to(cr, x + 7 * u, y - 0.5 * u);
            cairo_line_to(cr, x + 4.5 * u, y + 3.2 * u);
            cairo_line_to(cr, x - 5 * u, y + 3.2 * u);
            cairo_close_path(cr);
            FillStroke(cr, kBlack, kBlack, pen);
            Line(cr, x - 2 * u, y - 0.5 * u, x - 3.5 * u, y - 5 * u);
            Line(cr, x + 2 * u, y - 0.5 * u, x + 3.5 * u, y - 4 * u);
            Stroke(cr, kBlack, pen);
            // The waterline goes 2 units past the hull on both sides and is drawn last, with a
            // thinner pen.
            Line(cr, x - 9 * u, y - 0.5 * u, x + 9 * u, y - 0.5 * u);
            Stroke(cr, kBlack, pen * 0.8);
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Pictograms: drawn in a box of half-size s around (x, y), in one colour.

enum class Glyph {
    // PsgiiGlyph, OnsGlyph, SearchGlyph, ServiceGlyph and HlcGlyph turn image numbers into these
    // names, so their order here carries no meaning. A new name also needs its case in DrawGlyph,
    // which has no default and would otherwise draw nothing.
    Anchor,
    NoAnchor,
    Plane,
    Fuel,
    Wrench,
    ForkKnife,
    Bag,
    Bed,
    FirstAid,
    Info,
    Phone,
    Wifi,
    Toilet,
    Bus,
    Train,
    Car,
    Yacht,
    Ferry,
    Ramp,
    Crane,
    Fish,
    Tree,
    Mountain,
    Skier,
    Walker,
    Bike,
    Canoe,
    Flag,
    Star,
    Hut,
    Drop,
    Waves,
    Lock,
    Bridge,
    Dam,
    Warning,
    Ticket,
    Eye,
    Key,
    Snowflake,
    Shower,
    Plug,
    Cup,
    Binoculars,
    Tent,
    Tide,
    Current,
    Plus,
    Pencil,
    Cross,
    Dot,
    Lifebuoy,
    Envelope,
    Money,
    Horse,
    Snowboard,
    Sled,
    Lift,
    Camera,
    Gate,
    Waterfall,
    Cave,
    Grass,
    Music,
    Locker,
    School,
    Spa,
    Trail,
    Stack,
    Bin,
    Shield,
    Cap
};

// Coordinates in the cases are fractions of the half size s, from -1 at the left or top to 1 at
// the right or bottom. P, L, C and A turn them into pixels and only add to the path; stroke and
// fill paint what has gathered and empty it, so each group of calls ends with one of them.
void DrawGlyph(cairo_t* cr, Glyph g, double x, double y, double s, Rgb c) {
    // The line width follows the size but stays at one pixel or more, so small glyphs are drawn
    // with relatively heavy lines. The factor given to stroke is applied after this minimum and
    // can bring it below one pixel.
    const double lw = std::max(1.0, s * 0.22);
    auto stroke = [&](double k = 1.0) { Stroke(cr, c, lw * k); };
    auto fill = [&] { Fill(cr, c); };
    auto P = [&](double a, double b) { return std::pair<double, double>{x + a * s, y + b * s}; };
    auto L = [&](double a, double b, double d, double e) {
        Line(cr, x + a * s, y + b * s, x + d * s, y + e * s);
    };
    auto C = [&](double a, double b, double r) { Circle(cr, x + a * s, y + b * s, r * s); };
    auto A = [&](double a, double b, double r, double from, double to) {
        // Without a new sub-path the arc would be joined by a line to whatever was added before
        // it, for example the tines of the fork.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + a * s, y + b * s, r * s, from, to);
    };
    switch (g) {
        case Glyph::Anchor:
        case Glyph::NoAnchor:
            C(0, -0.72, 0.2);
            stroke(0.8);
            L(0, -0.52, 0, 0.85);
            L(-0.45, -0.3, 0.45, -0.3);
            stroke();
            // The angles go from just below the right side through the bottom to just below the
            // left, which draws the arms as a bowl at the foot of the shank.
            A(0, 0.2, 0.65, 0.25, kPi - 0.25);
            stroke();
            // The forbidden version is the same anchor with a cross laid over it, hence the shared
            // case.
            if (g == Glyph::NoAnchor) {
                L(-0.9, -0.9, 0.9, 0.9);
                L(0.9, -0.9, -0.9, 0.9);
                stroke(0.9);
            }
            break;
        case Glyph::Plane:
            Poly(cr,
                 {P(0, -0.95), P(0.12, -0.3), P(0.9, 0.15), P(0.9, 0.3), P(0.12, 0.12), P(0.1, 0.6),
                  P(0.35, 0.8), P(0.35, 0.92), P(0, 0.82), P(-0.35, 0.92), P(-0.35, 0.8),
                  P(-0.1, 0.6), P(-0.12, 0.12), P(-0.9, 0.3), P(-0.9, 0.15), P(-0.12, -0.3)});
            fill();
            break;
        case Glyph::Fuel:
            cairo_rectangle(cr, x - 0.7 * s, y - 0.8 * s, 0.9 * s, 1.6 * s);
            stroke();
            cairo_rectangle(cr, x - 0.55 * s, y - 0.62 * s, 0.6 * s, 0.45 * s);
            fill();
            L(0.2, -0.45, 0.6, -0.2);
            L(0.6, -0.2, 0.6, 0.5);
            L(0.6, 0.5, 0.85, 0.5);
            L(0.85, 0.5, 0.85, -0.6);
            stroke(0.8);
            break;
        case Glyph::Wrench:
            L(-0.6, 0.7, 0.3, -0.2);
            stroke(1.4);
            // The arc covers 270 degrees and leaves out the quarter at the top, which forms the
            // open jaw. The handle reaches up to it from the lower left.
            A(0.45, -0.4, 0.38, -kPi * 0.25, kPi * 1.25);
            stroke(1.1);
            break;
        case Glyph::ForkKnife:
            L(-0.45, -0.85, -0.45, 0.85);
            L(-0.7, -0.85, -0.7, -0.35);
            L(-0.2, -0.85, -0.2, -0.35);
            // The lower half circle joins the two outer tines, 0.25 to either side of the middle
            // one, which runs on as the handle.
            A(-0.45, -0.35, 0.25, 0, kPi);
            stroke(0.8);
            Poly(cr, {P(0.35, 0.85), P(0.35, -0.85), P(0.7, -0.5), P(0.6, 0.05), P(0.5, 0.05),
                      P(0.5, 0.85)});
            fill();
            break;
        case Glyph::Bag:
            RoundRect(cr, x - 0.7 * s, y - 0.35 * s, 1.4 * s, 1.2 * s, 0.15 * s);
            fill();
            A(0, -0.35, 0.38, kPi, 2 * kPi);
            stroke();
            break;
        case Glyph::Bed:
            L(-0.85, -0.6, -0.85, 0.75);
            L(-0.85, 0.35, 0.85, 0.35);
            L(0.85, 0.1, 0.85, 0.75);
            stroke();
            C(-0.5, -0.05, 0.22);
            fill();
            cairo_rectangle(cr, x - 0.2 * s, y - 0.2 * s, 1.05 * s, 0.4 * s);
            fill();
            break;
        case Glyph::FirstAid:
        case Glyph::Plus:
            cairo_rectangle(cr, x - 0.25 * s, y - 0.8 * s, 0.5 * s, 1.6 * s);
            cairo_rectangle(cr, x - 0.8 * s, y - 0.25 * s, 1.6 * s, 0.5 * s);
            fill();
            break;
        case Glyph::Info:
            C(0, -0.62, 0.2);
            fill();
            cairo_rectangle(cr, x - 0.18 * s, y - 0.25 * s, 0.36 * s, 1.05 * s);
            fill();
            L(-0.35, -0.18, 0.0, -0.18);
            L(-0.35, 0.8, 0.35, 0.8);
            stroke(0.7);
            break;
        case Glyph::Phone:
            cairo_move_to(cr, x - 0.75 * s, y - 0.55 * s);
            cairo_curve_to(cr, x - 0.6 * s, y + 0.3 * s, x - 0.1 * s, y + 0.75 * s, x + 0.6 * s,
                           y + 0.8 * s);
            stroke(1.3);
            L(-0.75, -0.55, -0.45, -0.8);
            L(0.6, 0.8, 0.85, 0.5);
            stroke(1.3);
            break;
        case Glyph::Wifi:
            for (int i = 1; i <= 3; ++i) {
                // Radii of 0.42, 0.84 and 1.26 about a point near the lower edge. The outermost
                // arc ends at 0.7 - 1.26 = -0.56 and so stays inside the box.
                A(0, 0.7, 0.42 * i, -kPi * 0.78, -kPi * 0.22);
                stroke(0.8);
            }
            C(0, 0.7, 0.15);
            fill();
            break;
        case Glyph::Toilet:
            C(-0.45, -0.65, 0.18);
            C(0.45, -0.65, 0.18);
            fill();
            cairo_rectangle(cr, x - 0.65 * s, y - 0.35 * s, 0.4 * s, 1.2 * s);
            fill();
            Poly(cr, {P(0.45, -0.4), P(0.75, 0.4), P(0.15, 0.4)});
            fill();
            L(0.3, 0.4, 0.3, 0.85);
            L(0.6, 0.4, 0.6, 0.85);
            L(0, -0.9, 0, 0.9);
            stroke(0.6);
            break;
        case Glyph::Bus:
            RoundRect(cr, x - 0.7 * s, y - 0.85 * s, 1.4 * s, 1.5 * s, 0.2 * s);
            stroke();
            cairo_rectangle(cr, x - 0.55 * s, y - 0.6 * s, 1.1 * s, 0.55 * s);
            fill();
            C(-0.4, 0.82, 0.14);
            C(0.4, 0.82, 0.14);
            fill();
            break;
        case Glyph::Train:
            RoundRect(cr, x - 0.6 * s, y - 0.9 * s, 1.2 * s, 1.45 * s, 0.3 * s);
            stroke();
            cairo_rectangle(cr, x - 0.4 * s, y - 0.65 * s, 0.8 * s, 0.4 * s);
            fill();
            L(-0.3, 0.55, -0.65, 0.92);
            L(0.3, 0.55, 0.65, 0.92);
            stroke(0.8);
            break;
        case Glyph::Car:
            Poly(cr, {P(-0.9, 0.4), P(-0.9, 0.0), P(-0.55, -0.05), P(-0.35, -0.5), P(0.4, -0.5),
                      P(0.6, -0.05), P(0.9, 0.0), P(0.9, 0.4)});
            fill();
            C(-0.5, 0.5, 0.2);
            C(0.5, 0.5, 0.2);
            fill();
            break;
        case Glyph::Yacht:
            Poly(cr, {P(-0.05, -0.9), P(-0.05, 0.35), P(-0.75, 0.35)});
            fill();
            Poly(cr, {P(0.1, -0.7), P(0.1, 0.35), P(0.65, 0.35)});
            fill();
            Poly(cr, {P(-0.9, 0.5), P(0.9, 0.5), P(0.6, 0.85), P(-0.6, 0.85)});
            fill();
            break;
        case Glyph::Ferry:
            Poly(cr, {P(-0.95, 0.2), P(0.95, 0.2), P(0.65, 0.65), P(-0.7, 0.65)});
            fill();
            cairo_rectangle(cr, x - 0.55 * s, y - 0.3 * s, 1.0 * s, 0.4 * s);
            fill();
            cairo_rectangle(cr, x - 0.15 * s, y - 0.75 * s, 0.3 * s, 0.4 * s);
            fill();
            A(-0.5, 1.05, 0.25, -kPi, 0);
            A(0.0, 1.05, 0.25, -kPi, 0);
            A(0.5, 1.05, 0.25, -kPi, 0);
            stroke(0.5);
            break;
        case Glyph::Ramp:
            Poly(cr, {P(-0.9, 0.8), P(0.9, 0.8), P(0.9, 0.0)});
            fill();
            Poly(cr, {P(-0.45, -0.15), P(0.55, -0.55), P(0.4, -0.25), P(-0.35, 0.05)});
            fill();
            break;
        case Glyph::Crane:
            L(-0.5, 0.9, -0.5, -0.8);
            L(-0.8, -0.65, 0.85, -0.65);
            L(0.6, -0.65, 0.6, 0.1);
            L(-0.5, -0.3, -0.1, -0.65);
            stroke();
            cairo_rectangle(cr, x + 0.4 * s, y + 0.1 * s, 0.4 * s, 0.35 * s);
            fill();
            L(-0.9, 0.9, 0.0, 0.9);
            stroke();
            break;
        case Glyph::Fish:
            // Cairo has no ellipse call: a unit circle is drawn in a frame stretched to 0.7 by
            // 0.4. The stretch is undone before painting; the path keeps its shape.
            cairo_save(cr);
            cairo_translate(cr, x - 0.1 * s, y);
            cairo_scale(cr, 0.7 * s, 0.4 * s);
            Circle(cr, 0, 0, 1);
            cairo_restore(cr);
            fill();
            Poly(cr, {P(0.5, 0), P(0.95, -0.4), P(0.95, 0.4)});
            fill();
            break;
        case Glyph::Tree:
            Poly(cr, {P(0, -0.95), P(0.6, -0.1), P(0.3, -0.1), P(0.75, 0.5), P(-0.75, 0.5),
                      P(-0.3, -0.1), P(-0.6, -0.1)});
            fill();
            cairo_rectangle(cr, x - 0.12 * s, y + 0.5 * s, 0.24 * s, 0.4 * s);
            fill();
            break;
        case Glyph::Mountain:
            Poly(cr, {P(-0.95, 0.8), P(-0.25, -0.6), P(0.05, -0.05), P(0.35, -0.45), P(0.95, 0.8)});
            fill();
            break;
        case Glyph::Skier:
            C(0.35, -0.72, 0.18);
            fill();
            L(0.2, -0.45, -0.15, 0.15);
            L(-0.15, 0.15, 0.3, 0.5);
            L(0.2, -0.3, 0.6, -0.1);
            stroke();
            L(-0.9, 0.45, 0.8, 0.9);
            stroke(0.8);
            break;
        case Glyph::Walker:
            C(0.05, -0.75, 0.18);
            fill();
            L(0.0, -0.45, -0.1, 0.2);
            L(-0.1, 0.2, -0.45, 0.9);
            L(-0.1, 0.2, 0.3, 0.9);
            L(0.0, -0.3, 0.4, 0.05);
            L(0.0, -0.3, -0.35, 0.0);
            stroke();
            L(0.55, -0.2, 0.65, 0.9);
            stroke(0.7);
            break;
        case Glyph::Bike:
            C(-0.5, 0.35, 0.38);
            C(0.5, 0.35, 0.38);
            stroke(0.7);
            L(-0.5, 0.35, -0.05, -0.3);
            L(-0.05, -0.3, 0.5, 0.35);
            L(-0.05, -0.3, 0.4, -0.3);
            L(0.0, 0.35, -0.05, -0.3);
            stroke(0.7);
            break;
        case Glyph::Canoe:
            Poly(cr, {P(-0.95, 0.25), P(0.95, 0.25), P(0.6, 0.55), P(-0.6, 0.55)});
            fill();
            C(0, -0.55, 0.17);
            fill();
            L(0, -0.35, 0, 0.2);
            stroke();
            L(-0.6, -0.4, 0.6, 0.5);
            stroke(0.8);
            break;
        case Glyph::Flag:
            L(-0.6, -0.9, -0.6, 0.9);
            stroke();
            Poly(cr, {P(-0.6, -0.9), P(0.8, -0.55), P(-0.6, -0.15)});
            fill();
            break;
        case Glyph::Star: {
            cairo_new_sub_path(cr);
            for (int i = 0; i < 10; ++i) {
                // Ten corners, 36 degrees apart, starting at the top. Even ones lie on the outer
                // radius of 0.95 and odd ones on the inner radius of 0.4, which gives five points.
                const double a = -kPi / 2 + i * kPi / 5;
                const double r = (i % 2 == 0 ? 0.95 : 0.4) * s;
                if (i == 0)
                    cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
                else
                    cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
            }
            cairo_close_path(cr);
            fill();
            break;
        }
        case Glyph::Hut:
            Poly(cr, {P(-0.9, -0.05), P(0, -0.85), P(0.9, -0.05)});
            fill();
            cairo_rectangle(cr, x - 0.6 * s, y - 0.05 * s, 1.2 * s, 0.85 * s);
            stroke(0.8);
            cairo_rectangle(cr, x - 0.15 * s, y + 0.3 * s, 0.3 * s, 0.5 * s);
            fill();
            break;
        case Glyph::Drop:
            cairo_move_to(cr, x, y - 0.9 * s);
            cairo_curve_to(cr, x + 0.3 * s, y - 0.4 * s, x + 0.65 * s, y - 0.05 * s, x + 0.65 * s,
                           y + 0.3 * s);
            // The curve from the tip arrives at the right end of the half circle, the arc passes
            // below to the left end, and the second curve mirrors the first back to the tip.
            cairo_arc(cr, x, y + 0.3 * s, 0.65 * s, 0, kPi);
            cairo_curve_to(cr, x - 0.65 * s, y - 0.05 * s, x - 0.3 * s, y - 0.4 * s, x,
                           y - 0.9 * s);
            cairo_close_path(cr);
            fill();
            break;
        case Glyph::Waves:
            for (int i = -1; i <= 1; ++i) {
                const double b = i * 0.5;
                // Each wave is two curves, one up and one down by the same amount, that meet in
                // the middle at the wave's own height. The three waves stand 0.5 apart.
                cairo_move_to(cr, x - 0.9 * s, y + b * s);
                cairo_curve_to(cr, x - 0.6 * s, y + (b - 0.3) * s, x - 0.3 * s, y + (b - 0.3) * s,
                               x, y + b * s);
                cairo_curve_to(cr, x + 0.3 * s, y + (b + 0.3) * s, x + 0.6 * s, y + (b + 0.3) * s,
                               x + 0.9 * s, y + b * s);
                stroke(0.8);
            }
            break;
        case Glyph::Lock:
            L(-0.8, -0.9, -0.8, 0.9);
            L(0.8, -0.9, 0.8, 0.9);
            stroke();
            L(-0.8, -0.1, 0.8, -0.1);
            L(-0.8, 0.4, 0.8, 0.4);
            stroke(0.7);
            Poly(cr, {P(-0.35, -0.85), P(0.35, -0.85), P(0, -0.4)});
            fill();
            break;
        case Glyph::Bridge:
            A(0, 0.9, 0.8, -kPi, 0);
            stroke();
            L(-0.95, -0.1, 0.95, -0.1);
            stroke();
            L(-0.4, -0.1, -0.4, 0.25);
            L(0.4, -0.1, 0.4, 0.25);
            stroke(0.7);
            break;
        case Glyph::Dam:
            Poly(cr, {P(-0.3, -0.8), P(0.1, -0.8), P(0.5, 0.85), P(-0.3, 0.85)});
            fill();
            L(-0.95, -0.3, -0.45, -0.3);
            L(-0.95, 0.1, -0.45, 0.1);
            L(0.55, 0.5, 0.95, 0.5);
            stroke(0.7);
            break;
        case Glyph::Warning:
            Poly(cr, {P(0, -0.95), P(0.95, 0.8), P(-0.95, 0.8)});
            stroke(0.9);
            L(0, -0.35, 0, 0.25);
            stroke(1.1);
            C(0, 0.52, 0.11);
            fill();
            break;
        case Glyph::Ticket:
            RoundRect(cr, x - 0.9 * s, y - 0.5 * s, 1.8 * s, 1.0 * s, 0.15 * s);
            stroke(0.9);
            L(0.3, -0.5, 0.3, 0.5);
            stroke(0.5);
            break;
        case Glyph::Eye:
            cairo_move_to(cr, x - 0.95 * s, y);
            cairo_curve_to(cr, x - 0.4 * s, y - 0.7 * s, x + 0.4 * s, y - 0.7 * s, x + 0.95 * s, y);
            cairo_curve_to(cr, x + 0.4 * s, y + 0.7 * s, x - 0.4 * s, y + 0.7 * s, x - 0.95 * s, y);
            cairo_close_path(cr);
            stroke(0.8);
            C(0, 0, 0.28);
            fill();
            break;
        case Glyph::Key:
            C(-0.45, 0, 0.35);
            stroke(0.9);
            L(-0.1, 0, 0.9, 0);
            L(0.6, 0, 0.6, 0.35);
            L(0.85, 0, 0.85, 0.3);
            stroke(0.9);
            break;
        case Glyph::Snowflake:
            for (int i = 0; i < 3; ++i) {
                // The first arm is upright and the others are turned by 60 degrees. L expects
                // fractions, so the sines are not multiplied by s here.
                const double a = kPi / 2 + i * kPi / 3;
                L(-0.9 * std::cos(a), -0.9 * std::sin(a), 0.9 * std::cos(a), 0.9 * std::sin(a));
            }
            stroke(0.8);
            break;
        case Glyph::Shower:
            L(-0.6, 0.9, -0.6, -0.7);
            L(-0.6, -0.7, 0.3, -0.7);
            L(0.3, -0.7, 0.3, -0.45);
            stroke();
            Poly(cr, {P(0.0, -0.45), P(0.6, -0.45), P(0.3, -0.2)});
            fill();
            // The three jets spread out downwards: they start at 0.1, 0.3 and 0.5 and end at 0.05,
            // 0.3 and 0.55.
            for (int i = 0; i < 3; ++i) L(0.1 + i * 0.2, 0.0, 0.05 + i * 0.25, 0.6);
            stroke(0.5);
            break;
        case Glyph::Plug:
            Poly(cr, {P(0.15, -0.95), P(-0.55, 0.1), P(-0.05, 0.1), P(-0.2, 0.95), P(0.55, -0.15),
                      P(0.05, -0.15)});
            fill();
            break;
        case Glyph::Cup:
            Poly(cr, {P(-0.65, -0.5), P(0.45, -0.5), P(0.35, 0.7), P(-0.55, 0.7)});
            fill();
            A(0.5, -0.05, 0.28, -kPi / 2, kPi / 2);
            stroke(0.7);
            break;
        case Glyph::Binoculars:
            C(-0.45, 0.25, 0.38);
            C(0.45, 0.25, 0.38);
            fill();
            cairo_rectangle(cr, x - 0.7 * s, y - 0.7 * s, 0.45 * s, 0.8 * s);
            cairo_rectangle(cr, x + 0.25 * s, y - 0.7 * s, 0.45 * s, 0.8 * s);
            fill();
            break;
        case Glyph::Tent:
            Poly(cr, {P(-0.95, 0.8), P(0, -0.85), P(0.95, 0.8)});
            fill();
            break;
        case Glyph::Tide:
            L(-0.5, -0.9, -0.5, 0.9);
            stroke(0.8);
            // Marks of a tide staff at -0.7, -0.25, 0.2 and 0.65, drawn to the right of the staff,
            // towards the two arrows.
            for (int i = 0; i < 4; ++i) L(-0.5, -0.7 + i * 0.45, -0.2, -0.7 + i * 0.45);
            stroke(0.6);
            Poly(cr, {P(0.45, -0.9), P(0.85, -0.3), P(0.05, -0.3)});
            fill();
            Poly(cr, {P(0.45, 0.9), P(0.85, 0.3), P(0.05, 0.3)});
            fill();
            break;
        case Glyph::Current:
            L(-0.85, 0.2, 0.4, 0.2);
            stroke(1.2);
            Poly(cr, {P(0.95, 0.2), P(0.3, -0.3), P(0.3, 0.7)});
            fill();
            L(-0.85, 0.2, -0.6, -0.35);
            L(-0.5, 0.2, -0.25, -0.35);
            stroke(0.7);
            break;
        case Glyph::Pencil:
            Poly(cr, {P(-0.85, 0.85), P(-0.7, 0.35), P(0.45, -0.8), P(0.8, -0.45), P(-0.35, 0.7)});
            fill();
            break;
        case Glyph::Cross:
            L(-0.65, -0.65, 0.65, 0.65);
            L(0.65, -0.65, -0.65, 0.65);
            stroke(1.3);
            break;
        case Glyph::Dot:
            C(0, 0, 0.4);
            fill();
            break;
        case Glyph::Lifebuoy:
            C(0, 0, 0.7);
            stroke(1.6);
            break;
        case Glyph::Envelope:
            cairo_rectangle(cr, x - 0.85 * s, y - 0.55 * s, 1.7 * s, 1.1 * s);
            stroke(0.8);
            L(-0.85, -0.55, 0, 0.1);
            L(0, 0.1, 0.85, -0.55);
            stroke(0.8);
            break;
        case Glyph::Money:
            C(0, 0, 0.8);
            stroke(0.8);
            L(0, -0.55, 0, 0.55);
            stroke(0.7);
            A(0, -0.15, 0.25, kPi * 0.2, kPi * 1.5);
            A(0, 0.15, 0.25, -kPi * 0.5, kPi * 0.8);
            stroke(0.6);
            break;
        case Glyph::Horse:
            Poly(cr, {P(-0.7, 0.9), P(-0.6, -0.1), P(0.3, -0.2), P(0.5, -0.85), P(0.9, -0.5),
                      P(0.6, -0.4), P(0.5, 0.1), P(0.55, 0.9), P(0.35, 0.9), P(0.3, 0.2),
                      P(-0.35, 0.25), P(-0.45, 0.9)});
            fill();
            break;
        case Glyph::Snowboard:
            C(0.2, -0.75, 0.18);
            fill();
            L(0.15, -0.5, -0.1, 0.3);
            L(-0.5, -0.2, 0.6, 0.0);
            stroke();
            L(-0.7, 0.6, 0.7, 0.2);
            stroke(1.3);
            break;
        case Glyph::Sled:
            L(-0.8, 0.1, 0.6, 0.1);
            L(-0.5, 0.1, -0.5, 0.5);
            L(0.3, 0.1, 0.3, 0.5);
            stroke();
            cairo_move_to(cr, x - 0.9 * s, y + 0.5 * s);
            cairo_line_to(cr, x + 0.6 * s, y + 0.5 * s);
            cairo_curve_to(cr, x + 0.9 * s, y + 0.5 * s, x + 0.95 * s, y + 0.2 * s, x + 0.8 * s,
                           y + 0.1 * s);
            stroke();
            break;
        case Glyph::Lift:
            L(-0.95, -0.6, 0.95, -0.9);
            stroke(0.7);
            L(0, -0.75, 0, -0.2);
            stroke(0.7);
            RoundRect(cr, x - 0.45 * s, y - 0.25 * s, 0.9 * s, 0.9 * s, 0.15 * s);
            fill();
            break;
        case Glyph::Camera:
            RoundRect(cr, x - 0.9 * s, y - 0.45 * s, 1.8 * s, 1.2 * s, 0.2 * s);
            fill();
            cairo_rectangle(cr, x - 0.3 * s, y - 0.7 * s, 0.6 * s, 0.3 * s);
            fill();
            break;
        case Glyph::Gate:
            L(-0.8, -0.8, -0.8, 0.9);
            L(0.8, -0.8, 0.8, 0.9);
            stroke();
            L(-0.8, -0.3, 0.8, -0.3);
            L(-0.8, 0.3, 0.8, 0.3);
            L(-0.8, 0.3, 0.8, -0.3);
            stroke(0.7);
            break;
        case Glyph::Waterfall:
            L(-0.9, -0.7, 0.1, -0.7);
            stroke();
            for (int i = 0; i < 3; ++i) L(-0.1 + i * 0.3, -0.6, -0.1 + i * 0.3, 0.6);
            stroke(0.7);
            A(0.2, 0.9, 0.5, -kPi, 0);
            stroke(0.7);
            break;
        case Glyph::Cave:
            // The upper half of a circle; closing the path adds the floor.
            A(0, 0.8, 0.85, -kPi, 0);
            cairo_close_path(cr);
            fill();
            break;
        case Glyph::Grass:
            for (int i = -1; i <= 1; ++i) {
                L(i * 0.55, 0.7, i * 0.55 - 0.25, -0.2);
                L(i * 0.55, 0.7, i * 0.55, -0.5);
                L(i * 0.55, 0.7, i * 0.55 + 0.25, -0.2);
            }
            stroke(0.6);
            L(-0.95, 0.75, 0.95, 0.75);
            stroke(0.8);
            break;
        case Glyph::Music:
            C(-0.45, 0.55, 0.28);
            C(0.45, 0.35, 0.28);
            fill();
            L(-0.2, 0.55, -0.2, -0.8);
            L(0.7, 0.35, 0.7, -0.95);
            L(-0.2, -0.8, 0.7, -0.95);
            stroke(0.8);
            break;
        case Glyph::Locker:
            cairo_rectangle(cr, x - 0.7 * s, y - 0.9 * s, 1.4 * s, 1.8 * s);
            stroke(0.8);
            L(0, -0.9, 0, 0.9);
            stroke(0.6);
            C(-0.2, 0, 0.1);
            C(0.2, 0, 0.1);
            fill();
            break;
        case Glyph::School:
            Poly(cr, {P(-0.95, -0.2), P(0, -0.8), P(0.95, -0.2), P(0, 0.3)});
            fill();
            L(0.6, -0.1, 0.6, 0.6);
            stroke(0.7);
            A(0, 0.1, 0.55, 0.2, kPi - 0.2);
            stroke(0.8);
            break;
        case Glyph::Spa:
            A(0, 0.1, 0.75, 0.1, kPi - 0.1);
            stroke(0.9);
            for (int i = -1; i <= 1; ++i) {
                cairo_move_to(cr, x + i * 0.4 * s, y - 0.1 * s);
                cairo_curve_to(cr, x + (i * 0.4 - 0.2) * s, y - 0.4 * s, x + (i * 0.4 + 0.2) * s,
                               y - 0.6 * s, x + i * 0.4 * s, y - 0.9 * s);
                stroke(0.6);
            }
            break;
        case Glyph::Trail:
            cairo_move_to(cr, x - 0.8 * s, y + 0.9 * s);
            cairo_curve_to(cr, x + 0.9 * s, y + 0.4 * s, x - 0.9 * s, y - 0.2 * s, x + 0.6 * s,
                           y - 0.9 * s);
            stroke(1.0);
            break;
        case Glyph::Stack:
            for (int i = 0; i < 3; ++i) {
                // Three cards, each 0.25 further right and 0.35 higher than the one before. Every
                // card is filled and outlined before the next, so that the later ones cover the
                // earlier ones; gathered in one path they would merge into one shape. The outline
                // is black whatever the ink.
                RoundRect(cr, x + (-0.75 + i * 0.25) * s, y + (0.05 - i * 0.35) * s, 1.1 * s,
                          0.7 * s, 0.12 * s);
                FillKeep(cr, c);
                Stroke(cr, kBlack, std::max(1.0, lw * 0.4));
            }
            break;
        case Glyph::Bin:
            Poly(cr, {P(-0.6, -0.5), P(0.6, -0.5), P(0.45, 0.9), P(-0.45, 0.9)});
            fill();
            L(-0.8, -0.7, 0.8, -0.7);
            stroke(0.7);
            break;
        case Glyph::Shield:
            cairo_move_to(cr, x - 0.75 * s, y - 0.7 * s);
            cairo_line_to(cr, x + 0.75 * s, y - 0.7 * s);
            cairo_curve_to(cr, x + 0.75 * s, y + 0.2 * s, x + 0.3 * s, y + 0.7 * s, x,
                           y + 0.95 * s);
            cairo_curve_to(cr, x - 0.3 * s, y + 0.7 * s, x - 0.75 * s, y + 0.2 * s, x - 0.75 * s,
                           y - 0.7 * s);
            cairo_close_path(cr);
            fill();
            break;
        case Glyph::Cap:
            A(0, 0.1, 0.6, -kPi, 0);
            cairo_close_path(cr);
            fill();
            L(-0.95, 0.25, 0.95, 0.25);
            stroke(1.0);
            C(0, -0.7, 0.12);
            fill();
            break;
    }
}

// A rounded badge with a pictogram: the marine-service and outdoor icons.
void Badge(cairo_t* cr, double x, double y, double half, Rgb ground, Glyph g, Rgb ink,
           bool round = false) {
    // Both forms reach `half` from the centre, and the outline adds half its width beyond that.
    // Callers therefore pass a little less than half the image, such as w / 2 - 1.
    if (round)
        Circle(cr, x, y, half);
    else
        RoundRect(cr, x - half, y - half, 2 * half, 2 * half, half * 0.3);
    FillStroke(cr, ground, kBlack, std::max(1.0, half * 0.09));
    // The glyph's box takes 0.66 of the badge. Its corners then lie 0.66 * 1.41 = 0.93 of the half
    // size from the centre, so the box fits into a round badge too.
    DrawGlyph(cr, g, x, y, half * 0.66, ink);
}

// ---------------------------------------------------------------------------
// Point symbols (sets 52, 79) and big point symbols (sets 61, 97).

void PointSymbol(cairo_t* cr, int index, double x, double y, double u) {
    const double pen = Pen(u);
    // The symbol measures 15 units, while DrawPicture divides the image by 19, which leaves room
    // for outlines and for parts that reach above s, like the tank on a tower.
    const double s = 7.5 * u;  // half the symbol
    // The ring with a dot that marks the exact position of a landmark. Most structures draw it
    // last, over their foot. It fills with white, so drawn first it would be hidden by the
    // structure.
    auto ringDot = [&](double r, bool bold) {
        Circle(cr, x, y, r);
        FillStroke(cr, kWhite, kBlack, bold ? pen * 1.4 : pen);
        Circle(cr, x, y, std::max(1.0, 1.0 * u));
        Fill(cr, kBlack);
    };
    auto tower = [&](bool tank) {
        // The body tapers from 2.5 to 1.2 units on either side and ends 1.2 units above the
        // position, where the ring takes over.
        Poly(cr, {{x - 2.5 * u, y - 1.2 * u},
                  {x + 2.5 * u, y - 1.2 * u},
                  {x + 1.2 * u, y - s},
                  {x - 1.2 * u, y - s}});
        FillStroke(cr, kBlack, kBlack, pen);
        if (tank) {
            cairo_rectangle(cr, x - 3 * u, y - s - 2 * u, 6 * u, 3.2 * u);
            FillStroke(cr, kBlack, kBlack, pen);
        }
        ringDot(1.6 * u, false);
    };
    switch (index) {
        case 0:
            DrawGlyph(cr, Glyph::Anchor, x, y, s, kMagenta);
            break;
        case 46:
            DrawGlyph(cr, Glyph::NoAnchor, x, y, s, kMagenta);
            break;
        case 1:  // a bench mark
            Poly(cr, {{x - 4 * u, y + 2.5 * u}, {x + 4 * u, y + 2.5 * u}, {x, y - 4 * u}});
            Stroke(cr, kBlack, pen);
            Line(cr, x - 5 * u, y + 2.5 * u, x + 5 * u, y + 2.5 * u);
            Stroke(cr, kBlack, pen);
            break;
        case 2:  // a building
            cairo_rectangle(cr, x - 3 * u, y - 3 * u, 6 * u, 6 * u);
            FillStroke(cr, kBlack, kBlack, pen);
            break;
        case 3:  // a church
            ringDot(2.2 * u, false);
            // The cross starts on the rim of the ring, 2.2 units up, which is why the ring can be
            // drawn first here.
            Line(cr, x, y - 2.2 * u, x, y - 7 * u);
            Line(cr, x - 2 * u, y - 5.2 * u, x + 2 * u, y - 5.2 * u);
            Stroke(cr, kBlack, pen);
            break;
        case 4:  // a cemetery
            cairo_rectangle(cr, x - 6 * u, y - 4.5 * u, 12 * u, 9 * u);
            Stroke(cr, kBlack, pen);
            // The step of 2 skips the middle, so there are two crosses, 2.6 units to either side.
            // They are gathered and stroked together.
            for (int i = -1; i <= 1; i += 2) {
                Line(cr, x + i * 2.6 * u, y - 2.5 * u, x + i * 2.6 * u, y + 2.5 * u);
                Line(cr, x + i * 2.6 * u - 1.4 * u, y - 0.8 * u, x + i * 2.6 * u + 1.4 * u,
                     y - 0.8 * u);
            }
            Stroke(cr, kBlack, pen);
            break;
        case 5:  // a fixed control point
            Circle(cr, x, y, 3 * u);
            Stroke(cr, kBlack, pen);
            Line(cr, x - 5 * u, y, x + 5 * u, y);
            Line(cr, x, y - 5 * u, x, y + 5 * u);
            Stroke(cr, kBlack, pen);
            break;
        case 6:  // a cultural feature: a building's outline
            cairo_rectangle(cr, x - 3.5 * u, y - 3.5 * u, 7 * u, 7 * u);
            FillStroke(cr, kGrey, kBlack, pen);
            break;
        case 7:
            ringDot(2.6 * u, false);
            break;  // a point of its own: a position
        case 8:     // a dish aerial
            cairo_new_sub_path(cr);
            // The angles cover the lower part of the circle, and closing the path adds the
            // straight rim, so the dish opens upwards.
            cairo_arc(cr, x, y - 2 * u, 5 * u, 0.15 * kPi, 0.85 * kPi);
            cairo_close_path(cr);
            FillStroke(cr, kBlack, kBlack, pen);
            Line(cr, x, y + 2.5 * u, x, y + 5.5 * u);
            Stroke(cr, kBlack, pen);
            ringDot(1.4 * u, false);
            break;
        case 10:  // a flagstaff
            DrawGlyph(cr, Glyph::Flag, x + 1 * u, y - 2.5 * u, 5 * u, kBlack);
            ringDot(1.6 * u, false);
            break;
        case 11: {  // a fortified structure: battlements
            cairo_move_to(cr, x - 6 * u, y + 3 * u);
            cairo_line_to(cr, x - 6 * u, y - 4 * u);
            // Each turn adds one battlement: 2 units along the top, a notch 2 units deep and 2
            // wide, and back up. Three turns of 4 units lead from x - 6 to x + 6 units, where the
            // right wall continues.
            for (int i = 0; i < 3; ++i) {
                const double a = x - 6 * u + i * 4 * u;
                cairo_line_to(cr, a + 2 * u, y - 4 * u);
                cairo_line_to(cr, a + 2 * u, y - 2 * u);
                cairo_line_to(cr, a + 4 * u, y - 2 * u);
                cairo_line_to(cr, a + 4 * u, y - 4 * u);
            }
            cairo_line_to(cr, x + 6 * u, y + 3 * u);
            cairo_close_path(cr);
            FillStroke(cr, kBlack, kBlack, pen);
            break;
        }
        case 12:
            ringDot(2.2 * u, false);
            break;
        case 15:  // land: an islet in the land colour
            Circle(cr, x, y, 4.5 * u);
            FillStroke(cr, kYellow, kBlack, pen);
            break;
        case 16:
            ringDot(3.2 * u, true);
            break;  // a conspicuous landmark
        case 17:    // a quarry or mine: crossed hammers
            Line(cr, x - 5 * u, y + 5 * u, x + 3 * u, y - 3 * u);
            Line(cr, x + 5 * u, y + 5 * u, x - 3 * u, y - 3 * u);
            Stroke(cr, kBlack, pen * 1.2);
            Line(cr, x + 1 * u, y - 5 * u, x + 5 * u, y - 1 * u);
            Line(cr, x - 1 * u, y - 5 * u, x - 5 * u, y - 1 * u);
            Stroke(cr, kBlack, pen * 2);
            break;
        case 18:
        case 40:  // a monument; a cross
            // Both signs stand on the same ring and differ in the body only: a tapering obelisk
            // for 18, a thin cross for 40.
            if (index == 18) {
                Poly(cr, {{x - 2 * u, y - 1.2 * u},
                          {x + 2 * u, y - 1.2 * u},
                          {x + 0.8 * u, y - s},
                          {x - 0.8 * u, y - s}});
                FillStroke(cr, kBlack, kBlack, pen);
            } else {
                Line(cr, x, y - 1.5 * u, x, y - s);
                Line(cr, x - 2.5 * u, y - s + 2.2 * u, x + 2.5 * u, y - s + 2.2 * u);
                Stroke(cr, kBlack, pen * 1.2);
            }
            ringDot(1.6 * u, false);
            break;
        case 19:
        case 47:  // a mooring post; a dolphin
            cairo_rectangle(cr, x - 2.5 * u, y - 2.5 * u, 5 * u, 5 * u);
            FillStroke(cr, index == 19 ? kBlack : kWhite, kBlack, pen);
            if (index == 47) {
                Line(cr, x - 2.5 * u, y - 2.5 * u, x + 2.5 * u, y + 2.5 * u);
                Line(cr, x + 2.5 * u, y - 2.5 * u, x - 2.5 * u, y + 2.5 * u);
                Stroke(cr, kBlack, pen);
            }
            break;
        case 20:  // a dome
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y - 1 * u, 4.5 * u, kPi, 2 * kPi);
            cairo_close_path(cr);
            FillStroke(cr, kBlack, kBlack, pen);
            ringDot(1.6 * u, false);
            break;
        case 21:  // a mosque or minaret: the crescent
            cairo_save(cr);
            // The crescent is a disc with a second disc cut out. The clip holds a rectangle over
            // the whole image and the cutting circle; under the even-odd rule the circle becomes a
            // hole. The rule has to be set before cairo_clip, which uses it, and the restore ends
            // both the clip and the rule.
            cairo_rectangle(cr, 0, 0, 1e4, 1e4);
            Circle(cr, x + 1.6 * u, y - 3.8 * u, 3.2 * u);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cr);
            Circle(cr, x, y - 3 * u, 4 * u);
            Fill(cr, kBlack);
            cairo_restore(cr);
            ringDot(1.6 * u, false);
            break;
        case 22:
        case 37:  // a radio or television mast or tower
            Line(cr, x, y - 1.5 * u, x, y - s);
            // The tower differs from the mast by a line twice as wide. The magenta waves of 2.2
            // and 4.4 units radius are the same for both.
            Stroke(cr, kBlack, pen * (index == 37 ? 2 : 1));
            for (int i = 1; i <= 2; ++i) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, y - s + 1 * u, 2.2 * u * i, -kPi * 0.8, -kPi * 0.2);
                Stroke(cr, kMagenta, pen);
            }
            ringDot(1.6 * u, false);
            break;
        case 23:  // a mast
            Line(cr, x, y - 1.5 * u, x, y - s);
            Line(cr, x, y - s, x - 3 * u, y - 1.5 * u);
            Line(cr, x, y - s, x + 3 * u, y - 1.5 * u);
            Stroke(cr, kBlack, pen);
            ringDot(1.6 * u, false);
            break;
        case 24:  // an observation spot
            ringDot(2.6 * u, false);
            for (int i = 0; i < 4; ++i) {
                // Four ticks outside the ring, at right, below, left and above, from 3.6 to 5.6
                // units. They stay clear of the ring's radius of 2.6.
                const double a = i * kPi / 2;
                Line(cr, x + 3.6 * u * std::cos(a), y + 3.6 * u * std::sin(a),
                     x + 5.6 * u * std::cos(a), y + 5.6 * u * std::sin(a));
            }
            Stroke(cr, kBlack, pen);
            break;
        case 25:  // a radar scanner
            Line(cr, x - 4 * u, y - 5 * u, x + 4 * u, y - 5 * u);
            Stroke(cr, kBlack, pen * 1.6);
            Line(cr, x, y - 5 * u, x, y - 1.5 * u);
            Stroke(cr, kBlack, pen);
            ringDot(1.6 * u, false);
            break;
        case 26:  // a pilot boarding place: the magenta lozenge
            Poly(cr, {{x, y - 5 * u}, {x + 4 * u, y}, {x, y + 5 * u}, {x - 4 * u, y}});
            Stroke(cr, kMagenta, pen * 1.3);
            Circle(cr, x, y, 1.2 * u);
            Fill(cr, kMagenta);
            break;
        case 27:
            DrawGlyph(cr, Glyph::Ramp, x, y, s * 0.9, kBlack);
            break;  // a ramp
        case 28:
            Badge(cr, x, y, s, kWhite, Glyph::Pencil, kBlack);
            break;  // a note
        case 31:
            Badge(cr, x, y, s, kYellow, Glyph::Warning, kBlack);
            break;
        case 32:
            Badge(cr, x, y, s, kBlue, Glyph::Info, kWhite, true);
            break;
        case 29:  // a rescue station
            Circle(cr, x, y, s * 0.85);
            FillStroke(cr, kWhite, kBlack, pen);
            DrawGlyph(cr, Glyph::Plus, x, y, s * 0.7, kRed);
            break;
        case 30:  // a windsock
            Line(cr, x - 3 * u, y - 1.5 * u, x - 3 * u, y - s);
            Stroke(cr, kBlack, pen);
            // The sock narrows away from the mast: 3.6 units tall at the mast and 1.6 at its free
            // end.
            Poly(cr, {{x - 3 * u, y - s},
                      {x + 4 * u, y - s + 1 * u},
                      {x + 4 * u, y - s + 2.6 * u},
                      {x - 3 * u, y - s + 3.6 * u}});
            FillStroke(cr, kRed, kBlack, pen * 0.8);
            Circle(cr, x - 3 * u, y, 1.6 * u);
            FillStroke(cr, kWhite, kBlack, pen);
            break;
        case 33: {  // a production area: a factory
            // The outline is one path, clockwise from the lower left: two roof teeth that rise
            // gently and drop straight, then the chimney at the right, which stands 5.5 units
            // above the roof's low line.
            cairo_move_to(cr, x - 6 * u, y + 4 * u);
            cairo_line_to(cr, x - 6 * u, y - 1 * u);
            cairo_line_to(cr, x - 2 * u, y - 3.5 * u);
            cairo_line_to(cr, x - 2 * u, y - 1 * u);
            cairo_line_to(cr, x + 2 * u, y - 3.5 * u);
            cairo_line_to(cr, x + 2 * u, y - 1 * u);
            cairo_line_to(cr, x + 3 * u, y - 1 * u);
            cairo_line_to(cr, x + 3 * u, y - 6.5 * u);
            cairo_line_to(cr, x + 5.5 * u, y - 6.5 * u);
            cairo_line_to(cr, x + 5.5 * u, y + 4 * u);
            cairo_close_path(cr);
            FillStroke(cr, kBlack, kBlack, pen);
            break;
        }
        case 34:
        case 35:  // a silo or tank
            Circle(cr, x, y, 4 * u);
            FillStroke(cr, index == 34 ? kGrey : kWhite, kBlack, pen * 1.2);
            Circle(cr, x, y, std::max(1.0, 1.0 * u));
            Fill(cr, kBlack);
            break;
        case 36:  // a triangulation point
            Poly(cr, {{x - 4.5 * u, y + 3 * u}, {x + 4.5 * u, y + 3 * u}, {x, y - 4.8 * u}});
            Stroke(cr, kBlack, pen);
            Circle(cr, x, y + 0.5 * u, std::max(1.0, 1.0 * u));
            Fill(cr, kBlack);
            break;
        case 38:
            tower(false);
            break;
        case 39:
            tower(true);
            break;
        case 41: {  // a wind motor
            Line(cr, x, y - 1.5 * u, x, y - 4.5 * u);
            Stroke(cr, kBlack, pen);
            for (int i = 0; i < 3; ++i) {
                // Three blades, 120 degrees apart, the first pointing straight up from the hub 4.5
                // units above the position.
                const double a = -kPi / 2 + i * 2 * kPi / 3;
                Line(cr, x, y - 4.5 * u, x + 4 * u * std::cos(a),
                     y - 4.5 * u + 4 * u * std::sin(a));
            }
            Stroke(cr, kBlack, pen);
            ringDot(1.6 * u, false);
            break;
        }
        case 42:  // a windmill: the sails over the mill
            Line(cr, x - 4 * u, y - 7 * u, x + 4 * u, y + 1 * u);
            Line(cr, x + 4 * u, y - 7 * u, x - 4 * u, y + 1 * u);
            Stroke(cr, kBlack, pen);
            Poly(cr, {{x - 2 * u, y - 1.2 * u},
                      {x + 2 * u, y - 1.2 * u},
                      {x + 1 * u, y - 4 * u},
                      {x - 1 * u, y - 4 * u}});
            FillStroke(cr, kBlack, kBlack, pen);
            ringDot(1.6 * u, false);
            break;
        case 43:
        case 44:  // a sectored light, alone or on a structure
            // South-east, as the light sets draw their flares.
            Flare(cr, x, y, s * 1.15, index == 43 ? 2.36 : 2.0, kMagenta,
                  std::max(1.0, std::round(0.7 * u)));
            // The same angles as the sector light in Light, so that both sets show the sector at
            // the lower left of the flare.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, s * 0.5, kPi * 0.55, kPi * 0.9);
            Stroke(cr, kMagenta, pen);
            Circle(cr, x, y, 1.2 * u);
            Fill(cr, kBlack);
            break;
        case 45:  // a summit
            Poly(cr, {{x - 5 * u, y + 3 * u}, {x + 5 * u, y + 3 * u}, {x, y - 5 * u}});
            FillStroke(cr, kMaroon, kBlack, pen);
            Circle(cr, x, y + 3 * u, std::max(1.0, 1.0 * u));
            Fill(cr, kBlack);
            break;
        case 9:  // a hospital
            Badge(cr, x, y, s * 0.9, kWhite, Glyph::Plus, kRed);
            break;
        case 13:  // a flare stack
        case 14:  // a chimney
            Poly(cr, {{x - 1.8 * u, y - 1.2 * u},
                      {x + 1.8 * u, y - 1.2 * u},
                      {x + 1 * u, y - s + 2 * u},
                      {x - 1 * u, y - s + 2 * u}});
            FillStroke(cr, kBlack, kBlack, pen);
            // The two stacks share their body. The flare stack carries a red flame, the chimney
            // two rings of smoke that drift to the right and grow.
            if (index == 13) {
                DrawGlyph(cr, Glyph::Drop, x, y - s + 0.5 * u, 2 * u, kRed);
            } else {
                Circle(cr, x + 1.5 * u, y - s + 0.5 * u, 1.4 * u);
                Circle(cr, x + 3.2 * u, y - s - 0.6 * u, 1.6 * u);
                Stroke(cr, kBlack, std::max(1.0, pen * 0.7));
            }
            ringDot(1.6 * u, false);
            break;
        default:
            // Numbers without a picture of their own get the plain position ring, so a table image
            // is not left blank.
            ringDot(2.2 * u, false);
            break;
    }
}

void BigPointSymbol(cairo_t* cr, int index, double x, double y, double u) {
    const double pen = Pen(u);
    // The symbols are 24 units across in an image counted as 29 units, so there is room for smoke,
    // flames and signal balls above s.
    const double s = 12 * u;
    switch (index) {
        case 0:  // a coastguard station
            Badge(cr, x, y, s, kBlue, Glyph::Shield, kWhite, true);
            break;
        case 1:  // a chimney
        case 3:  // a flare stack
            Poly(cr, {{x - 3 * u, y + 1 * u},
                      {x + 3 * u, y + 1 * u},
                      {x + 1.6 * u, y - s},
                      {x - 1.6 * u, y - s}});
            FillStroke(cr, kBlack, kBlack, pen);
            if (index == 3) {
                DrawGlyph(cr, Glyph::Drop, x, y - s - 3.5 * u, 3.5 * u, kRed);
            } else {
                Circle(cr, x + 3 * u, y - s - 1 * u, 2.5 * u);
                Circle(cr, x + 6.5 * u, y - s - 3 * u, 3 * u);
                Stroke(cr, kBlack, pen);
            }
            // The big symbols put their position circle 3 units below the centre, under the foot
            // of the structure, and draw it last.
            Circle(cr, x, y + 3 * u, 2.2 * u);
            FillStroke(cr, kWhite, kBlack, pen);
            break;
        case 2:
            DrawGlyph(cr, Glyph::Star, x, y, s, kYellow);
            // The second star lies on the first with the same centre at 0.55 of its size, leaving
            // a yellow rim around the maroon.
            DrawGlyph(cr, Glyph::Star, x, y, s * 0.55, kMaroon);
            break;
        case 4:  // a fishing facility or fish haven
            Circle(cr, x, y, s);
            FillStroke(cr, kWhite, kBlack, pen);
            DrawGlyph(cr, Glyph::Fish, x, y, s * 0.75, kBlack);
            break;
        case 5:  // a fish trap
        case 6:  // marine farming
            // The pen with its net is the same for both images; the colour of the fish tells them
            // apart. The net is drawn before the fish so that it does not cross it.
            RoundRect(cr, x - s, y - s * 0.8, 2 * s, 1.6 * s, s * 0.2);
            FillStroke(cr, kWhite, kBlack, pen);
            for (int i = -1; i <= 1; ++i)
                Line(cr, x + i * s * 0.6, y - s * 0.8, x + i * s * 0.6, y + s * 0.8);
            Stroke(cr, kGrey, pen);
            DrawGlyph(cr, Glyph::Fish, x, y, s * 0.7, index == 5 ? kBlack : kMaroon);
            break;
        case 7:  // a signal station: a mast with its yard and signal balls
            Line(cr, x, y + 3 * u, x, y - s);
            Line(cr, x - 6 * u, y - s + 4 * u, x + 6 * u, y - s + 4 * u);
            Stroke(cr, kBlack, pen);
            Circle(cr, x - 5 * u, y - s + 7 * u, 1.8 * u);
            Circle(cr, x + 5 * u, y - s + 7 * u, 1.8 * u);
            Circle(cr, x, y - s - 1 * u, 1.8 * u);
            Fill(cr, kBlack);
            Circle(cr, x, y + 3 * u, 2.2 * u);
            FillStroke(cr, kWhite, kBlack, pen);
            break;
        case 8:  // a temple or pagoda
            for (int i = 0; i < 3; ++i) {
                // Three roofs, each 2.5 units narrower on either side and 5 units higher: 9, 6.5
                // and 4 units. Each is 3 units tall, which leaves a gap of 2 to the next one.
                const double w = (9 - i * 2.5) * u;
                const double yy = y - i * 5 * u;
                Poly(cr, {{x - w, yy},
                          {x + w, yy},
                          {x + w * 0.6, yy - 3 * u},
                          {x - w * 0.6, yy - 3 * u}});
                FillStroke(cr, kBlack, kBlack, pen);
            }
            Circle(cr, x, y + 3 * u, 2.2 * u);
            FillStroke(cr, kWhite, kBlack, pen);
            break;
        default: {  // the diamond info icon
            Poly(cr, {{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}});
            FillStroke(cr, kBlue, kBlack, pen);
            DrawGlyph(cr, Glyph::Info, x, y, s * 0.5, kWhite);
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Tracks and routes, panoramic photos.

void Arrow(cairo_t* cr, double x, double y, double angle, double length, double width, Rgb c,
           bool twoWay) {
    // The outline is built about the centre of the arrow, pointing up, and then turned, so the
    // angle counts clockwise from north. The path outlasts the restore and is filled afterwards.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    const double h = length / 2;
    // The head follows the shaft's width and not the length. The route arrow with u = 1 has a
    // width of 2.4, so its head reaches 5.3 to either side and is 6.9 long. The length has to
    // exceed one head, or two for a two-way arrow.
    const double head = width * 2.2;
    cairo_move_to(cr, 0, -h);
    cairo_line_to(cr, head, -h + head * 1.3);
    cairo_line_to(cr, width / 2, -h + head * 1.3);
    // The outline runs down the right side and back up the left. The tail is either a second head,
    // the mirror image of the first, or a plain straight end.
    if (twoWay) {
        cairo_line_to(cr, width / 2, h - head * 1.3);
        cairo_line_to(cr, head, h - head * 1.3);
        cairo_line_to(cr, 0, h);
        cairo_line_to(cr, -head, h - head * 1.3);
        cairo_line_to(cr, -width / 2, h - head * 1.3);
    } else {
        cairo_line_to(cr, width / 2, h);
        cairo_line_to(cr, -width / 2, h);
    }
    cairo_line_to(cr, -width / 2, -h + head * 1.3);
    cairo_line_to(cr, -head, -h + head * 1.3);
    cairo_close_path(cr);
    cairo_restore(cr);
    Fill(cr, c);
}

void TrackRoute(cairo_t* cr, int index, double x, double y, double u) {
    const double pen = Pen(u);
    const double r = 12.5 * u;
    // The two special images at the end of the set are handled first; what follows deals with 0 to
    // 24.
    if (index == 26) {  // a caution area
        DrawGlyph(cr, Glyph::Warning, x, y, r * 0.8, kMagenta);
        return;
    }
    if (index == 25) {  // a route part: the magenta arrow of its direction
        Arrow(cr, x, y, 0, r * 1.7, 2.4 * u, kMagenta, false);
        return;
    }
    // A radio calling-in point: the magenta circle, with the direction of
    // traffic it serves.
    Circle(cr, x, y, r * 0.48);
    Stroke(cr, kMagenta, pen * 1.2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r * 0.22, -kPi * 0.85, -kPi * 0.15);
    Stroke(cr, kMagenta, pen);
    Circle(cr, x, y, 1.0 * u);
    Fill(cr, kMagenta);
    if (index == 0) return;
    // Image 0 is the circle without a direction, 1 to 16 are one-way arrows and 17 to 24 two-way
    // ones. Eight steps are enough for two-way traffic, as such an arrow looks the same after half
    // a turn: 8 * 22.5 = 180 degrees.
    const bool twoWay = index >= 17;
    const int step = twoWay ? index - 17 : index - 1;
    // Directions lie in the middle of sectors of 22.5 degrees. Image 5 is step 4, so it points to
    // 4 * 22.5 + 11.25 = 101.25 degrees, a little south of east.
    const double angle = (step * 22.5 + 11.25) * kPi / 180;
    cairo_save(cr);
    // The arrow passes the circle: draw it around, leaving the circle clear.
    cairo_rectangle(cr, 0, 0, 1e4, 1e4);
    // Under the even-odd rule this circle is a hole in the clip rectangle. It is one pen wider
    // than the calling-in circle, so that the arrow stops short of the ring.
    Circle(cr, x, y, r * 0.48 + pen);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    Arrow(cr, x, y, angle, r * 2, 1.8 * u, kMagenta, twoWay);
    cairo_restore(cr);
}

void Panoramic(cairo_t* cr, int index, double x, double y, double u) {
    const double pen = Pen(u);
    // Image 0 looks north. Cairo counts angles from the right, hence the quarter turn taken off:
    // image 4 is 90 degrees from north and gives 0, which points east.
    const double a = index * 22.5 * kPi / 180 - kPi / 2;
    const double r = 10.5 * u;
    cairo_move_to(cr, x, y);
    // The wedge opens 0.45 radians to either side, about 52 degrees in all, a little more than two
    // of the steps of 22.5.
    cairo_arc(cr, x, y, r, a - 0.45, a + 0.45);
    cairo_close_path(cr);
    FillStroke(cr, kLime, kBlack, pen);
    // The disc covers the wedge's apex and gives the camera a light ground, so it has to be
    // painted after the wedge.
    Circle(cr, x, y, 4.2 * u);
    FillStroke(cr, kWhite, kBlack, pen);
    DrawGlyph(cr, Glyph::Camera, x, y, 2.8 * u, kBlack);
}

// ---------------------------------------------------------------------------
// Tide gauges and current arrows.

// A tide gauge of level `level` (0 low water to 4 high water), rising or
// falling; the lower right is left for the value the chart writes there.
void TideGauge(cairo_t* cr, int index, double w, bool night) {
    // The night half repeats the eight images of the day half, so the remainder picks the picture
    // and `night` picks the colours.
    const int i = index % 8;
    const bool rising = i <= 3;
    // 0 to 3 rise through levels 0 to 3, 4 is high water, and 5 to 7 fall through 3, 2 and 1. High
    // water is counted with the falling half, so it is drawn with the downward arrow.
    const int level = rising ? i : (i == 4 ? 4 : 8 - i);
    const double u = w / 46;
    const Rgb line = night ? kGrey : kBlack;
    const Rgb water = night ? kNavy : kBlue;
    const Rgb ground = night ? kBlack : kWhite;
    const double pen = std::max(1.0, std::round(1.4 * u));
    const double x0 = 6 * u, x1 = 19 * u, top = 4 * u, bottom = 40 * u;
    cairo_rectangle(cr, x0, top, x1 - x0, bottom - top);
    FillKeep(cr, ground);
    Stroke(cr, line, pen);
    // The water fills between 12 and 88 percent of the gauge, so that low water is not empty and
    // high water not brim-full. Level 2 gives 0.12 + 0.38 = 0.5, and the surface lies at 40 - 18 =
    // 22 units.
    const double lvl = bottom - (bottom - top) * (0.12 + 0.76 * level / 4.0);
    // Half a pen is left free on the sides and at the bottom, so that the water does not paint
    // over the gauge's frame.
    cairo_rectangle(cr, x0 + pen / 2, lvl, x1 - x0 - pen, bottom - lvl - pen / 2);
    Fill(cr, water);
    // Seven marks divide the height into eighths; the even ones are longer. They come after the
    // water so that they stay visible across it.
    for (int k = 1; k < 8; ++k) {
        const double yy = top + (bottom - top) * k / 8.0;
        Line(cr, x0, yy, x0 + (k % 2 == 0 ? 6 : 3.5) * u, yy);
    }
    Stroke(cr, line, std::max(1.0, pen * 0.7));
    // The arrow of the tide's way, beside the gauge.
    const double ax = 27 * u;
    if (rising)
        Poly(cr, {{ax, 5 * u},
                  {ax + 7 * u, 14 * u},
                  {ax + 2.6 * u, 14 * u},
                  {ax + 2.6 * u, 21 * u},
                  {ax - 2.6 * u, 21 * u},
                  {ax - 2.6 * u, 14 * u},
                  {ax - 7 * u, 14 * u}});
    else
        Poly(cr, {{ax, 21 * u},
                  {ax + 7 * u, 12 * u},
                  {ax + 2.6 * u, 12 * u},
                  {ax + 2.6 * u, 5 * u},
                  {ax - 2.6 * u, 5 * u},
                  {ax - 2.6 * u, 12 * u},
                  {ax - 7 * u, 12 * u}});
    FillStroke(cr, rising ? kDkGreen : kRed, line, std::max(1.0, pen * 0.7));
    // The plate the value is written on.
    RoundRect(cr, 21 * u, 27 * u, 23 * u, 14 * u, 3 * u);
    FillStroke(cr, night ? kGrey : kWhite, line, std::max(1.0, pen * 0.7));
}

// A current arrow pointing north (the chart turns it to the stream's
// direction), scaled by the rate class; image 13 of each half is slack.
void CurrentArrow(cairo_t* cr, int index, double w, bool night, int flood) {
    // The night half repeats the fourteen images of the day half. 0 to 12 are the rates and 13 is
    // slack water.
    const int i = index % 14;
    const double u = w / 49;
    const double c = w / 2;
    const Rgb line = night ? kGrey : kBlack;
    const double pen = std::max(1.0, std::round(1.2 * u));
    // Slack water has no direction, so it returns before the arrow and before the marks of flood
    // and ebb: its picture is the same for all three kinds of stream.
    if (i == 13) {
        // Slack water: a ring with its still-water dash.
        Circle(cr, c, c, 9 * u);
        FillStroke(cr, night ? kBlack : kWhite, kRed, pen * 2);
        Line(cr, c - 5 * u, c, c + 5 * u, c);
        Stroke(cr, line, pen * 1.5);
        return;
    }
    // The rate class as a fraction from 0 to 1, which scales length and width together. Class 6
    // gives 0.5: an arrow 33 units long with a shaft 6 wide and a head 7.5 to either side and
    // 11.25 long. Class 12 is 48 units long in an image of 49.
    const double t = i / 12.0;
    const double length = (18 + 30 * t) * u;  // the strongest nearly spans the image
    const double width = (4 + 4 * t) * u;
    const double head = width * 1.25;
    // The arrow is centred on the image because the chart turns it about that point; a shift would
    // make it swing around its position.
    const double tip = c - length / 2, tail = c + length / 2;
    Poly(cr, {{c, tip},
              {c + head, tip + head * 1.5},
              {c + width / 2, tip + head * 1.5},
              {c + width / 2, tail},
              {c - width / 2, tail},
              {c - width / 2, tip + head * 1.5},
              {c - head, tip + head * 1.5}});
    FillStroke(cr, kRed, line, pen);
    // The tables are drawn with 0 and carry neither mark. The named files set 1 or 2, which comes
    // from CurrentStream by way of Render.
    if (flood == 1) {
        // The flood stream's arrow carries feathers at its tail.
        for (int k = 0; k < 2; ++k) {
            // Two feathers, 2 and 6 units above the tail. They stand on the left side only and
            // slope back towards the tail.
            const double yy = tail - (2 + 4 * k) * u;
            Line(cr, c - width / 2, yy, c - width / 2 - 4 * u, yy + 3.5 * u);
        }
        Stroke(cr, line, pen * 1.2);
    } else if (flood == 2) {
        // The ebb stream's arrow is plain, with a bar across its tail.
        Line(cr, c - width, tail, c + width, tail);
        Stroke(cr, line, pen * 1.2);
    }
}

// ---------------------------------------------------------------------------
// Port services, pins, community markers, outdoor pictograms.

Glyph PsgiiGlyph(int i) {
    // The place in the list is the image number, so entries can be replaced but not inserted or
    // removed: 11 is the fuel pump, which PsgiiGround gives its red ground. The clamp turns a
    // number outside 0 to 45 into the nearest end.
    constexpr Glyph kGlyphs[46] = {
        Glyph::Plane,    Glyph::Anchor, Glyph::Money,  Glyph::Ramp,     Glyph::Crane,
        Glyph::Wrench,   Glyph::Bag,    Glyph::Shield, Glyph::Canoe,    Glyph::Waves,
        Glyph::Drop,     Glyph::Fuel,   Glyph::Plug,   Glyph::FirstAid, Glyph::Cap,
        Glyph::Bed,      Glyph::Info,   Glyph::Locker, Glyph::Lifebuoy, Glyph::Yacht,
        Glyph::Dot,      Glyph::Car,    Glyph::Plus,   Glyph::Wrench,   Glyph::ForkKnife,
        Glyph::Bag,      Glyph::Shower, Glyph::Ramp,   Glyph::Phone,    Glyph::Toilet,
        Glyph::Bin,      Glyph::Drop,   Glyph::Star,   Glyph::Fish,     Glyph::Star,
        Glyph::Wifi,     Glyph::Flag,   Glyph::Yacht,  Glyph::Bus,      Glyph::Car,
        Glyph::Train,    Glyph::Ferry,  Glyph::Bike,   Glyph::Key,      Glyph::Envelope,
        Glyph::Snowflake};
    return kGlyphs[std::clamp(i, 0, 45)];
}

// The badge colour of a port service: blue, fuel and repairs in their own.
Rgb PsgiiGround(int i) {
    // These numbers are places in the list of PsgiiGlyph and have to move with it: 11 is the fuel
    // pump, 13 and 22 are the two crosses, 32 and 34 the two stars.
    if (i == 11) return kRed;
    if (i == 13 || i == 22) return kDkGreen;
    if (i == 32 || i == 34) return kMaroon;
    return kBlue;
}

Glyph OnsGlyph(int i) {
    // Numbers without a case leave the switch and are tried below: first the run of services, then
    // the cave, and at last the trail sign for anything else.
    switch (i) {
        case 0:
            return Glyph::Plane;  // heliport
        case 1:
        case 2:
        case 3:
        case 4:
            return Glyph::Lift;
        case 5:
        case 6:
            return Glyph::Train;
        case 7:
            return Glyph::Lift;
        case 8:
            return Glyph::Tree;  // park, garden
        case 33:
            return Glyph::Car;  // all-terrain vehicles
        case 34:
        case 42:
            return Glyph::Bike;
        case 35:
            return Glyph::Binoculars;  // bird watching
        case 36:
            return Glyph::Canoe;
        case 37:
            return Glyph::Mountain;  // climbing
        case 38:
        case 50:
            return Glyph::Skier;
        case 39:
            return Glyph::Ferry;
        case 40:
        case 44:
        case 49:
            return Glyph::Walker;
        case 41:
            return Glyph::Horse;
        case 43:
            return Glyph::Car;
        case 45:
        case 47:
            return Glyph::Sled;
        case 46:
            return Glyph::Snowboard;
        case 48:
            return Glyph::Snowflake;
        case 73:
            return Glyph::Trail;  // valley bottom
        case 75:
            return Glyph::Grass;  // marsh, swamp
        case 76:
            return Glyph::Mountain;  // lava flow, crater
        case 77:
            return Glyph::Warning;  // landslide
        case 78:
            return Glyph::Binoculars;  // bird sanctuary
        case 79:
            return Glyph::Waves;  // rapids
        case 80:
            return Glyph::Dam;
        case 81:
            return Glyph::Bridge;
        case 82:
            return Glyph::Waterfall;
        case 83:
            return Glyph::Gate;
        case 84:
            return Glyph::Flag;  // trailhead
        default:
            break;
    }
    // 24 numbers from 9 to 32 map to the list in order, so image 29 is entry 20, the fuel pump.
    // The limits and the size of the list belong together.
    if (i >= 9 && i <= 32) {
        // The outdoor services, in the order of the service categories.
        constexpr Glyph kServices[24] = {
            Glyph::Hut,   Glyph::ForkKnife, Glyph::Bed,   Glyph::Info,   Glyph::Car,
            Glyph::Bus,   Glyph::FirstAid,  Glyph::Bag,   Glyph::Ticket, Glyph::Toilet,
            Glyph::Phone, Glyph::Cup,       Glyph::Tent,  Glyph::Eye,    Glyph::Key,
            Glyph::Spa,   Glyph::School,    Glyph::Music, Glyph::Wifi,   Glyph::Locker,
            Glyph::Fuel,  Glyph::Shower,    Glyph::Drop,  Glyph::Camera};
        return kServices[i - 9];
    }
    if (i == 74) return Glyph::Cave;
    return Glyph::Trail;  // route marks 51 to 72 are drawn as blazes
}

// A route marker's blaze: 51 to 67 by colour and shape, 68 to 72 the route
// kinds.
void RouteBlaze(cairo_t* cr, int i, double x, double y, double half) {
    constexpr Rgb kColours[] = {kRed, kBlue, kDkGreen, kYellow, kBlack, kMaroon};
    const double pen = std::max(1.0, half * 0.12);
    // Colour and shape both come from the distance to 51: the colour changes with each image and
    // the shape after each round of six colours. Image 60 gives k = 9, so colour 3, yellow, and
    // shape 1, the disc.
    const int k = i - 51;
    const Rgb c = kColours[k % 6];
    // The white plate is a little narrower than tall, 1.7 to 2, and gives every colour of blaze
    // the same contrast.
    RoundRect(cr, x - half * 0.85, y - half, half * 1.7, 2 * half, half * 0.25);
    FillStroke(cr, kWhite, kBlack, pen);
    const double s = half * 0.55;
    switch ((k / 6) % 3) {
        case 0:
            cairo_rectangle(cr, x - s, y - s * 0.45, 2 * s, 0.9 * s);
            break;
        case 1:
            Circle(cr, x, y, s);
            break;
        default:
            Poly(cr, {{x - s, y + s * 0.8}, {x + s, y + s * 0.8}, {x, y - s}});
            break;
    }
    Fill(cr, c);
}

Glyph SearchGlyph(int i) {
    // A list by image number, like the one in PsgiiGlyph: 15 is the tide staff and 16 the current
    // arrow. The clamp keeps other numbers inside the 23 entries.
    constexpr Glyph kGlyphs[23] = {Glyph::Hut,       Glyph::Lift,   Glyph::FirstAid, Glyph::Bed,
                                   Glyph::ForkKnife, Glyph::Key,    Glyph::School,   Glyph::Bag,
                                   Glyph::Snowboard, Glyph::Ticket, Glyph::Fuel,     Glyph::Lift,
                                   Glyph::Mountain,  Glyph::Skier,  Glyph::Yacht,    Glyph::Tide,
                                   Glyph::Current,   Glyph::Bag,    Glyph::Wrench,   Glyph::Waves,
                                   Glyph::Plane,     Glyph::Cap,    Glyph::Car};
    return kGlyphs[std::clamp(i, 0, 22)];
}

Glyph ServiceGlyph(int i) {
    // The set drawn from this list has no table, so its number of images stands in LayoutOf as 36
    // and has to match the length here.
    constexpr Glyph kGlyphs[36] = {
        Glyph::Star,     Glyph::Dot,       Glyph::Bus,       Glyph::Hut,    Glyph::Car,
        Glyph::Trail,    Glyph::Info,      Glyph::Music,     Glyph::Cup,    Glyph::Warning,
        Glyph::FirstAid, Glyph::Bed,       Glyph::Info,      Glyph::Locker, Glyph::Phone,
        Glyph::Tree,     Glyph::Flag,      Glyph::Train,     Glyph::Key,    Glyph::ForkKnife,
        Glyph::School,   Glyph::Bag,       Glyph::Snowboard, Glyph::Skier,  Glyph::Lift,
        Glyph::Sled,     Glyph::Snowflake, Glyph::Sled,      Glyph::Spa,    Glyph::Mountain,
        Glyph::Pencil,   Glyph::Ticket,    Glyph::Toilet,    Glyph::Wifi,   Glyph::Eye,
        Glyph::Fuel};
    return kGlyphs[std::clamp(i, 0, 35)];
}

Glyph HlcGlyph(int i) {
    // The last three entries, 14 to 16, repeat the anchor, the bag and the yacht. DrawPicture
    // tells them from the earlier ones by a navy ground and a gold star.
    constexpr Glyph kGlyphs[17] = {
        Glyph::Anchor, Glyph::Warning, Glyph::Plane,  Glyph::Ramp, Glyph::Bridge, Glyph::Dam,
        Glyph::Ferry,  Glyph::Waves,   Glyph::Lock,   Glyph::Bag,  Glyph::Bag,    Glyph::Lifebuoy,
        Glyph::Yacht,  Glyph::Stack,   Glyph::Anchor, Glyph::Bag,  Glyph::Yacht};
    return kGlyphs[std::clamp(i, 0, 16)];
}

// The trail marks of set 63: piste and trail grades by colour and shape.
void TrailMark(cairo_t* cr, int i, double w, double h) {
    const double x = w / 2, y = h / 2;
    // Sizes come from the height, as these images can be wider than tall and the wider marks reach
    // up to 1.6 times this half size to the sides.
    const double half = h * 0.42;
    const double pen = std::max(1.0, h / 15);
    constexpr Rgb kGrades[4] = {kRed, kDkGreen, kBlue, kBlack};
    if (i <= 2) {  // one to three black diamonds
        const int n = i + 1;
        for (int k = 0; k < n; ++k) {
            // Centres the row of diamonds on the image: with three of them the offsets are -1.3, 0
            // and 1.3 times the half size. A diamond is 1.2 wide, so a gap of 0.1 remains between
            // neighbours.
            const double cx = x + (k - (n - 1) / 2.0) * half * 1.3;
            Poly(cr, {{cx, y - half}, {cx + half * 0.6, y}, {cx, y + half}, {cx - half * 0.6, y}});
        }
        // Edged in white, so black diamonds show on dark ground too.
        FillStroke(cr, kBlack, kWhite, pen);
        return;
    }
    if (i <= 6) {  // ski runs: a coloured disc with a skier
        Circle(cr, x, y, half);
        // The grades serve three groups of images, each with its own first number: 3 for the ski
        // runs, 11 for the trails with a tree, 15 for the junctions.
        FillStroke(cr, kGrades[i - 3], kBlack, pen);
        DrawGlyph(cr, Glyph::Skier, x, y, half * 0.7, kWhite);
        return;
    }
    if (i <= 8) {  // easy and intermediate: a green disc, a blue square
        if (i == 7)
            Circle(cr, x, y, half);
        else
            cairo_rectangle(cr, x - half * 0.75, y - half * 0.75, half * 1.5, half * 1.5);
        FillStroke(cr, i == 7 ? kDkGreen : kBlue, kBlack, pen);
        return;
    }
    if (i <= 10) {
        Badge(cr, x, y, half, kWhite, i == 9 ? Glyph::Snowflake : Glyph::Sled, kBlack, true);
        return;
    }
    if (i <= 14) {
        Badge(cr, x, y, half, kGrades[i - 11], Glyph::Tree, kWhite, true);
        return;
    }
    if (i <= 18) {  // junctions: a fork in the trail's colour, on a white halo
        // The fork is stroked twice, as lines have no outline of their own: white at 4.2 pens,
        // then the colour at 2.2, which leaves one pen of white on each side.
        for (int pass = 0; pass < 2; ++pass) {
            Line(cr, x - half * 1.5, y + half * 0.6, x, y);
            Line(cr, x, y, x + half * 1.5, y + half * 0.6);
            Line(cr, x, y, x, y - half);
            Stroke(cr, pass == 0 ? kWhite : kGrades[i - 15], pen * (pass == 0 ? 4.2 : 2.2));
        }
        return;
    }
    if (i <= 23) {
        constexpr Rgb kHikes[5] = {kYellow, kRed, kBlue, kBlack, kMaroon};
        cairo_rectangle(cr, x - half * 1.6, y - half * 0.55, half * 3.2, half * 1.1);
        FillStroke(cr, kWhite, kBlack, pen);
        // The colour is a bar of 0.4 inside a white plate 1.1 tall, both running the full width of
        // the mark.
        cairo_rectangle(cr, x - half * 1.6, y - half * 0.2, half * 3.2, half * 0.4);
        Fill(cr, kHikes[i - 19]);
        return;
    }
    constexpr Rgb kBikes[4] = {kDkGreen, kBlue, kRed, kBlack};
    // The last group, 24 to 27. The index is not clamped, so a longer set needs more entries in
    // this list.
    Badge(cr, x, y, half, kBikes[i - 24], Glyph::Bike, kWhite, true);
}

// A user-content pin: its tip on (x, y); the pin's dark and light colours
// are the ones the engine recolours per kind.
void Pin(cairo_t* cr, int index, double x, double y, double u) {
    const double pen = Pen(u);
    const double r = 4.0 * u;  // the head and its point fill the half above the tip
    // The head's centre lies 1.85 radii above the tip. With u = 1 that is 7.4 pixels, and the head
    // ends 11.4 pixels above the tip.
    const double cy = y - 1.85 * r;
    cairo_move_to(cr, x, y);
    // The arc runs over the top and leaves out the part facing the tip. Lines from the tip to both
    // ends of the arc form the point: the first is added by cairo_arc, the second by closing the
    // path.
    cairo_arc(cr, x, cy, r, kPi * 0.72, kPi * 2.28);
    cairo_close_path(cr);
    // The grey fill and teal line are placeholders by colour: the engine looks for these two when
    // it recolours pins, so no other part of a pin may use them with another meaning.
    FillStroke(cr, kGrey, kTeal, pen);
    constexpr Glyph kGlyphs[5] = {Glyph::Plus, Glyph::Pencil, Glyph::Cross, Glyph::Dot,
                                  Glyph::Star};
    DrawGlyph(cr, kGlyphs[std::clamp(index, 0, 4)], x, cy, r * 0.62, kWhite);
}

// ---------------------------------------------------------------------------
// One picture of one set.

// Where a centred pivot (width / 2, height / 2) puts the feature's point:
// the engine places a bitmap's rows upwards from its pen, so pivots count
// their y from the bottom row; the point is that pixel's centre.
double AnchorX(double w) { return std::floor(w / 2) + 0.5; }
// With a height of 21 the pivot row is 10 from the bottom, which is also 10 from the top, and the
// centre is 10.5. With 20 rows it is 10 from the bottom but 9 from the top, so the result is 9.5;
// h / 2 would be off by half a pixel or more.
double AnchorY(double h) { return h - 1 - std::floor(h / 2) + 0.5; }

// The one place that knows which family a set id belongs to and how large its unit is. Most cases
// divide the image size by the number of units their drawing was laid out in, so the same code
// serves the normal and the large sets.
void DrawPicture(const Canvas& c, int index) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    // Round joins keep the sharp corners of cones and flares from growing long spikes. Round caps
    // lengthen each open line by half its width at both ends, which the drawings allow for at the
    // image's edge.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (c.set) {
        case 50:
        case 78:
            // The unit comes from the room above the position: one pixel is kept free and the rest
            // divided by the 13 units of a buoy. An image 27 pixels tall has its position at 13.5,
            // so the unit is 12.5 / 13 = 0.96.
            Navaid(cr, index, AnchorX(w), AnchorY(h), (AnchorY(h) - 1) / 13,
                   TopmarkLift(index, c.set == 78));
            break;
        case 57:
            // The fixed unit of 0.68 lies just below the limit of 0.7, at which PositionCircle,
            // Buoy and Beacon change to their small form. Raising it past that limit would bring
            // the outlines back and hide the colours.
            Navaid(cr, NavaidOfSmall(index), AnchorX(w), AnchorY(h), 0.68,
                   TopmarkLift(NavaidOfSmall(index), false));
            break;
        case 54:
            // The light pivot (7, 26), counted from the bottom row up.
            Light(cr, index, 7.5, h - 26.5, w - 7.5, 26.5, 1.0);
            break;
        case 58:
            // The room to the right and below is counted from the position, so flares are as long
            // as the image allows. The same holds for set 80, which needs no translation of its
            // numbers.
            Light(cr, LightOfSmall(index), AnchorX(w), AnchorY(h), w - AnchorX(w), h - AnchorY(h),
                  0.75);
            break;
        case 80:
            Light(cr, index, AnchorX(w), AnchorY(h), w - AnchorX(w), h - AnchorY(h), 1.5);
            break;
        case 55:
        case 81:
            Wro(cr, index, w / 2, h / 2, h / 21);
            break;
        case 53:
            // The divisor is 19 here and not 21, so the symbol fills more of this set's smaller
            // image.
            Wro(cr, index, w / 2, h / 2, h / 19);
            break;
        case 52:
        case 79:
            // The shorter side decides, so that the symbol is not cut off in an image that is not
            // square.
            PointSymbol(cr, index, w / 2, h / 2, std::min(w, h) / 19);
            break;
        case 61:
        case 97:
            BigPointSymbol(cr, index, w / 2, h / 2, std::min(w, h) / 29);
            break;
        case 56:
        case 82:
            TrackRoute(cr, index, w / 2, h / 2, std::min(w, h) / 29);
            break;
        case 59:
        case 83:
            Panoramic(cr, index, w / 2, h / 2, w / 23);
            break;
        case 60:
        case 84:
            Badge(cr, w / 2, h / 2, w / 2 - 1, PsgiiGround(index), PsgiiGlyph(index), kWhite);
            break;
        case 98:
            // The detailed fuel pictogram: black is this table's transparency.
            RoundRect(cr, 2, 2, w - 4, h - 4, 5);
            // The ground is red with a navy outline because black cannot be used in this table;
            // that is also why this case does not go through Badge, whose outline is black.
            FillStroke(cr, kRed, kNavy, 1.5);
            DrawGlyph(cr, Glyph::Fuel, w / 2, h / 2, w * 0.36, kWhite);
            break;
        case 62:
        case 96:
            // The route marks take the whole image with their own white plate. The other numbers
            // are badges: navy for activities and services, green from 73 on.
            if (index >= 51 && index <= 72)
                RouteBlaze(cr, index, w / 2, h / 2, w / 2 - 1);
            else
                Badge(cr, w / 2, h / 2, w / 2 - 0.5, index >= 73 ? kDkGreen : kNavy,
                      OnsGlyph(index), kWhite);
            break;
        case 63:
            TrailMark(cr, index, w, h);
            break;
        case 64:
            Badge(cr, w / 2, h / 2, w / 2 - 0.5, kNavy, ServiceGlyph(index), kWhite);
            break;
        case 65:
        case 94: {
            // Port services: marina, tide and current stations, refuges,
            // resorts, parks and lakes.
            const double r = std::min(w, h) / 2 - 1;
            const double x = w / 2, y = h / 2;
            switch (index) {
                case 1:
                    Badge(cr, x, y, r, kBlue, Glyph::Yacht, kWhite, true);
                    break;
                case 9:
                    Badge(cr, x, y, r, kNavy, Glyph::Yacht, kYellow, true);
                    break;
                case 2:
                    Badge(cr, x, y, r, kWhite, Glyph::Tide, kBlue, true);
                    break;
                case 3:
                    Badge(cr, x, y, r, kWhite, Glyph::Current, kRed, true);
                    break;
                case 5:
                    Badge(cr, x, y, r, kMaroon, Glyph::Hut, kWhite, true);
                    break;
                case 6:
                    Badge(cr, x, y, r, kTeal, Glyph::Bed, kWhite, true);
                    break;
                case 7:
                    Badge(cr, x, y, r, kDkGreen, Glyph::Tree, kWhite, true);
                    break;
                case 8:
                    Badge(cr, x, y, r, kCyan, Glyph::Waves, kBlue, true);
                    break;
                case 4:
                    Badge(cr, x, y, r, kWhite, Glyph::Info, kBlue, true);
                    break;
                // Numbers without a case of their own, 0 among them, show the anchor on blue.
                default:
                    Badge(cr, x, y, r, kBlue, Glyph::Anchor, kWhite, true);
                    break;
            }
            break;
        }
        case 66:
        case 85:
            TideGauge(cr, index, w, c.night);
            break;
        case 69:
        case 88:
            CurrentArrow(cr, index, w, c.night, 0);
            break;
        case 76:
        case 95:
            Pin(cr, index, AnchorX(w), AnchorY(h), w / 25);
            break;
        case 77: {
            // Community markers: a round badge with its pictogram; starred
            // ones carry a gold star.
            const double r = w / 2 - 1.5;
            // Number 1, the warning sign, is red. The starred ones from 14 on are navy and the
            // rest teal.
            const Rgb ground = index == 1 ? kRed : index >= 14 ? kNavy : kTeal;
            Badge(cr, w / 2, h / 2, r, ground, HlcGlyph(index), kWhite, true);
            // The star is placed from the image's upper right corner: its centre is 7 pixels in
            // and its half size 6, so it lies over the badge's edge and inside the image.
            if (index >= 14) DrawGlyph(cr, Glyph::Star, w - 7, 7, 6, kYellow);
            break;
        }
        case 75:
            Badge(cr, w / 2, h / 2, w / 2 - 1, index >= 14 ? kBlue : kNavy, SearchGlyph(index),
                  kWhite, true);
            break;
        // An unknown set draws nothing, and its pictures come out fully transparent.
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Rendering and output.

struct Layout {
    // The name of the pixel array in the generated source, which WriteTables prints and WriteSheet
    // uses in its file names. The macro below takes it from the table list itself, so the two
    // cannot drift apart.
    const char* table;
    int set, count, width, height, bytesPerRow;
};

// PLTK_ARTWORK_TABLES calls the macro it is given once for each table. This one turns an entry
// into a Layout initialiser, with the table's name as a string. Adding a table to that list is
// enough for it to be generated here.
#define PLTK_ARTWORK_LAYOUT(table, set, count, width, height, row) \
    {#table, set, count, width, height, row},
constexpr Layout kLayouts[] = {PLTK_ARTWORK_TABLES(PLTK_ARTWORK_LAYOUT)};
#undef PLTK_ARTWORK_LAYOUT

struct Picture {
    // Rows follow each other from the top without padding, so pixel (x, y) is entry y * width + x.
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // premultiplied, as Cairo keeps it
};

// Draws one picture at `ratio`, antialiased or with hard edges. The tide
// and current sets draw their night half darker; `flood` chooses the
// feathered (1) or barred (2) current arrow of the named files.
Picture Render(int set, int index, int w, int h, int ratio, bool antialias, int flood = 0) {
    Picture p;
    p.width = w * ratio;
    p.height = h * ratio;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
    // With this scale the drawing code keeps to 1x units, and an @2x picture is drawn anew with
    // twice the detail and not enlarged.
    cairo_scale(cr, ratio, ratio);
    // The tide sets hold 8 images for each display mode and the current sets 14. These limits have
    // to agree with the remainders taken in TideGauge and CurrentArrow.
    const bool night = (set == 66 || set == 85)   ? index >= 8
                       : (set == 69 || set == 88) ? index >= 14
                                                  : false;
    const Canvas canvas{cr, double(w), double(h), set, night};
    // The named current files bypass DrawPicture, because a Canvas has no place for the kind of
    // stream. For other sets the argument is ignored.
    if (flood != 0 && (set == 69 || set == 88))
        CurrentArrow(cr, index, w, night, flood);
    else
        DrawPicture(canvas, index);
    // Cairo may still hold back drawing; it has to be flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    p.argb.resize(std::size_t(p.width) * std::size_t(p.height));
    // Copied row by row because a surface's rows can be longer than width * 4 bytes. The copy is
    // needed at all because the pixels belong to the surface, which is destroyed below.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.argb[std::size_t(y) * std::size_t(p.width)],
                    data + std::ptrdiff_t(y) * stride, std::size_t(p.width) * 4);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return p;
}

// The un-premultiplied colour of a pixel with at least half coverage, or
// nothing (0).
uint32_t Opaque(uint32_t px) {
    const uint32_t a = px >> 24;
    // Besides cutting the edge at half coverage, this keeps a zero alpha from the divisions below.
    // A kept pixel has 0xFF in its high byte, so even black differs from the 0 that means
    // transparent.
    if (a < 128) return 0;
    auto channel = [&](int shift) {
        // Cairo stores each channel multiplied by the alpha, which this undoes with rounding: a
        // value of 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The limit of 255 catches
        // values that rounding would carry above it.
        const uint32_t v = (px >> shift) & 0xFF;
        return std::min<uint32_t>(255, (v * 255 + a / 2) / a);
    };
    return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

uint8_t NearestIndex(uint32_t argb, const uint32_t* palette, uint8_t key) {
    // Plain search over the 16 palette entries by squared distance in red, green and blue. As only
    // one entry can be skipped, an entry is always found, and among equal distances the lowest
    // index wins.
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < 16; ++i) {
        // The transparent entry is skipped even if its colour is the closest; a drawn pixel that
        // took it would become a hole in the symbol.
        if (i == key) continue;
        const long dr = long((argb >> 16) & 0xFF) - long((palette[i] >> 16) & 0xFF);
        const long dg = long((argb >> 8) & 0xFF) - long((palette[i] >> 8) & 0xFF);
        const long db = long(argb & 0xFF) - long(palette[i] & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return uint8_t(best);
}

// The set a table's pictures are drawn for: tables shared by several set
// ids take their first one.
std::vector<uint8_t> PackTable(const Layout& l) {
    // The buffer starts at 0 because the pixels are merged into it with OR, two to a byte. Bytes
    // that pad a row beyond its width stay 0.
    std::vector<uint8_t> out(
        std::size_t(l.count) * std::size_t(l.bytesPerRow) * std::size_t(l.height), 0);
    const uint32_t* palette = Orvane::PltkArtwork::TableColours(l.set);
    const uint8_t key = Orvane::PltkArtwork::TransparentIndex(l.set);
    for (int i = 0; i < l.count; ++i) {
        // Always at 1x and with hard edges: antialiased edges would hold mixed colours, which the
        // palette lookup would turn into stray entries.
        const Picture p = Render(l.set, i, l.width, l.height, 1, false);
        uint8_t* image =
            out.data() + std::size_t(i) * std::size_t(l.bytesPerRow) * std::size_t(l.height);
        for (int y = 0; y < l.height; ++y) {
            for (int x = 0; x < l.width; ++x) {
                const uint32_t c =
                    Opaque(p.argb[std::size_t(y) * std::size_t(l.width) + std::size_t(x)]);
                // Pixels that were not drawn take the set's transparent index, which need not be
                // 0, so it has to be written like any other value.
                const uint8_t v = c == 0 ? key : NearestIndex(c, palette, key);
                // The raster prints a bitmap's first row lowest: rows go bottom up.
                const std::size_t row = std::size_t(l.height - 1 - y);
                // Two pixels share a byte, the left one in the high half: x = 4 goes to the high
                // half of byte 2 and x = 5 to its low half. A row of 15 pixels therefore needs 8
                // bytes, and bytesPerRow must not be less than half the width, rounded up.
                uint8_t& byte = image[row * std::size_t(l.bytesPerRow) + std::size_t(x) / 2];
                byte = uint8_t(byte | (x % 2 == 0 ? v << 4 : v));
            }
        }
    }
    return out;
}

bool ReplaceFile(const std::string& path, const std::string& temp) {
    // A rename puts the finished file in place in one step, so a reader sees the old content or
    // the new. The temporary file has to be in the same folder for that, which is why callers
    // append a suffix to the path. On failure the old file stays.
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

bool WriteTables(const std::string& path) {
    // Written beside the target and moved into place at the end, so that a run that breaks off
    // does not leave the engine's source half written.
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "w");
    if (f == nullptr) return false;
    std::fprintf(f,
                 "// Generated by tools/pltk_artwork from its drawing code: the built-in\n"
                 "// symbol bitmaps, 4 bits a pixel, the first pixel of a byte in its high bits,\n"
                 "// the bottom row first.\n\n"
                 "#include \"engine/portrayal/pltk_artwork_tables.h\"\n\n"
                 "namespace Orvane::PltkArtwork::Pixels {\n");
    for (const Layout& l : kLayouts) {
        const std::vector<uint8_t> bytes = PackTable(l);
        // The array's size is written out from the packed bytes, so it follows from count, height
        // and bytesPerRow of the layout. The values are printed 32 to a line.
        std::fprintf(f, "\nconst uint8_t %s[%zu] = {", l.table, bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            std::fprintf(f, "%s%u,", i % 32 == 0 ? "\n" : "", unsigned(bytes[i]));
        std::fprintf(f, "\n};\n");
    }
    std::fprintf(f, "\n}  // namespace Orvane::PltkArtwork::Pixels\n");
    // Closing writes out what is still buffered and can fail, for example on a full disk, so the
    // target is replaced only after it has succeeded.
    const bool ok = std::fclose(f) == 0;
    return ok && ReplaceFile(path, temp);
}

// Cuts the antialiased picture to fully opaque or fully transparent pixels on its way into a new
// surface. With those two alpha values the plain colour equals the premultiplied one Cairo
// expects, so Opaque's result can be stored as it is.
bool WritePng(const std::string& path, const Picture& p) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < p.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < p.width; ++x)
            row[x] = Opaque(p.argb[std::size_t(y) * std::size_t(p.width) + std::size_t(x)]);
    }
    // Cairo has to be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(surface);
    const std::string temp = path + ".tmp";
    const bool ok = cairo_surface_write_to_png(surface, temp.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // The temporary file replaces the target only if it was written completely.
    return ok && ReplaceFile(path, temp);
}

// The layout of a named set; the outdoor-service set has no table and
// takes the outdoor-point size.
bool LayoutOf(int set, Layout& out) {
    const Layout* first = nullptr;
    for (const Layout& l : kLayouts) {
        // Several set ids share a table; the tide and current ids map onto
        // the first id of theirs.
        const bool tide =
            (set >= 66 && set <= 68 && l.set == 66) || (set >= 85 && set <= 87 && l.set == 85);
        const bool current =
            (set >= 69 && set <= 74 && l.set == 69) || (set >= 88 && set <= 93 && l.set == 88);
        // Set 72 has no entry of its own and takes the layout of 69, set 87 that of 85. The caller
        // gets the entry's id in out.set, and that is the id to draw with.
        if (l.set == set || tide || current) first = &l;
    }
    if (first != nullptr) {
        out = *first;
        return true;
    }
    if (set == 64) {
        // 36 images of 15 by 15 pixels, with 8 bytes a row for 15 pixels at 4 bits. The table name
        // is empty, as nothing is packed for this set; only the named icons use this layout.
        out = {"", 64, 36, 15, 15, 8};
        return true;
    }
    return false;
}

int CurrentStream(int set) {
    // Takes the id of the file set and not that of the layout, since LayoutOf folds the three
    // groups of ids into one. 69 to 71 and 88 to 90 give 1, the feathered arrow; 72 to 74 and 91
    // to 93 give 2, the barred one.
    if ((set >= 69 && set <= 71) || (set >= 88 && set <= 90)) return 1;
    if ((set >= 72 && set <= 74) || (set >= 91 && set <= 93)) return 2;
    return 0;
}

bool WriteIcons(const std::string& folderArg) {
    const std::string folder = folderArg + "/";
    // Names seen so far, over all the sets. A name shared by several sets is drawn once, for the
    // set that comes first in the list, and later ones do not overwrite it.
    std::set<std::string> written;
    for (const auto& files : Orvane::PltkArtwork::Names::kFileSets) {
        Layout l{};
        // A set without a layout ends the run with an error and not just a skipped set. Icons
        // written before it stay in the folder.
        if (!LayoutOf(files.id, l)) {
            std::fprintf(stderr, "pltk_artwork: set %d has no layout\n", files.id);
            return false;
        }
        for (int i = 0; i < files.count; ++i) {
            const std::string name = files.names[i];
            // Names are the tables' own: plain file names, never paths.
            if (name.empty() || name.find('/') != std::string::npos || !written.insert(name).second)
                continue;
            const int drawSet = l.set;
            const std::size_t dot = name.rfind('.');
            const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
            const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
            for (int ratio = 1; ratio <= 2; ++ratio) {
                // Drawn with the layout's set id, while the stream comes from the file set's own
                // id, which is the only place where flood and ebb still differ.
                const Picture p =
                    Render(drawSet, i, l.width, l.height, ratio, true, CurrentStream(files.id));
                const std::string path = folder + (ratio == 1 ? name : stem + "@2x" + ext);
                if (!WritePng(path, p)) {
                    std::fprintf(stderr, "pltk_artwork: cannot write %s\n", path.c_str());
                    return false;
                }
            }
        }
    }
    // Counts names, each of which stands for two files.
    std::printf("pltk_artwork: %zu icons at two pixel ratios in %s\n", written.size(),
                folder.c_str());
    return true;
}

// A contact sheet of one table: its images at 1x as the table holds them
// (enlarged 3 times so the pixels can be told apart), then drawn at 2x.
bool WriteSheet(const Layout& l, const std::string& path) {
    constexpr int kZoom = 3;
    constexpr int kPad = 4;
    constexpr int kPerRow = 12;
    // Cell sizes, padding included, for the two halves of the sheet: 1x images enlarged three
    // times in the upper one, 2x images at their own size in the lower one.
    const int cw = l.width * kZoom + kPad;
    const int ch = l.height * kZoom + kPad;
    const int cw2 = l.width * 2 + kPad;
    const int ch2 = l.height * 2 + kPad;
    // Rounded up, so that a last row that is not full still gets its space: 14 images need (14 +
    // 11) / 12 = 2 rows.
    const int rows = (l.count + kPerRow - 1) / kPerRow;
    const int width = kPad + kPerRow * std::max(cw, cw2);
    // The upper half, a gap of four paddings and the lower half. The start of the second pass
    // below uses the same sum and has to change with it.
    const int height = kPad + rows * ch + kPad * 4 + rows * ch2;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.78, 0.88, 0.96);  // a water tint, so white symbols show
    cairo_paint(cr);
    for (int pass = 0; pass < 2; ++pass) {
        const int z = pass == 0 ? kZoom : 1;
        const int top = pass == 0 ? kPad : kPad + rows * ch + kPad * 4;
        for (int i = 0; i < l.count; ++i) {
            // Both halves use the wider cell, so an image stands in the same column in both and
            // the two versions can be compared.
            const int x0 = kPad + (i % kPerRow) * std::max(cw, cw2);
            const int y0 = top + (i / kPerRow) * (pass == 0 ? ch : ch2);
            const Picture p = Render(l.set, i, l.width, l.height, pass == 0 ? 1 : 2, pass == 1);
            // The frame is moved half a pixel outwards so that its line of width 1 fills whole
            // pixels around the image and covers none of the image's own.
            cairo_rectangle(cr, x0 - 0.5, y0 - 0.5, p.width * z + 1, p.height * z + 1);
            cairo_set_source_rgb(cr, 0.6, 0.7, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            for (int py = 0; py < p.height; ++py) {
                for (int px = 0; px < p.width; ++px) {
                    const uint32_t v =
                        Opaque(p.argb[std::size_t(py) * std::size_t(p.width) + std::size_t(px)]);
                    // Transparent pixels are left out, so the sheet's tint shows through them as a
                    // chart would.
                    if (v == 0) continue;
                    cairo_set_source_rgb(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
                                         (v & 0xFF) / 255.0);
                    // Each pixel becomes a square of z by z. The corners are whole numbers, so the
                    // squares meet without seams.
                    cairo_rectangle(cr, x0 + px * z, y0 + py * z, z, z);
                    cairo_fill(cr);
                }
            }
        }
    }
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return ok;
}

bool WriteSheets(const std::string& folder) {
    // The file name starts with the set id, which keeps the sheets of different tables apart. The
    // first sheet that cannot be written ends the run.
    for (const Layout& l : kLayouts)
        if (!WriteSheet(l, folder + "/" + std::to_string(l.set) + "_" + l.table + ".png"))
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong number of arguments returns 2, a failed run or an unknown mode 1, and success 0, so
    // a build script can tell a wrong call from a failed one.
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: %s --tables <file.cpp> | --icons <folder> | --sheets <folder>\n",
                     argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    bool ok = false;
    if (mode == "--tables")
        ok = WriteTables(argv[2]);
    else if (mode == "--icons")
        ok = WriteIcons(argv[2]);
    else if (mode == "--sheets")
        ok = WriteSheets(argv[2]);
    else
        std::fprintf(stderr, "pltk_artwork: unknown mode %s\n", mode.c_str());
    // WriteTables reports a failure only through its result, so the message is printed here.
    // WriteIcons prints its own, with the name of the file or set concerned.
    if (!ok && mode == "--tables") std::fprintf(stderr, "pltk_artwork: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
}
