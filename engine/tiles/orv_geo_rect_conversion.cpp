#include "engine/tiles/orv_geo_rect_conversion.h"

#include <cmath>

namespace uv {

namespace {

constexpr double kWorldWidth = 40076600.0;

// The number of world widths that brings x into (low, low + one width].
int WidthsInto(double x, double low) {
    int k = 0;
    while (x + k * kWorldWidth <= low) ++k;
    while (x + k * kWorldWidth > low + kWorldWidth) --k;
    return k;
}

// The same for far-off or non-finite centres, without stepping one width at
// a time: a value no rectangle of the map can hold answers 0.
int WidthsIntoBounded(double x, double low) {
    if (!std::isfinite(x) || std::fabs(x) > 1e15) return 0;
    const double start = std::floor((low - x) / kWorldWidth);
    const int k = static_cast<int>(start);
    return k + WidthsInto(x + k * kWorldWidth, low);
}

void Shift(nml::TmplRect<double>* rect, int k) {
    rect->left += k * kWorldWidth;
    rect->right += k * kWorldWidth;
}

double Centre(const nml::TmplRect<double>& rect) { return (rect.left + rect.right) / 2.0; }

}  // namespace

int OrvGeoRectConversion::ExtendedRectToGeoMapRect(nml::TmplRect<double>* rect) {
    const nml::TmplRect<double>& w = kOrvaneWorldRect;
    const double yLo = std::fmin(rect->top, rect->bottom), yHi = std::fmax(rect->top, rect->bottom);
    if (rect->right > w.left && rect->left < w.right && yHi > w.top && yLo < w.bottom) return 0;
    const int k = WidthsIntoBounded(Centre(*rect), w.left);
    Shift(rect, k);
    return k;
}

int OrvGeoRectConversion::ExtendedRectToOrvaneMapRect(nml::TmplRect<double>* rect) {
    const nml::TmplRect<double>& m = kOrvaneMapsRect;
    const double yLo = std::fmin(rect->top, rect->bottom), yHi = std::fmax(rect->top, rect->bottom);
    if (rect->left >= m.left && rect->right <= m.right && yLo >= m.top && yHi <= m.bottom)
        return WidthsIntoBounded(Centre(*rect), kOrvaneWorldRect.left);
    const int k = WidthsIntoBounded(Centre(*rect), kOrvaneCentralMapsRect.left);
    Shift(rect, k);
    return k;
}

}  // namespace uv
