#pragma once
// The decoders' promise: a whole picture within the limits, or no picture and
// a reason.
#include "platform/graphics/ImageCodec.h"
#include "tests/fuzz/FuzzInput.h"

namespace fuzz {

inline void checkDecoded(const gfx::DecodeResult& r) {
    if (!r) {
        require(!r.error.empty(), "a failed decode tells why");
        return;
    }
    const gfx::Image& img = *r.image;
    require(img.width() > 0 && img.height() > 0, "decoded sides are positive");
    require(int64_t(img.width()) * img.height() <= gfx::kMaxImagePixels, "decoded size within the limit");
    require(img.byteCount() == size_t(img.width()) * size_t(img.height()) * 4, "decoded pixels fill the picture");
    // The last row is there (AddressSanitizer watches the read).
    volatile uint8_t last = img.data()[img.byteCount() - 1];
    (void)last;
}

} // namespace fuzz
