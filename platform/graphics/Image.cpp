/*
 * Allocates, recycles, converts, turns and crops RGBA8 bitmaps. Large pixel buffers go round in a
 * loop: the destructor hands them to a mutex-guarded store, and the zero-filling constructor and
 * uninitialized both look there before allocating. Colour conversion in either direction is a
 * table lookup by alpha and component, leaving alpha itself alone. Turning and cropping build
 * their result with uninitialized, so they must write every pixel, and then carry over the scale
 * and colour form.
 */
#include "platform/graphics/Image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "platform/graphics/ImageOrientation.h"

namespace gfx {

namespace {

// round(c * a / 255) for every c, a.
const std::array<uint8_t, 256 * 256>& premultiplyTable() {
    static const auto table = [] {
        std::array<uint8_t, 256 * 256> t{};
        // One row of 256 entries per alpha, so a pixel's three lookups stay within one row. For c
        // = 200, a = 128: (25600 + 127) / 255 = 100.
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c) t[a * 256 + c] = static_cast<uint8_t>((c * a + 127) / 255);
        return t;
    }();
    return table;
}

// round(p * 255 / a), clamped to 255; 0 where a is 0.
const std::array<uint8_t, 256 * 256>& unpremultiplyTable() {
    static const auto table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (int a = 1; a < 256; ++a)
            for (int p = 0; p < 256; ++p) {
                // Adding a / 2 rounds to nearest. A component above its alpha overshoots: p = 200,
                // a = 100 gives 510, hence the clamp.
                int c = (p * 255 + a / 2) / a;
                t[a * 256 + p] = static_cast<uint8_t>(c > 255 ? 255 : c);
            }
        return t;
    }();
    return table;
}

void mapColour(Image::Pixels& pixels, const std::array<uint8_t, 256 * 256>& table) {
    uint8_t* p = pixels.data();
    const uint8_t* end = p + pixels.size();
    for (; p < end; p += 4) {
        const uint8_t a = p[3];
        // The row for alpha 255 maps each value to itself in both tables, so skipping it changes
        // nothing.
        if (a == 255) continue;
        const uint8_t* row = table.data() + a * 256;
        p[0] = row[p[0]];
        p[1] = row[p[1]];
        p[2] = row[p[2]];
    }
}

} // namespace

namespace {

// 16 MiB, which is exactly a 2048 x 2048 image.
constexpr size_t kRecycledMinBytes = size_t(16) << 20;
constexpr size_t kRecycledBuffers = 2;

struct RecycledPixels {
    std::mutex mutex;
    std::vector<Image::Pixels> buffers;
};

// Never destroyed: images may go away on workers while the process exits.
RecycledPixels& recycled() {
    static RecycledPixels* r = new RecycledPixels;
    return *r;
}

// A kept buffer for `bytes` (not more than a quarter larger), else an empty one.
Image::Pixels takeRecycled(size_t bytes) {
    RecycledPixels& r = recycled();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto it = r.buffers.begin(); it != r.buffers.end(); ++it) {
        // The first comparison keeps the unsigned subtraction from wrapping. A 16 MiB request
        // accepts a capacity from 16 to 20 MiB.
        if (it->capacity() >= bytes && it->capacity() - bytes <= bytes / 4) {
            Image::Pixels taken = std::move(*it);
            r.buffers.erase(it);
            return taken;
        }
    }
    return {};
}

} // namespace

Image::Image(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes >= kRecycledMinBytes) pixels_ = takeRecycled(bytes);
    // A recycled buffer still has its old size and contents; assign sets both, without
    // reallocating since the capacity suffices.
    pixels_.assign(bytes, 0);
}

Image Image::uninitialized(int width, int height) {
    Image out;
    if (width <= 0 || height <= 0) return out;
    out.width_ = width;
    out.height_ = height;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes >= kRecycledMinBytes) out.pixels_ = takeRecycled(bytes);
    out.pixels_.resize(bytes);
    return out;
}

Image::~Image() {
    // Goes by capacity, not size, as takeRecycled does. Small images and those whose pixels were
    // moved away leave here without taking the lock.
    if (pixels_.capacity() < kRecycledMinBytes) return;
    RecycledPixels& r = recycled();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Buffers are appended at the back, so the front one has been kept longest and makes room.
    if (r.buffers.size() >= kRecycledBuffers) r.buffers.erase(r.buffers.begin());
    r.buffers.push_back(std::move(pixels_));
}

void Image::releaseRecycledPixels() {
    // Declared before the lock so that it is destroyed after it: the memory is freed with the
    // mutex already released.
    std::vector<Pixels> freed;
    RecycledPixels& r = recycled();
    std::lock_guard<std::mutex> lock(r.mutex);
    freed.swap(r.buffers);
}

size_t Image::recycledPixelBuffers() {
    RecycledPixels& r = recycled();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.buffers.size();
}

Size Image::orientedPixelSize() const {
    if (orientationSwapsSides(orientation_)) return {double(height_), double(width_)};
    return {double(width_), double(height_)};
}

Size Image::pointSize() const {
    Size s = orientedPixelSize();
    return {s.width / scale_, s.height / scale_};
}

size_t Image::firstTranslucentOffset() const {
    const uint8_t* p = pixels_.data();
    const size_t n = pixels_.size();
    if (knownOpaque_) return n;
    size_t i = 0;
    // Eight pixels at a time: all alphas 255 when the masked words are.
    constexpr uint64_t kAlpha = 0xFF000000FF000000ull;
    // A failing block only ends this loop; the next one finds the exact pixel. With pixel 10
    // translucent, the block at byte 32 breaks and the scan from there returns 40.
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, p + i, 32);
        if ((w[0] & w[1] & w[2] & w[3] & kAlpha) != kAlpha) break;
    }
    for (; i + 4 <= n; i += 4)
        if (p[i + 3] != 255) return i;
    return n;
}

bool Image::isOpaque() const { return firstTranslucentOffset() == pixels_.size(); }

// Loses information: colour under alpha 0 becomes 0, and unpremultiply can't bring it back.
void Image::premultiply() {
    if (premultiplied_) return;
    mapColour(pixels_, premultiplyTable());
    premultiplied_ = true;
}

void Image::unpremultiply() {
    if (!premultiplied_) return;
    mapColour(pixels_, unpremultiplyTable());
    premultiplied_ = false;
}

Image Image::oriented() const {
    if (orientation_ == OrientationUp || empty()) {
        Image copy = *this;
        copy.orientation_ = OrientationUp;
        return copy;
    }
    const Size shown = orientedPixelSize();
    const int ow = static_cast<int>(shown.width), oh = static_cast<int>(shown.height);
    Image out = uninitialized(ow, oh);
    out.scale_ = scale_;
    out.premultiplied_ = premultiplied_;
    const OrientationMap map(orientation_, width_, height_);
    const uint8_t* src = pixels_.data();
    // Byte distance between the stored pixels of two neighbours in an output row, so storedIndex
    // is needed just once per tile row.
    const ptrdiff_t step = map.rowStep() * 4;
    // In tiles, so that quarter turns read the stored rows a little at a time.
    constexpr int kTile = 64;
    for (int ty = 0; ty < oh; ty += kTile)
        for (int tx = 0; tx < ow; tx += kTile) {
            const int yEnd = std::min(oh, ty + kTile), xEnd = std::min(ow, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                uint8_t* dst = out.pixel(tx, y);
                const uint8_t* at = src + map.storedIndex(tx, y) * 4;
                for (int x = tx; x < xEnd; ++x, at += step, dst += 4) std::memcpy(dst, at, 4);
            }
        }
    // Must follow the copying, because the non-const pixel() resets the flag on out.
    out.knownOpaque_ = knownOpaque_;
    return out;
}

Image Image::cropped(int x, int y, int width, int height) const {
    // In 64 bits x + width can't overflow. A negative origin trims the rectangle: x = -10, width =
    // 30 keeps columns 0 to 19.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + width, width_), y1 = std::min<int64_t>(int64_t(y) + height, height_);
    if (width <= 0 || height <= 0 || x1 <= x0 || y1 <= y0) return Image();
    Image out = uninitialized(int(x1 - x0), int(y1 - y0));
    out.scale_ = scale_;
    out.orientation_ = orientation_;
    out.premultiplied_ = premultiplied_;
    for (int row = 0; row < out.height_; ++row)
        std::memcpy(out.pixel(0, row), pixel(int(x0), int(y0) + row), out.stride());
    // Set after the row copies for the same reason as in oriented. A crop of an opaque image is
    // opaque too.
    out.knownOpaque_ = knownOpaque_;
    return out;
}

} // namespace gfx
