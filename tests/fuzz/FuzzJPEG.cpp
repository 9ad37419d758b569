// The JPEG decoder and header probe: any bytes decode to a whole picture or
// fail with a reason, and the probe agrees with the decode on the sides.
#include "tests/fuzz/DecodedImageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const gfx::Bytes bytes(data, data + size);
    const gfx::DecodeResult r = gfx::decodeJPEG(bytes, size % 2 == 1);
    fuzz::checkDecoded(r);
    const std::optional<gfx::ImageProbe> probe = gfx::probeJPEG(bytes);
    if (r) {
        fuzz::require(probe.has_value(), "a decodable JPEG probes");
        fuzz::require(probe->width == r.image->width() && probe->height == r.image->height(),
                      "probe and decode agree on the sides");
        fuzz::require(probe->orientation == r.image->orientation(), "probe and decode agree on orientation");
    }
    return 0;
}
