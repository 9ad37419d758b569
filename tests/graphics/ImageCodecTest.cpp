/*
 * Sends pictures through the PNG and JPEG encoders and decoders and checks pixels, orientation and
 * error texts. Most pictures come from gradient() and are compared after the round trip with
 * maxDifference(), exactly for PNG and within a bound for JPEG. Files the encoders do not write
 * are put together here: rawPng() joins chunks, withExifOrientation() splices a segment into a
 * JPEG, and libjpegFile() drives libjpeg directly. Other tests feed cut, altered or falsely sized
 * files and expect an error text and no picture. The prefetch test also follows how many results
 * are waiting, which depends on the order of its calls.
 */
#include <gtest/gtest.h>

#include <libexif/exif-data.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include <jpeglib.h>

#include "platform/foundation/Log.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/TempHome.h"

using gfx::Bytes;
using gfx::Image;

namespace {

// A picture with a gradient in every channel, alpha varying too.
Image gradient(int w, int h, bool opaque) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // The first column gives 0 and the last 255. Both sides must be at least 2, since w -
            // 1 and h - 1 are divisors.
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = uint8_t((x + y) * 255 / (w + h - 2));
            // The remainder lies in 0 to 255, so the subtraction never goes below 0. At (1, 0)
            // alpha is 248.
            p[3] = opaque ? 255 : uint8_t(255 - (x * 7 + y * 3) % 256);
        }
    return img;
}

// Gives the largest difference in a single byte. Unequal sides give 999, more than two bytes can
// differ by, so that each tolerance used here fails.
int maxDifference(const Image& a, const Image& b, int channels = 4) {
    if (a.width() != b.width() || a.height() != b.height()) return 999;
    int worst = 0;
    for (size_t i = 0; i < a.byteCount(); ++i)
        if (int(i % 4) < channels) worst = std::max(worst, std::abs(int(a.data()[i]) - int(b.data()[i])));
    return worst;
}

// (vector::insert of a short literal trips a false -Warray-bounds in g++ 12)
void append(Bytes& out, const uint8_t* p, size_t n) {
    const size_t at = out.size();
    out.resize(at + n);
    // An empty input may come with a null pointer, which memcpy does not allow even for zero
    // bytes.
    if (n) std::memcpy(out.data() + at, p, n);
}

// ---- PNG files written directly, for colour types our encoder never writes.

void appendBE32(Bytes& out, uint32_t v) {
    // PNG stores its numbers with the highest byte first: 0x01020304 goes out as 01 02 03 04.
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// Writes length, type, body and checksum. The length counts the body alone while the CRC covers
// type and body, which is why those two are joined first.
void appendChunk(Bytes& out, const char* type, const Bytes& body) {
    appendBE32(out, uint32_t(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    appendBE32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// PNG with the given header; `raw` is the filtered scanline data (filter
// byte first on each row), deflated here.
Bytes rawPng(uint32_t w, uint32_t h, int depth, int colourType, const Bytes& raw,
             const Bytes& plte = {}, const Bytes& trns = {}, int level = Z_DEFAULT_COMPRESSION) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    // The sides go in unchecked, whether or not raw holds that many rows. The tests with false or
    // zero sides depend on this.
    appendBE32(ihdr, w);
    appendBE32(ihdr, h);
    // The three zeros are the compression, filter and interlace methods; the last means not
    // interlaced.
    ihdr.insert(ihdr.end(), {uint8_t(depth), uint8_t(colourType), 0, 0, 0});
    appendChunk(out, "IHDR", ihdr);
    // The order matters to a decoder: the palette comes before its transparency, and both before
    // the pixel data.
    if (!plte.empty()) appendChunk(out, "PLTE", plte);
    if (!trns.empty()) appendChunk(out, "tRNS", trns);
    // compressBound() gives the worst case for the buffer. compress2() then puts the real length
    // into zlen, and the buffer is cut to it.
    uLongf zlen = compressBound(uLong(raw.size()));
    Bytes z(zlen);
    compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), level);
    z.resize(zlen);
    appendChunk(out, "IDAT", z);
    appendChunk(out, "IEND", {});
    return out;
}

// A JPEG with an EXIF segment holding only the orientation tag.
Bytes withExifOrientation(const Bytes& jpeg, int exifValue, ExifByteOrder order) {
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, order);
    ExifEntry* e = exif_entry_new();
    // The entry has to be inside a directory before it is initialised, because libexif finds the
    // byte order through its parents. The directory holds its own reference, so the one made here
    // is given up below.
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], e);
    exif_entry_initialize(e, EXIF_TAG_ORIENTATION);
    exif_set_short(e->data, order, ExifShort(exifValue));
    exif_entry_unref(e);
    unsigned char* seg = nullptr;
    unsigned int segLen = 0;
    exif_data_save_data(exif, &seg, &segLen);
    exif_data_unref(exif);
    // A fresh start marker followed by the APP1 header. The segment's length field counts its own
    // two bytes, hence the + 2. The original's start marker is left out when the rest is appended.
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE1, uint8_t((segLen + 2) >> 8), uint8_t((segLen + 2) & 0xFF)};
    append(out, seg, segLen);
    append(out, jpeg.data() + 2, jpeg.size() - 2);
    // exif_data_save_data() allocated this buffer for the caller.
    free(seg);
    return out;
}

// A flat JPEG written through libjpeg in a colour space our encoder never
// writes: `pixels` are 4 bytes each (CMYK as stored) or 3 (RGB).
struct JpegSpec {
    // The space of the pixels handed in; libjpeg converts from it to the stored one, for example
    // from CMYK to YCCK.
    J_COLOR_SPACE input = JCS_CMYK;
    J_COLOR_SPACE stored = JCS_CMYK;
    bool adobeMarker = true;
    bool arithmetic = false;
};
Bytes libjpegFile(int w, int h, const Bytes& pixels, const JpegSpec& spec) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = spec.input == JCS_CMYK ? 4 : 3;
    c.in_color_space = spec.input;
    // Picks its defaults by the input colour space, so it follows the fields above, and it resets
    // what the calls below choose, so it precedes them.
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, spec.stored);
    jpeg_set_quality(&c, 100, TRUE);
    // jpeg_set_colorspace() switches this marker on for CMYK and YCCK, so the wanted value can
    // only be set after it.
    c.write_Adobe_marker = spec.adobeMarker;
    c.arith_code = spec.arithmetic;
    jpeg_start_compress(&c, TRUE);
    const size_t stride = size_t(w) * size_t(c.input_components);
    // libjpeg advances next_scanline as rows are written, so it both ends the loop and picks the
    // row.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + stride * c.next_scanline);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The pointer and the size are final only once jpeg_finish_compress() has run; the buffer is
    // then ours to free.
    Bytes file(out, out + outSize);
    free(out);
    return file;
}

// Runs `body` in a child process whose address space may grow by `bytes`
// only; true when it returned true. Sanitizers reserve vast address ranges,
// so under them the body runs unlimited.
bool withAddressSpaceLimit(size_t bytes, const std::function<bool()>& body) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)bytes;
    return body();
#else
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        size_t pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        // The first number in statm is the current size in pages. Adding it means that only what
        // the body maps anew counts against `bytes`.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + bytes;
        const rlimit r{limit, limit};
        // _exit() leaves out the exit handlers and stream flushes inherited from the parent. If
        // the size cannot be read or the limit not set, the result is 1, so the body never runs
        // unlimited unnoticed.
        _exit(pages && setrlimit(RLIMIT_AS, &r) == 0 && body() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a child ended by a signal and a non-zero exit code all count as false.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

} // namespace

TEST(ImageCodec, PNGRoundTripIsExact) {
    for (auto packing : {gfx::PNGPacking::Compact, gfx::PNGPacking::FastToDecode}) {
        for (bool opaque : {false, true}) {
            Image img = gradient(37, 23, opaque);
            auto png = gfx::encodePNG(img, packing);
            ASSERT_TRUE(png);
            auto back = gfx::decodeImage(*png);
            ASSERT_TRUE(back) << back.error;
            EXPECT_EQ(maxDifference(img, *back.image), 0) << "opaque " << opaque;
            EXPECT_FALSE(back.image->premultiplied());

            // The second argument asks for premultiplied output, which must equal premultiplying
            // the original afterwards, byte for byte.
            auto pre = gfx::decodePNG(*png, true);
            ASSERT_TRUE(pre);
            EXPECT_TRUE(pre.image->premultiplied());
            Image expected = img;
            expected.premultiply();
            EXPECT_EQ(maxDifference(expected, *pre.image), 0);
        }
    }
}

// The PNG written in strips deflated apart: one valid file that libpng reads
// back exactly and whose joined IDAT data inflates to one zlib stream with a
// correct checksum, for one strip, several, and strips of a single row.
TEST(ImageCodec, PNGWrittenInStripsReadsBackExactly) {
    struct Case {
        int w, h;
        bool opaque;
    };
    // The 700 x 1000 opaque picture has rows of 2101 bytes, about 2.1 million in all, which is
    // past the mebibyte checked below. At 300000 x 4 one row alone is 900001 bytes, so a strip
    // holds very few. With alpha, 37 x 23 comes to only 3427 bytes.
    const Case cases[] = {{1, 1, true}, {37, 23, false}, {700, 1000, true}, {700, 1000, false}, {300000, 4, true}};
    // A fixed seed gives the same pictures on each run.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (c.opaque ? " opaque" : ""));
        Image img(c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint8_t* p = img.pixel(x, y);
                // Smooth light with grain, as photos are.
                for (int i = 0; i < 3; ++i) p[i] = uint8_t((x * (i + 1) + y * 2) / 8 + random() % 5);
                p[3] = c.opaque ? 255 : uint8_t(random() % 256);
            }
        const std::optional<Bytes> png = gfx::encodePNG(img, gfx::PNGPacking::FastToEncode);
        ASSERT_TRUE(png);
        const gfx::DecodeResult back = gfx::decodePNG(*png);
        ASSERT_TRUE(back) << back.error;
        EXPECT_EQ(maxDifference(img, *back.image), 0);

        Bytes stream;
        int idats = 0;
        // Starts after the 8-byte signature. A chunk takes 12 bytes besides its body: 4 for the
        // length, 4 for the type and 4 for the checksum.
        for (size_t at = 8; at + 12 <= png->size();) {
            const uint32_t length = uint32_t((*png)[at]) << 24 | uint32_t((*png)[at + 1]) << 16 |
                                    uint32_t((*png)[at + 2]) << 8 | (*png)[at + 3];
            // Ends the test before a wrong length could lead the copy below past the end of the
            // file.
            ASSERT_LE(at + 12 + length, png->size());
            if (std::memcmp(png->data() + at + 4, "IDAT", 4) == 0) {
                append(stream, png->data() + at + 8, length);
                ++idats;
            }
            at += 12 + length;
        }
        // Each row begins with a filter byte, and an opaque picture is expected to be stored as
        // RGB without alpha.
        const size_t lineBytes = size_t(c.w) * (c.opaque ? 3 : 4) + 1;
        // More than a mebibyte of rows goes in several strips.
        if (lineBytes * size_t(c.h) > (size_t(1) << 20)) {
            EXPECT_GT(idats, 1);
        }
        // One byte of room to spare: a single surplus byte would show in rawSize, and more would
        // make uncompress() fail. It also verifies the checksum at the end of the stream.
        Bytes raw(lineBytes * size_t(c.h) + 1);
        uLongf rawSize = uLongf(raw.size());
        EXPECT_EQ(uncompress(raw.data(), &rawSize, stream.data(), uLong(stream.size())), Z_OK);
        EXPECT_EQ(rawSize, lineBytes * size_t(c.h));
    }
}

TEST(ImageCodec, PremultipliedImageEncodesStraightPNG) {
    Image img(2, 1);
    const uint8_t straight[2][4] = {{200, 100, 50, 128}, {10, 250, 90, 255}};
    for (int x = 0; x < 2; ++x) std::memcpy(img.pixel(x, 0), straight[x], 4);
    Image pre = img;
    pre.premultiply();
    auto png = gfx::encodePNG(pre);
    ASSERT_TRUE(png);
    auto back = gfx::decodePNG(*png);
    ASSERT_TRUE(back);
    // Premultiplied bytes lose precision: at alpha 128 a value of 100 is stored as 50, which
    // stands for 99.6. At alpha 255 nothing is lost, so the second pixel is checked exactly.
    EXPECT_LE(maxDifference(img, *back.image), 1);
    EXPECT_EQ(back.image->pixel(1, 0)[1], 250);
}

TEST(ImageCodec, EncodingAppliesOrientation) {
    Image img = gradient(6, 4, true);
    img.setOrientation(gfx::OrientationRight);
    for (int jpeg = 0; jpeg < 2; ++jpeg) {
        auto data = jpeg ? gfx::encodeJPEG(img) : gfx::encodePNG(img);
        ASSERT_TRUE(data);
        auto back = gfx::decodeImage(*data);
        ASSERT_TRUE(back);
        // A quarter turn swaps the sides. The pixels in the file are already turned, so they are
        // compared with oriented() and not with the stored picture.
        EXPECT_EQ(back.image->width(), 4);
        EXPECT_EQ(back.image->height(), 6);
        EXPECT_LE(maxDifference(img.oriented(), *back.image), jpeg ? 12 : 0);
    }
}

// Every PNG colour type and depth comes out as 8-bit RGBA.
TEST(ImageCodec, PNGDecodesEveryColourType) {
    struct Case {
        const char* name;
        Bytes png;
        uint8_t first[4], second[4];
    };
    // The 0 that opens each row of raw data is the filter type for unfiltered. At depth 1, 0x40
    // holds the bits 0 and 1, black then white. At depth 4, 0x01 names palette entries 0 and 1,
    // and the single tRNS byte covers entry 0 alone, so entry 1 is opaque. For gray, tRNS instead
    // names the one value, 0x0005, that becomes clear. Samples of 16 bits come down to 8, as
    // 0x1234 to 0x12.
    const Case cases[] = {
        {"gray 8", rawPng(2, 1, 8, 0, {0, 0x40, 0xC0}), {0x40, 0x40, 0x40, 255}, {0xC0, 0xC0, 0xC0, 255}},
        {"gray 1", rawPng(2, 1, 1, 0, {0, 0x40}), {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"gray alpha", rawPng(2, 1, 8, 4, {0, 0x10, 0x80, 0x20, 0xFF}), {0x10, 0x10, 0x10, 0x80}, {0x20, 0x20, 0x20, 255}},
        {"gray tRNS", rawPng(2, 1, 8, 0, {0, 0x05, 0x06}, {}, {0, 0x05}), {5, 5, 5, 0}, {6, 6, 6, 255}},
        {"rgb 16", rawPng(2, 1, 16, 2, {0, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0xFF, 0xFF}),
         {255, 0x80, 0, 255}, {0x12, 0, 255, 255}},
        {"rgba 16", rawPng(1, 2, 16, 6, {0, 0, 0, 0xFF, 0xFF, 0, 0, 0x80, 0x00, 0, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0xFF, 0xFF}),
         {0, 255, 0, 0x80}, {0x10, 0x10, 0x10, 255}},
        {"palette tRNS", rawPng(2, 1, 4, 3, {0, 0x01}, {1, 2, 3, 200, 100, 50}, {0x40}), {1, 2, 3, 0x40}, {200, 100, 50, 255}},
        {"rgb", rawPng(2, 1, 8, 2, {0, 1, 2, 3, 4, 5, 6}), {1, 2, 3, 255}, {4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        auto r = gfx::decodePNG(c.png);
        ASSERT_TRUE(r) << c.name << ": " << r.error;
        const Image& img = *r.image;
        ASSERT_EQ(img.width() * img.height(), 2) << c.name;
        // The second pixel is on the right, or below in the 1 x 2 case.
        const uint8_t* second = img.width() == 2 ? img.pixel(1, 0) : img.pixel(0, 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(img.pixel(0, 0)[i], c.first[i]) << c.name << " channel " << i;
            EXPECT_EQ(second[i], c.second[i]) << c.name << " channel " << i;
        }
    }
}

TEST(ImageCodec, JPEGRoundTripWithinTolerance) {
    Image img = gradient(64, 48, true);
    auto jpeg = gfx::encodeJPEG(img, 1.0f);
    ASSERT_TRUE(jpeg);
    tjhandle tj = tjInitDecompress();
    int w, h, subsamp, cs;
    ASSERT_EQ(tjDecompressHeader3(tj, jpeg->data(), jpeg->size(), &w, &h, &subsamp, &cs), 0);
    tjDestroy(tj);
    // At quality 1.0 colour is kept at full resolution, which the tight bound of 4 below relies
    // on; the bound at 0.5 is far wider.
    EXPECT_EQ(subsamp, TJSAMP_444);

    auto back = gfx::decodeImage(*jpeg);
    ASSERT_TRUE(back) << back.error;
    EXPECT_LE(maxDifference(img, *back.image), 4);
    EXPECT_EQ(back.image->orientation(), 0);

    auto low = gfx::encodeJPEG(img, 0.5f);
    ASSERT_TRUE(low);
    EXPECT_LT(low->size(), jpeg->size());
    auto lowBack = gfx::decodeJPEG(*low);
    ASSERT_TRUE(lowBack);
    EXPECT_LE(maxDifference(img, *lowBack.image), 24);
}

TEST(ImageCodec, PremultipliedJPEGIsOverBlack) {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = 200; p[1] = 100; p[2] = 40; p[3] = 128;
        }
    Image pre = img;
    pre.premultiply();   // (100, 50, 20, 128)
    // JPEG has no alpha, so both forms must be flattened alike: the straight 200 at alpha 128
    // becomes 200 * 128 / 255, about 100, which the premultiplied form already holds.
    for (const Image* in : {&pre, &img}) {
        auto jpeg = gfx::encodeJPEG(*in);
        ASSERT_TRUE(jpeg);
        auto back = gfx::decodeJPEG(*jpeg);
        ASSERT_TRUE(back);
        const uint8_t* p = back.image->pixel(8, 8);
        EXPECT_NEAR(p[0], 100, 2);
        EXPECT_NEAR(p[1], 50, 2);
        EXPECT_NEAR(p[2], 20, 2);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(ImageCodec, JPEGOrientationFromExif) {
    auto plain = gfx::encodeJPEG(gradient(8, 8, true));
    ASSERT_TRUE(plain);
    // Indexed by the EXIF value, giving the code that orientation() returns: EXIF 6 gives 3. Entry
    // 0 only fills the place, as EXIF values start at 1.
    const int codeForExif[9] = {0, 0, 4, 1, 5, 6, 3, 7, 2};
    for (int v = 1; v <= 8; ++v) {
        // Odd values are written with the high byte first and even ones with the low byte first,
        // so both orders are read.
        ExifByteOrder order = v % 2 ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
        auto r = gfx::decodeImage(withExifOrientation(*plain, v, order));
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.image->orientation(), codeForExif[v]) << "EXIF " << v;
        EXPECT_EQ(r.image->width(), 8);   // pixels stay as stored
        // The headers alone tell the same.
        auto probe = gfx::probeJPEG(withExifOrientation(*plain, v, order));
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->orientation, codeForExif[v]);
        EXPECT_EQ(probe->width, 8);
        EXPECT_EQ(probe->height, 8);
    }
    // The probe must refuse another format as well as a JPEG cut after 20 bytes.
    EXPECT_FALSE(gfx::probeJPEG(*gfx::encodePNG(gradient(8, 8, true))));
    EXPECT_FALSE(gfx::probeJPEG(Bytes(plain->begin(), plain->begin() + 20)));
    // 9 is outside the EXIF range of 1 to 8. It counts as no orientation and must not make the
    // decode fail.
    auto bogus = gfx::decodeImage(withExifOrientation(*plain, 9, EXIF_BYTE_ORDER_INTEL));
    ASSERT_TRUE(bogus);
    EXPECT_EQ(bogus.image->orientation(), 0);
}

TEST(ImageCodec, DecodersRefuseBadInput) {
    Image img = gradient(40, 30, false);
    const Bytes png = *gfx::encodePNG(img);
    const Bytes jpeg = *gfx::encodeJPEG(img);

    // A JPEG whose frame header claims other sides.
    auto jpegSized = [&](int w, int h) {
        Bytes d = jpeg;
        // Looks for the baseline frame marker FF C0. Two length bytes and one for the precision
        // follow it, which puts the height at offsets 5 and 6 and the width at 7 and 8, high byte
        // first.
        for (size_t i = 2; i + 9 < d.size(); ++i)
            if (d[i] == 0xFF && d[i + 1] == 0xC0) {
                d[i + 5] = uint8_t(h >> 8); d[i + 6] = uint8_t(h);
                d[i + 7] = uint8_t(w >> 8); d[i + 8] = uint8_t(w);
                break;
            }
        return d;
    };
    std::mt19937 rng(7);
    Bytes garbage(2000);
    for (auto& b : garbage) b = uint8_t(rng());
    // With a genuine file start the noise gets past the recognition of the format and into the
    // decoder itself.
    auto signed_ = [&](const Bytes& head) {
        Bytes d = head;
        append(d, garbage.data(), garbage.size());
        return d;
    };
    // Scan data overwritten in the middle of the file.
    Bytes pngCorrupt = png;
    // XOR with a non-zero value is certain to change each of the 40 bytes, where a random value
    // could match the old one.
    for (size_t i = png.size() / 2; i < png.size() / 2 + 40; ++i) pngCorrupt[i] ^= 0x5A;
    // A filter byte and one row of 20000 RGBA pixels. The error must speak of the size, not of the
    // 19999 rows that are absent.
    const Bytes bigRow(1 + 20000 * 4, 0);

    struct Case { const char* name; Bytes data; const char* message; };
    // The message has to occur somewhere in the error text. Some cuts take more or less than their
    // names say: 6 bytes are half of the 12-byte IEND chunk, and 40 bytes are more than the
    // two-byte JPEG end marker.
    const Case cases[] = {
        {"empty", {}, "no image data"},
        {"garbage", garbage, "unknown image format"},
        {"png header only", Bytes(png.begin(), png.begin() + 8), "PNG decode failed"},
        {"png truncated half", Bytes(png.begin(), png.begin() + png.size() / 2), "PNG decode failed"},
        {"png without IEND", Bytes(png.begin(), png.end() - 6), "PNG decode failed"},
        {"png corrupt", pngCorrupt, "PNG decode failed"},
        {"png garbage", signed_(Bytes(png.begin(), png.begin() + 8)), "PNG decode failed"},
        {"png zero side", rawPng(0, 10, 8, 6, Bytes(10, 0)), "PNG decode failed"},
        {"png oversized", rawPng(20000, 20000, 8, 6, bigRow), "too large"},
        {"jpeg truncated half", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), "JPEG decode failed"},
        {"jpeg truncated header", Bytes(jpeg.begin(), jpeg.begin() + 100), "JPEG decode failed"},
        {"jpeg without EOI", Bytes(jpeg.begin(), jpeg.end() - 40), "JPEG decode failed"},
        {"jpeg garbage", signed_({0xFF, 0xD8, 0xFF}), "JPEG decode failed"},
        {"jpeg zero side", jpegSized(0, 30), "JPEG"},
        {"jpeg oversized", jpegSized(20000, 20000), "too large"},
    };
    for (const Case& c : cases) {
        auto r = gfx::decodeImage(c.data);
        EXPECT_FALSE(r) << c.name;
        // A failed decode must not hand out a partly filled picture.
        EXPECT_FALSE(r.image) << c.name;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    }
    // The format-specific entry points refuse the other format.
    EXPECT_FALSE(gfx::decodePNG(jpeg));
    EXPECT_FALSE(gfx::decodeJPEG(png));
}

// Files from print and scanning workflows: CMYK as Adobe's writers store it
// (inverted), YCCK, and plain CMYK without their marker.
TEST(ImageCodec, CMYKAndYCCKJPEGsDecodeToRGB) {
    struct Colour { uint8_t ink[4]; uint8_t rgb[3]; };
    // Each channel is (255 - ink) * (255 - black) / 255, with black as the fourth ink. So {51,
    // 102, 0, 0} gives 204, 153, 255, and {255, 0, 255, 51} gives 0, 204, 0.
    const Colour colours[] = {
        {{0, 255, 255, 0}, {255, 0, 0}},
        {{0, 0, 0, 128}, {127, 127, 127}},
        {{51, 102, 0, 0}, {204, 153, 255}},
        {{255, 0, 255, 51}, {0, 204, 0}},
        {{0, 0, 0, 0}, {255, 255, 255}},
    };
    struct Form { const char* name; JpegSpec spec; bool inverted; };
    // The last field says how the ink is written: Adobe forms hold 255 - ink, the plain form the
    // ink itself. Both must come out in the same colour, so the decoder has to tell them apart by
    // the marker.
    const Form forms[] = {
        {"Adobe CMYK", {JCS_CMYK, JCS_CMYK, true}, true},
        {"YCCK", {JCS_CMYK, JCS_YCCK, true}, true},
        {"CMYK without Adobe marker", {JCS_CMYK, JCS_CMYK, false}, false},
    };
    for (const Form& form : forms)
        for (const Colour& colour : colours) {
            SCOPED_TRACE(testing::Message() << form.name << " ink " << int(colour.ink[0]) << "," << int(colour.ink[1])
                                            << "," << int(colour.ink[2]) << "," << int(colour.ink[3]));
            Bytes pixels;
            for (int i = 0; i < 16 * 8; ++i)
                for (uint8_t v : colour.ink) pixels.push_back(form.inverted ? uint8_t(255 - v) : v);
            auto r = gfx::decodeImage(libjpegFile(16, 8, pixels, form.spec));
            ASSERT_TRUE(r) << r.error;
            ASSERT_EQ(r.image->width(), 16);
            ASSERT_EQ(r.image->height(), 8);
            EXPECT_TRUE(r.image->isOpaque());
            for (auto [x, y] : {std::pair{0, 0}, {15, 7}, {8, 4}}) {
                const uint8_t* p = r.image->pixel(x, y);
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], colour.rgb[i], 3) << x << "," << y << " channel " << i;
                EXPECT_EQ(p[3], 255);
            }
        }
}

// Arithmetic coding bounds nothing ahead: its rows are read into growing
// memory and come out as the Huffman file's.
TEST(ImageCodec, ArithmeticCodedJPEGDecodesAsHuffman) {
    const Image img = gradient(40, 37, true);
    Bytes rgb;
    // JCS_RGB input takes three bytes per pixel, so the alpha byte is dropped.
    for (size_t i = 0; i < img.byteCount(); i += 4) rgb.insert(rgb.end(), img.data() + i, img.data() + i + 3);
    auto huffman = gfx::decodeJPEG(libjpegFile(40, 37, rgb, {JCS_RGB, JCS_YCbCr, false, false}));
    auto arithmetic = gfx::decodeJPEG(libjpegFile(40, 37, rgb, {JCS_RGB, JCS_YCbCr, false, true}));
    ASSERT_TRUE(huffman) << huffman.error;
    ASSERT_TRUE(arithmetic) << arithmetic.error;
    // Both codings are lossless and differ only in how they pack the same coefficients, so the
    // pictures must be identical. A tolerance is needed only against the source.
    EXPECT_EQ(maxDifference(*huffman.image, *arithmetic.image), 0);
    EXPECT_LE(maxDifference(img, *arithmetic.image), 4);
}

// A header may claim any size: the picture's memory is taken only once the
// data can hold it.
TEST(ImageCodec, ClaimedSidesNeedTheirData) {
    // 10000 x 10000 RGBA over a few hundred bytes: 400 MB if believed.
    Bytes row(1 + 10000 * 4, 0);
    // One row of zeros for a header that promises 10000; it deflates to less than the 500 bytes
    // checked next.
    Bytes liarPng = rawPng(10000, 10000, 8, 6, row);
    EXPECT_LT(liarPng.size(), 500u);
    Bytes liarJpeg = *gfx::encodeJPEG(gradient(40, 30, true));
    for (size_t i = 2; i + 9 < liarJpeg.size(); ++i)
        if (liarJpeg[i] == 0xFF && liarJpeg[i + 1] == 0xC0) {
            // Offsets 5 and 7 are the height and the width. 10000 is 0x2710, so 0x27 goes first
            // and 0x10 after it.
            for (int k : {5, 7}) {
                liarJpeg[i + k] = uint8_t(10000 >> 8);
                liarJpeg[i + k + 1] = uint8_t(10000 & 0xFF);
            }
            break;
        }
    for (const Bytes* liar : {&liarPng, &liarJpeg}) {
        auto r = gfx::decodeImage(*liar);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("data is truncated"), std::string::npos) << r.error;
        // The child may grow by 64 MiB, far less than the 400 MB claimed. It must report the same
        // error, so merely failing to get the memory is not enough.
        EXPECT_TRUE(withAddressSpaceLimit(size_t(64) << 20, [liar] {
            auto again = gfx::decodeImage(*liar);
            return !again && again.error.find("data is truncated") != std::string::npos;
        }));
    }

    // The bound leaves the most compressed honest file alone: 2000 x 2000
    // black RGBA deflated at the highest level.
    Bytes raw;
    // A row is its filter byte and 8000 zeros, about 16 million bytes in all. Deflate can shrink
    // such data roughly a thousandfold, so a check of file size against claimed sides has to allow
    // that ratio.
    for (int y = 0; y < 2000; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), 2000 * 4, 0);
    }
    const Bytes black = rawPng(2000, 2000, 8, 6, raw, {}, {}, 9);
    auto r = gfx::decodePNG(black);
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.image->width(), 2000);
    EXPECT_EQ(r.image->pixel(1999, 1999)[3], 0);
}

TEST(ImageCodec, DecodeImageFileReadsAndReportsMissingFiles) {
    testsupport::TempDir dir;
    Image img = gradient(5, 4, false);
    const Bytes png = *gfx::encodePNG(img);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(dir.file("a.png"), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    auto r = gfx::decodeImageFile(dir.file("a.png"));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(maxDifference(img, *r.image), 0);

    auto missing = gfx::decodeImageFile(dir.file("none.png"));
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;

    // Creates the file without content: it can be opened but holds no data.
    std::ofstream(dir.file("empty.jpg"));
    EXPECT_FALSE(gfx::decodeImageFile(dir.file("empty.jpg")));
    EXPECT_FALSE(gfx::decodeImageFile(dir.path()));   // a folder
}

// A prefetched file gives what the serial decode gives, errors included, and
// is taken once.
TEST(ImageCodec, PrefetchedFilesDecodeAsTheSerialRoadOnce) {
    testsupport::TempDir dir;
    auto write = [&](const std::string& name, const Bytes& bytes) {
        std::ofstream(dir.file(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return dir.file(name);
    };
    const Bytes png = *gfx::encodePNG(gradient(9, 7, false));
    const std::string good = write("good.png", png);
    const std::string broken = write("broken.png", Bytes(png.begin(), png.begin() + png.size() / 2));
    const std::string missing = dir.file("none.png");
    const std::string paths[] = {good, broken, missing};

    for (bool premultiply : {false, true}) {
        std::vector<gfx::DecodeResult> serial;
        // These results are collected before any prefetch, because decodeImageFile() would
        // otherwise take a waiting result instead of decoding by itself.
        for (const std::string& path : paths) serial.push_back(gfx::decodeImageFile(path, premultiply));
        for (const std::string& path : paths) gfx::prefetchImageFile(path, premultiply);
        gfx::prefetchImageFile(good, premultiply);  // already under way
        // The repeated request adds no entry, while the broken and the missing file each keep one,
        // so that their errors can be handed over too.
        EXPECT_EQ(gfx::prefetchedImageFileCount(), 3u);
        for (size_t i = 0; i < serial.size(); ++i) {
            gfx::DecodeResult ahead = gfx::decodeImageFile(paths[i], premultiply);
            ASSERT_EQ(bool(ahead), bool(serial[i])) << paths[i];
            EXPECT_EQ(ahead.error, serial[i].error);
            if (ahead) {
                EXPECT_EQ(maxDifference(*ahead.image, *serial[i].image), 0);
                EXPECT_EQ(ahead.image->premultiplied(), premultiply);
            }
        }
        EXPECT_EQ(gfx::prefetchedImageFileCount(), 0u);
    }

    // The other form is not taken; a taken file is read afresh next time.
    gfx::prefetchImageFile(good, true);
    EXPECT_FALSE(gfx::decodeImageFile(good, false).image->premultiplied());
    // The premultiplied result is still waiting, since the straight request was decoded
    // separately. The next call takes it.
    EXPECT_EQ(gfx::prefetchedImageFileCount(), 1u);
    ASSERT_TRUE(gfx::decodeImageFile(good, true));
    // Replaces the 9 x 7 picture once its result has been taken. A width of 3 then proves that the
    // file was read again.
    write("good.png", *gfx::encodePNG(gradient(3, 2, true)));
    EXPECT_EQ(gfx::decodeImageFile(good, true).image->width(), 3);

    gfx::prefetchImageFile(good, true);
    gfx::discardPrefetchedImageFiles();
    EXPECT_EQ(gfx::prefetchedImageFileCount(), 0u);
}

TEST(ImageCodec, EncodersRefuseEmptyImages) {
    foundation::Log::Capture log;
    EXPECT_FALSE(gfx::encodePNG(Image()));
    EXPECT_FALSE(gfx::encodeJPEG(Image()));
    EXPECT_TRUE(log.contains("empty image"));
}

// Damaged copies of good files: each decodes completely or fails cleanly.
TEST(ImageCodec, DamagedFilesNeverCrash) {
    const Image img = gradient(48, 32, false);
    // The third source carries an EXIF segment, so that damage can fall on the orientation data as
    // well.
    const Bytes sources[] = {*gfx::encodePNG(img), *gfx::encodeJPEG(img, 0.8f),
                             withExifOrientation(*gfx::encodeJPEG(img), 6, EXIF_BYTE_ORDER_INTEL)};
    std::mt19937 rng(11);
    int failures = 0;
    for (const Bytes& src : sources)
        for (int i = 0; i < 300; ++i) {
            Bytes d = src;
            const int edits = 1 + int(rng() % 8);
            // Since C++17 the right side is evaluated first, so the value is drawn before the
            // position and the fixed seed gives the same damage with each compiler. An edit may
            // happen to write the byte that was there.
            for (int e = 0; e < edits; ++e) d[rng() % d.size()] = uint8_t(rng());
            // Every third copy is also cut, to a length between 0 and one byte less than it had.
            if (i % 3 == 0) d.resize(rng() % d.size());
            auto r = gfx::decodeImage(d);
            if (r) {
                // A success must come with the full four bytes for each pixel.
                ASSERT_EQ(r.image->byteCount(), size_t(r.image->width()) * r.image->height() * 4);
            } else {
                ASSERT_FALSE(r.error.empty());
                ++failures;
            }
        }
    // Of the 900 copies 300 are cut, so far more than 100 failures are likely. Fewer would mean
    // that the damage hardly reaches the decoders.
    EXPECT_GT(failures, 100);
}
