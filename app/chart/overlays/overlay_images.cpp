/*
 * Paints the overlay pictures in code, chosen by resource name. OverlayImage asks one shared
 * StandInImages object, which is given Make as its maker; Make matches the name and paints through
 * Draw, with Pin and Badge holding the shapes that several names share. Shapes are painted back to
 * front, so the order of the fills matters.
 */
#include "app/chart/overlays/overlay_images.h"

#include <functional>
#include <string>

#include "app/chart/chart_images.h"
#include "app/ui/stand_in_images.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"

namespace brisel {
namespace {

using host::Color;
using host::GraphicsContext;
using host::Path;
using host::Rect;

// The painter runs before Draw returns, so the callers' lambdas may capture their arguments by
// reference. An invalid context gives a null image and the painter is not run.
host::ImageRef Draw(double w, double h, const std::function<void(GraphicsContext&)>& paint) {
    GraphicsContext context({w, h}, 2.0);
    if (!context.isValid()) return nullptr;
    paint(context);
    return context.makeImage();
}

// A pin standing on its bottom centre: a disc over a point.
host::ImageRef Pin(const Color& fill) {
    return Draw(24, 34, [&](GraphicsContext& c) {
        Path p;
        // The tip is at y 33, and the flat top edge at y 16 lies inside the disc, which reaches
        // down to y 23 and hides it.
        p.moveTo({12, 33});
        p.lineTo({3.5, 16});
        p.lineTo({20.5, 16});
        p.closeSubpath();
        c.setFillColor(fill);
        c.fillPath(p);
        c.fillEllipse(Rect(1, 1, 22, 22));
        c.setFillColor(Color::whiteColor());
        c.fillEllipse(Rect(7, 7, 10, 10));
    });
}

// A round badge centred on its point.
host::ImageRef Badge(const Color& fill) {
    return Draw(26, 26, [&](GraphicsContext& c) {
        c.setFillColor(Color::whiteColor());
        // The coloured disc is inset by 2.5 on each side, which leaves a white rim; the bar is
        // centred on (13, 13).
        c.fillEllipse(Rect(0, 0, 26, 26));
        c.setFillColor(fill);
        c.fillEllipse(Rect(2.5, 2.5, 21, 21));
        c.setFillColor(Color::whiteColor());
        c.fillRect(Rect(11, 7, 4, 12));
    });
}

host::ImageRef Make(const std::string& name) {
    if (name == "highlighted") {
        return Draw(72, 72, [](GraphicsContext& c) {
            c.setFillColor(Color::rgba(0, 0, 0, 0.18));
            // The shadow goes first, 1 to the right and 3 below the white disc, so only its lower
            // rim shows.
            c.fillEllipse(Rect(9, 11, 54, 54));
            c.setFillColor(Color::whiteColor());
            c.fillEllipse(Rect(8, 8, 54, 54));
            c.setStrokeColor(Color::rgba(0.1, 0.45, 0.85));
            c.setLineWidth(3);
            // A stroke of 3 reaches 1.5 outwards from its outline, so insetting by 1.5 makes the
            // ring end exactly at the disc's edge: 9.5 - 1.5 = 8.
            c.strokeEllipse(Rect(9.5, 9.5, 51, 51));
        });
    }
    if (name == "camera_black.png") {
        return Draw(24, 18, [](GraphicsContext& c) {
            c.setFillColor(Color::rgba(0.1, 0.1, 0.1));
            c.fillRect(Rect(1, 4, 22, 13));
            c.fillRect(Rect(8, 1, 8, 4));
            c.setFillColor(Color::whiteColor());
            c.fillEllipse(Rect(7.5, 6.5, 9, 9));
        });
    }
    if (name == "map_marker_pin") return Pin(Color::rgba(0.85, 0.2, 0.2));
    if (name == "map_marker_flag") return Pin(Color::rgba(0.95, 0.55, 0.1));
    if (name == "map_marker_shared") return Pin(Color::rgba(0.3, 0.6, 0.3));
    if (name == "map_marker_anchor") return Badge(Color::rgba(0.15, 0.35, 0.7));
    if (name == "map_marker_fish") return Badge(Color::rgba(0.1, 0.6, 0.6));
    if (name == "map_marker_danger") return Badge(Color::rgba(0.85, 0.15, 0.15));
    if (name == "map_marker_fuel") return Badge(Color::rgba(0.4, 0.4, 0.45));
    if (name == "map_marker_diving") return Badge(Color::rgba(0.9, 0.3, 0.5));
    if (name == "map_photo" || name == "map_video") {
        return Draw(26, 22, [&](GraphicsContext& c) {
            c.setFillColor(Color::whiteColor());
            c.fillRect(Rect(0, 0, 26, 22));
            c.setFillColor(name == "map_photo" ? Color::rgba(0.2, 0.5, 0.8)
                                               : Color::rgba(0.5, 0.25, 0.7));
            c.fillRect(Rect(2, 2, 22, 18));
        });
    }
    // A name with no drawing above is passed on to the chart's own pictures.
    return ChartImage(name);
}

}  // namespace

host::ImageRef OverlayImage(std::string_view name) {
    static StandInImages images(Make);
    return images.get(name);
}

}  // namespace brisel
