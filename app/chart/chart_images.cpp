/*
 * Draws the chart screen's pictures in code, chosen by resource name. ChartImage looks a name up
 * in one StandInImages object built around Make. Make paints the round button backgrounds, the
 * boat, the cross-hair, the player's parts and the info badge itself, and hands any other name to
 * Sign for a 46 by 46 square. All painting runs inside Draw, which owns the context and turns it
 * into an image. The matching is exact, including whether a name carries ".png", so a renamed
 * resource has to be changed here too.
 */
#include "app/chart/chart_images.h"
#include "app/ui/stand_in_images.h"

#include <string>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"

namespace brisel {
namespace {

using host::Color;
using host::GraphicsContext;
using host::Path;
using host::Point;
using host::Rect;

constexpr double kButtonSide = 46;

// Runs `paint` at once, before the context is read, so the callbacks may capture locals by
// reference. Coordinates are in a w by h space whatever the scale of 2. A context that can't be
// made gives a null image, which callers must expect.
host::ImageRef Draw(double w, double h, const std::function<void(GraphicsContext&)>& paint) {
    GraphicsContext context({w, h}, 2.0);
    if (!context.isValid()) return nullptr;
    paint(context);
    return context.makeImage();
}

void Disc(GraphicsContext& c, Color fill, Color ring) {
    // The 1.5 inset keeps the ring inside the picture: the line is centred on the ellipse's edge,
    // so its outer side lies 0.75 from the border instead of being cut off.
    const Rect r(1.5, 1.5, kButtonSide - 3, kButtonSide - 3);
    c.setFillColor(fill);
    c.fillEllipse(r);
    c.setStrokeColor(ring);
    c.setLineWidth(1.5);
    c.strokeEllipse(r);
}

// Paints only the sign, with no background, so it can lie over a separately drawn disc. An
// unlisted name matches no branch and leaves the square clear; it is not an error.
void Sign(GraphicsContext& c, const std::string& name) {
    const double m = kButtonSide / 2;
    c.setStrokeColor(Color::rgba(0.15, 0.2, 0.25));
    c.setFillColor(Color::rgba(0.15, 0.2, 0.25));
    c.setLineWidth(3);
    Path p;
    // Both signs share the horizontal bar, from 14 to 32 with m = 23; only the plus adds the
    // vertical one. Both bars are in one path, so a single stroke paints them.
    if (name == "icon_plus.png" || name == "icon_minus") {
        p.moveTo({m - 9, m});
        p.lineTo({m + 9, m});
        if (name == "icon_plus.png") {
            p.moveTo({m, m - 9});
            p.lineTo({m, m + 9});
        }
        c.strokePath(p);
    } else if (name == "icon_current_location.png" || name == "icon_course_up.png" ||
               name == "icon_compass.png") {
        p.moveTo({m, m - 11});
        p.lineTo({m + 8, m + 9});
        // This point lies above the two lower corners and makes the notch in the arrow's tail.
        p.lineTo({m, m + 4});
        p.lineTo({m - 8, m + 9});
        p.closeSubpath();
        c.fillPath(p);
    } else if (name == "icon_search") {
        c.strokeEllipse(Rect(m - 9, m - 9, 14, 14));
        p.moveTo({m + 3, m + 3});
        p.lineTo({m + 10, m + 10});
        c.strokePath(p);
    } else if (name == "icon_distance.png") {
        p.moveTo({m - 10, m + 8});
        p.lineTo({m + 10, m - 8});
        c.strokePath(p);
        c.fillEllipse(Rect(m - 13, m + 5, 6, 6));
        c.fillEllipse(Rect(m + 7, m - 11, 6, 6));
    } else if (name == "m_markers" || name == "m_options" || name == "icon_camera") {
        c.fillEllipse(Rect(m - 6, m - 6, 12, 12));
    } else if (name == "icon_alert") {
        p.moveTo({m, m - 10});
        p.lineTo({m, m + 3});
        c.strokePath(p);
        c.fillEllipse(Rect(m - 2, m + 6, 4, 4));
    }
}

// Tests the names from top to bottom and returns at the first match. A new picture needs its test
// ahead of the final return, which accepts every name.
host::ImageRef Make(const std::string& name) {
    if (name == "button_round_enabled" || name == "button_round_selected" ||
        name == "button_round_alert") {
        const Color fill = name == "button_round_enabled"    ? Color::rgba(1, 1, 1, 0.92)
                           : name == "button_round_selected" ? Color::rgba(0.55, 0.8, 1, 0.95)
                                                             : Color::rgba(1, 0.75, 0.2, 0.95);
        return Draw(kButtonSide, kButtonSide,
                    [&](GraphicsContext& c) { Disc(c, fill, Color::rgba(0.3, 0.31, 0.33, 0.8)); });
    }
    if (name == "gps.png") {
        // The own boat: a dark arrow pointing north with a white rim.
        return Draw(30, 30, [](GraphicsContext& c) {
            Path p;
            p.moveTo({15, 2});
            p.lineTo({25, 27});
            p.lineTo({15, 21});
            p.lineTo({5, 27});
            p.closeSubpath();
            c.setFillColor(Color::rgba(0.05, 0.15, 0.45));
            c.fillPath(p);
            // The rim is stroked after the fill so that it stays visible; half of its width of 2
            // covers the edge of the dark shape.
            c.setStrokeColor(Color::whiteColor());
            c.setLineWidth(2);
            c.strokePath(p);
        });
    }
    if (name == "00711_compass_heading.png") {
        return Draw(60, 60, [](GraphicsContext& c) {
            Path p;
            // The cone's tip is the exact centre of the 60 by 60 picture, so turning the picture
            // about its centre leaves the tip in place.
            p.moveTo({30, 30});
            p.lineTo({12, 0});
            p.lineTo({48, 0});
            p.closeSubpath();
            c.setFillColor(Color::rgba(0.2, 0.5, 1, 0.35));
            c.fillPath(p);
        });
    }
    if (name == "cross_hair_light" || name == "cross_hair_dark") {
        const Color ink =
            name == "cross_hair_light" ? Color::rgba(0.1, 0.1, 0.12) : Color::rgba(0.95, 0.6, 0.1);
        return Draw(44, 44, [ink](GraphicsContext& c) {
            c.setStrokeColor(ink);
            c.setLineWidth(2);
            c.strokeEllipse(Rect(10, 10, 24, 24));
            Path p;
            // Four separate arms leave the middle open: the vertical ones run from 2 to 16 and
            // from 28 to 42, crossing the ring at 10 and 34 and keeping 12 free around the centre
            // at 22.
            p.moveTo({22, 2});
            p.lineTo({22, 16});
            p.moveTo({22, 28});
            p.lineTo({22, 42});
            p.moveTo({2, 22});
            p.lineTo({16, 22});
            p.moveTo({28, 22});
            p.lineTo({42, 22});
            c.strokePath(p);
        });
    }
    // The wind player's play and pause signs and its slider thumb.
    if (name == "play_icon" || name == "pause_icon") {
        const bool play = name == "play_icon";
        return Draw(kButtonSide, kButtonSide, [play](GraphicsContext& c) {
            const double m = kButtonSide / 2;
            c.setFillColor(Color::rgba(0.15, 0.2, 0.25));
            if (play) {
                Path p;
                p.moveTo({m - 6, m - 9});
                p.lineTo({m + 9, m});
                p.lineTo({m - 6, m + 9});
                p.closeSubpath();
                c.fillPath(p);
            } else {
                c.fillRect(Rect(m - 8, m - 9, 5, 18));
                c.fillRect(Rect(m + 3, m - 9, 5, 18));
            }
        });
    }
    if (name == "00067-playhead_thumb.png" || name == "00070-playhead_hide.png") {
        // The two thumbs differ only in opacity, which applies to fill and rim alike.
        const double alpha = name == "00067-playhead_thumb.png" ? 1.0 : 0.45;
        return Draw(23, 23, [alpha](GraphicsContext& c) {
            c.setFillColor(Color::rgba(1, 1, 1, alpha));
            c.fillEllipse(Rect(1.5, 1.5, 20, 20));
            c.setStrokeColor(Color::rgba(0.2, 0.45, 0.8, alpha));
            c.setLineWidth(2);
            c.strokeEllipse(Rect(1.5, 1.5, 20, 20));
        });
    }
    if (name == "objectInfoIndicator.png") {
        return Draw(22, 22, [](GraphicsContext& c) {
            c.setFillColor(Color::whiteColor());
            c.fillEllipse(Rect(0, 0, 22, 22));
            c.setFillColor(Color::rgba(0.3, 0.31, 0.33));
            c.fillRect(Rect(10, 9, 2.5, 8));
            c.fillEllipse(Rect(9.5, 4.5, 3.5, 3.5));
        });
    }
    // A button sign: the sign alone on a clear square.
    return Draw(kButtonSide, kButtonSide, [&](GraphicsContext& c) { Sign(c, name); });
}

}  // namespace

host::ImageRef ChartImage(std::string_view name) {
    // A function-local static is built on the first call and kept for the rest of the process, so
    // later calls share the same object.
    static StandInImages images(Make);
    return images.get(name);
}

}  // namespace brisel
