/*
 * Makes a UUID string by filling 16 bytes from the kernel's random source, stamping the version
 * and variant bits over them and printing them as hex.
 */
#include "platform/foundation/UUID.h"

#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <random>

namespace foundation {

namespace {

void randomBytes(uint8_t* out, size_t count) {
    size_t filled = 0;
    while (filled < count) {
        ssize_t n = getrandom(out + filled, count - filled, 0);
        if (n <= 0) break;
        filled += static_cast<size_t>(n);
    }
    // Reached when getrandom fails or is interrupted; the bytes already filled are kept.
    if (filled < count) {
        std::random_device device;
        for (; filled < count; ++filled) out[filled] = static_cast<uint8_t>(device());
    }
}

} // namespace

std::string UUID::newString() {
    uint8_t b[16];
    randomBytes(b, sizeof b);
    // Only the high nibble is replaced: 0xAB becomes 0x4B.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                  b[13], b[14], b[15]);
    return text;
}

} // namespace foundation
