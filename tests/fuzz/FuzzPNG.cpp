// The PNG decoder: any bytes decode to a whole picture or fail with a reason.
#include "tests/fuzz/DecodedImageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const gfx::Bytes bytes(data, data + size);
    fuzz::checkDecoded(gfx::decodePNG(bytes, size % 2 == 1));
    return 0;
}
