#pragma once
// PNG and JPEG codecs. Decoders refuse bad input with an error message and no
// partial image: truncated or corrupt data, a zero side, more than
// kMaxImagePixels pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace gfx {

constexpr int64_t kMaxImagePixels = 100'000'000;

using Bytes = std::vector<uint8_t>;

struct DecodeResult {
    std::optional<Image> image;   // set on success
    std::string error;            // set on failure
    explicit operator bool() const { return image.has_value(); }
};

// Sniffs the format (PNG or JPEG) from the data. JPEG orientation comes from
// EXIF into Image::orientation (pixels stay as stored). Decoded images are
// straight (not premultiplied) unless `premultiply`.
DecodeResult decodeImage(const Bytes& data, bool premultiply = false);
DecodeResult decodeImageFile(const std::string& path, bool premultiply = false);

// Starts decoding a file on the worker pool; the next decodeImageFile of the
// same path and form takes that result (success or error) instead of
// reading the file again. Meant for files that do not change while the
// program runs (the bundle's pictures). A second prefetch of a pending file
// does nothing.
void prefetchImageFile(const std::string& path, bool premultiply = false);
// Prefetched files not taken yet.
size_t prefetchedImageFileCount();
// Drops the prefetched files nobody took (waiting for those under way).
void discardPrefetchedImageFiles();
DecodeResult decodePNG(const Bytes& data, bool premultiply = false);

// What a JPEG decodes to, from its headers alone: stored pixel size and
// orientation code. Nullopt for data that is not JPEG or whose frame header
// does not read (decodeImage then tells why).
struct ImageProbe {
    int width = 0, height = 0;
    int orientation = OrientationUp;
    // As shown (sides swapped for the quarter-turn codes), like Image's.
    Size orientedPixelSize() const;
};
std::optional<ImageProbe> probeJPEG(const Bytes& data);
DecodeResult decodeJPEG(const Bytes& data, bool premultiply = false);

// A premultiplied image is written un-premultiplied to PNG and composited over
// black to JPEG. quality is 0..1 (1.0 = libjpeg quality 100).
// Compact: run-length deflate with adaptive filters. FastToDecode: stored
// (uncompressed) deflate without filters, several times larger but read at
// memory speed, for pictures the program loads at every start. FastToEncode:
// run-length deflate with the "Up" filter on every row, for large pictures
// written while the user works (a little larger than Compact).
enum class PNGPacking { Compact, FastToDecode, FastToEncode };
std::optional<Bytes> encodePNG(const Image& image, PNGPacking packing = PNGPacking::Compact);
std::optional<Bytes> encodeJPEG(const Image& image, float quality = 1.0f);

} // namespace gfx
