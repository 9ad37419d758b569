#pragma once
// RGBA8 bitmap, top row first, 4 bytes a pixel, no row padding. Carries the
// point scale, an orientation code 0-7 and whether colour is premultiplied.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace gfx {

// Orientation codes, as photos carry them: how the stored pixels must be
// turned to show the picture upright.
enum Orientation : int {
    OrientationUp = 0,
    OrientationDown = 1,           // 180 degrees
    OrientationLeft = 2,           // 90 degrees counter-clockwise
    OrientationRight = 3,          // 90 degrees clockwise
    OrientationUpMirrored = 4,
    OrientationDownMirrored = 5,
    OrientationLeftMirrored = 6,
    OrientationRightMirrored = 7,
};

class Image {
public:
    Image() = default;
    // A zero-filled width x height bitmap (sizes <= 0 give an empty image).
    Image(int width, int height);
    // The same with the pixels left as the memory held them, for a caller
    // that writes every one of them (a decoder, a read-back).
    static Image uninitialized(int width, int height);
    ~Image();
    Image(const Image&) = default;
    Image(Image&&) noexcept = default;
    Image& operator=(const Image&) = default;
    Image& operator=(Image&&) noexcept = default;

    // The pixel memory of large images (a photo and more) is kept when they
    // go away, two buffers at most, and a new image of about that size takes
    // it: zeroing memory in use costs far less than faulting in fresh pages.
    // Frees what is kept.
    static void releaseRecycledPixels();
    static size_t recycledPixelBuffers();

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    size_t stride() const { return static_cast<size_t>(width_) * 4; }
    // Any pixel access that can write forgets markOpaque.
    uint8_t* data() {
        knownOpaque_ = false;
        return pixels_.data();
    }
    const uint8_t* data() const { return pixels_.data(); }
    size_t byteCount() const { return pixels_.size(); }
    uint8_t* pixel(int x, int y) {
        knownOpaque_ = false;
        return pixels_.data() + static_cast<size_t>(y) * stride() + static_cast<size_t>(x) * 4;
    }
    const uint8_t* pixel(int x, int y) const { return pixels_.data() + static_cast<size_t>(y) * stride() + static_cast<size_t>(x) * 4; }

    float scale() const { return scale_; }
    void setScale(float s) { scale_ = s > 0 ? s : 1.0f; }
    int orientation() const { return orientation_; }
    // Codes outside 0-7 are stored as 0.
    void setOrientation(int o) { orientation_ = (o >= 0 && o <= 7) ? o : 0; }
    bool premultiplied() const { return premultiplied_; }
    void setPremultiplied(bool p) { premultiplied_ = p; }

    // Size as shown: pixels / scale, sides swapped for the quarter-turn codes.
    Size pointSize() const;
    // Pixel size as shown (sides swapped for the quarter-turn codes).
    Size orientedPixelSize() const;

    // Whether every alpha is 255 (an empty image is).
    bool isOpaque() const;
    // For the one that just wrote every pixel opaque (a decoder of a format
    // without alpha): isOpaque and firstTranslucentOffset answer without
    // reading the pixels until the next writing access.
    void markOpaque() { knownOpaque_ = true; }
    // Byte offset of the first pixel whose alpha is not 255, byteCount() when none.
    size_t firstTranslucentOffset() const;

    // Converts the colour in place; no-op when already in that form.
    void premultiply();
    void unpremultiply();

    // A copy with the orientation applied to the pixels (orientation 0).
    Image oriented() const;

    // The stored pixels inside the rectangle (clipped to the bitmap; empty
    // when nothing is left), with this image's scale, orientation and form.
    Image cropped(int x, int y, int width, int height) const;

private:
    int width_ = 0, height_ = 0;
    float scale_ = 1.0f;
    int orientation_ = OrientationUp;
    bool premultiplied_ = false;
    bool knownOpaque_ = false;
    // Bytes that resize() leaves uninitialized.
    template <class T>
    struct DefaultInit : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = DefaultInit<U>;
        };
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

public:
    using Pixels = std::vector<uint8_t, DefaultInit<uint8_t>>;

private:
    Pixels pixels_;
};

using ImageRef = std::shared_ptr<const Image>;

} // namespace gfx
