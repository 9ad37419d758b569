#pragma once
// Resampling of whole bitmaps: the orientation is applied first, so sizes are
// as shown. Works on premultiplied colour; the result keeps the input's form
// (straight or premultiplied) and scale, with orientation 0.
#include "platform/foundation/Geometry.h"
#include "platform/graphics/Image.h"

namespace gfx {

// Interpolation quality: None = nearest pixel, Low = linear (a tent filter
// over the covered pixels when reducing), High = Lanczos-3 (after halving
// steps when reducing by more than four).
enum class Quality { None, Low, High };

// The picture resized to width x height pixels (as shown). An empty input or
// a side <= 0 gives an empty image.
Image resizeImage(const Image& image, int width, int height, Quality quality = Quality::High);

// Pixel size of the picture (as shown) scaled to fit inside `box`, keeping its
// aspect ratio, sides rounded to the nearest pixel and at least 1.
Size aspectFitPixelSize(const Image& image, Size box);
// The same for an image shown `shownPixels` large (its oriented pixel size).
Size aspectFitPixelSize(Size shownPixels, Size box);

// resizeImage to aspectFitPixelSize(image, box): enlarges or reduces.
Image resizeImageToFit(const Image& image, Size box, Quality quality = Quality::High);

} // namespace gfx
