#pragma once
// The image tools: rotation and scaling of raw pixel buffers by inverse
// mapping. For every destination pixel the tool computes where its centre
// lies in the source and samples there (nearest neighbour or bilinear);
// destination pixels that fall outside the source are left as they were, so
// callers fill the background first.
//
// Coordinates are pixel coordinates with y growing downwards; a centre is a
// point between pixels (pixel i covers i..i+1). A positive angle, in degrees,
// turns the picture clockwise as seen on screen.
//
// The tools know bytes per pixel, not pixel formats: 16-bit pixels are taken
// as 5-6-5 (red or blue on top) where channels are blended or converted, and
// a 24-bit source is bytes R, G, B.

#include <cstdint>

// A pixel buffer: rows of bufferSize / height bytes, top to bottom.
struct itlImage {
    void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    uint32_t bufferSize = 0;
};

// A rectangle of pixels: right edge x + width, bottom edge y + height, exclusive.
struct itlRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Sampling codes.
inline constexpr int kItlNearest = 0;
inline constexpr int kItlLinear = 1;

// Channel layouts of 16-bit pixels for blending with transparency.
inline constexpr int kItlLayout565 = 0;
inline constexpr int kItlLayoutArgb4444 = 1;
inline constexpr int kItlLayoutRgba4444 = 2;
inline constexpr int kItlLayoutArgb1555 = 3;

// Prepares the tools for use. They keep no tables, so it does nothing and
// may be called any number of times (the text drawing calls it before every
// rotated text).
void itlInit();

// Copies sourceRect of source into destinationRect of destination: a plain
// copy for equal sizes, otherwise resampled (sampling nearest or linear;
// 8-bit indices are always taken nearest). Bytes per pixel 1 -> 1, and any
// of 2 (5-6-5) and 3 (R, G, B) into either. False, changing nothing, for
// other pairs, empty rectangles or rectangles outside their images.
bool itlCopyImage(const itlImage& source, itlImage& destination, const itlRect& sourceRect,
                  const itlRect& destinationRect, int sampling);

// Turns the source about (sourceCentreX, sourceCentreY) and places that point
// at (destinationCentreX, destinationCentreY). Bytes per pixel 2 -> 2,
// 3 -> 2 (into 5-6-5) and 3 -> 3; other pairs do nothing.
void itlRotateImage(const itlImage& source, itlImage& destination, int sourceCentreX,
                    int sourceCentreY, int destinationCentreX, int destinationCentreY, int sampling,
                    float angleDeg);

// As itlRotateImage, but source pixels equal to transparent are never
// copied. Bytes per pixel 1 -> 1 and 4 -> 4 (always nearest: indices do not
// blend, 32-bit pixels are copied whole) and 2 -> 2 (nearest, or linear over
// the channels of layout); other pairs, and linear sampling with an unknown
// layout, do nothing.
void itlRotateImageWithTransparency(const itlImage& source, itlImage& destination,
                                    int sourceCentreX, int sourceCentreY, int destinationCentreX,
                                    int destinationCentreY, int sampling, uint32_t transparent,
                                    float angleDeg, int layout);

// Scales the source by (scaleX, scaleY) about its centre, turns it and places
// the centre at the destination point. Bytes per pixel as itlRotateImage; a
// zero or non-finite scale does nothing.
void itlScaleRotateImage(const itlImage& source, itlImage& destination, int sourceCentreX,
                         int sourceCentreY, int destinationCentreX, int destinationCentreY,
                         int sampling, float scaleX, float scaleY, float angleDeg);
