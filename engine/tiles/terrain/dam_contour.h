#pragma once
// Depth contours in two stages, and the height palette.
//
// The terrain mesh of a rectangle is rasterised into a band raster: 16-bit
// cells holding the depth band (height / interval, rounded down) of each
// cell, 0x8080 where no triangle reached. A contour pixel is then set where a
// cell's band is lower than a neighbour's; each coarser interval requantises
// the raster and draws again in its own colour, so that major contours land
// over minor ones. The raster is one cell wider and higher than the output,
// so that every output pixel has a right and a lower neighbour.
//
// Triangles are three vertices of three int32 each: x, y in raster cells and
// z in eighths; the first vertex is the right-angle one.

#include <cstdint>

#include "engine/tiles/terrain/dam_records.h"

// The raster's no-data value, as a signed band number.
inline constexpr int16_t kDamNoBand = static_cast<int16_t>(0x8080);

// A white 3-byte image of width x height (non-zero powers of two): 0, -4 for
// another size, -1 when it cannot be allocated.
int32_t InitDamTexture(DamTexture* image, int32_t width, int32_t height);
void ReleaseDamTexture(DamTexture* image);

// Band factor of an interval: height z (eighths) lies in band (z x F) >> 17.
// 0 for an interval that gives no usable factor (not positive, or so small
// that the factor leaves 32 bits).
int32_t DamTexture_BandFactor(float interval);

// Rasterises every triangle of the list (vertexCount / 3 triangles) into the
// raster's 2-byte cells. The two forms differ in how a diagonal triangle's
// hypotenuse midpoint is rounded (a shift, or a division toward zero); both
// leave out cells outside the raster.
void DamTexture_DrawContourBands(DamTexture* raster, const int32_t* vertices, int32_t vertexCount,
                                 float interval);
void DamTexture_DrawContourBandsRect(DamTexture* raster, const int32_t* vertices,
                                     int32_t vertexCount, float interval);
// One right triangle with legs along the axes and a power-of-two leg length:
// every cell of it receives the band of its interpolated height. The plain
// form writes with no clipping (cells and row stride in cells; the caller
// keeps the triangle inside); the Inside form writes only cells inside the
// raster.
void DamTexture_RasterizeTriangle(int16_t* cells, int32_t stride, const int32_t a[3],
                                  const int32_t b[3], const int32_t c[3], int32_t factor);
void DamTexture_RasterizeTriangleInside(DamTexture* raster, const int32_t a[3], const int32_t b[3],
                                        const int32_t c[3], int32_t factor);

// Rescales every cell and the sentinel from one interval to one `ratio`
// times larger: a shift for a power-of-two ratio, else a rounded product.
void DamTexture_Requantize(DamTexture* raster, int16_t* sentinel, float ratio);

// Sets to `colour` every output pixel whose cell is not the sentinel and is
// lower than a neighbour's (2 or 4 bytes a pixel; the raster at least one
// cell wider and higher than the output, else nothing is drawn). Thick lines
// (4-byte output) mark a 2 x 2 block ending at each pixel.
void DamTexture_DrawBandBounds(const DamTexture* raster, DamTexture* out, int16_t sentinel,
                               uint32_t colour, int32_t bytesPerPixel, int32_t thick);
// All levels: intervals rising, colours packed at the output's pixel size.
// The raster was built with intervals[0]; it is requantised in place.
void DamTexture_DrawContourLines(DamTexture* raster, DamTexture* out, int32_t levels,
                                 const float* intervals, const void* colours, int32_t thick);
// Flipped 16-bit forms: output row = height - 1 - raster row; a pixel is
// marked where its cell differs from the right or the lower cell.
void DamTexture_DrawBandBoundsInvert(const DamTexture* raster, DamTexture* out, uint16_t colour);
void DamTexture_DrawContourLinesInvert(DamTexture* raster, DamTexture* out, int32_t levels,
                                       const float* intervals, const uint16_t* colours);

// The context's height palette from n bands: levels holds n + 1 heights (the
// first below 0, the last above 0), colours n RGB triples. Depths map to
// height-map values 0 to 127, heights to 128 to 255; value v takes palette
// entry 255 - v. 1, or 0 when refused (the palette unchanged).
int32_t Dam_SetHeightMap(DamContext* context, int32_t n, const float* levels,
                         const uint8_t* colours);
