/*
 * Turns PNG and JPEG bytes into `Image` objects and back, using libpng, zlib, libjpeg and
 * TurboJPEG. A decode picks the format by its leading bytes, checks the frame's sides and whether
 * the data could hold such a picture, then has the library write rows into memory owned by a
 * per-call state struct. That struct also keeps the error text, because both C libraries report
 * failure by longjmp and everything needed afterwards must outlive the jump. Encoding first brings
 * the image to its upright, suitably alpha-handled form, then runs one library call sequence or,
 * for fast PNG output, deflates strips in parallel and joins them. File decodes can be started
 * ahead on the worker pool; their futures wait in a mutex-guarded map until a matching request
 * takes them.
 */
#include "platform/graphics/ImageCodec.h"

#include <png.h>
// jpeglib.h needs size_t and FILE first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <turbojpeg.h>
#include <zlib.h>
#include <libexif/exif-data.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/ImageOrientation.h"

namespace gfx {

namespace {

// Whole files are read into memory; nothing legitimate comes near this.
constexpr std::streamoff kMaxFileBytes = std::streamoff(1) << 30;
// The most output one byte of deflate data can give.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Leaves `image` unset, which is what makes the result test false.
DecodeResult failure(std::string message) {
    DecodeResult r;
    r.error = std::move(message);
    return r;
}

// Serves both refusals of `sizeAcceptable`: a side of zero or less gets its own wording, anything
// else is reported against the pixel limit.
std::string sizeError(const char* format, int64_t w, int64_t h) {
    if (w <= 0 || h <= 0)
        return std::string(format) + " image has a zero side (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return std::string(format) + " image too large: " + std::to_string(w) + " x " + std::to_string(h) +
           " pixels (limit " + std::to_string(kMaxImagePixels) + ")";
}

// The product is taken in 64 bits, so two sides near 2^31 cannot overflow it. 10000 x 10000 is
// exactly the limit and passes; 10000 x 10001 is refused. Both sides then also fit an int, which
// the later casts rely on.
bool sizeAcceptable(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w * h <= kMaxImagePixels;
}

bool isPNG(const Bytes& d) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return d.size() >= 8 && std::memcmp(d.data(), sig, 8) == 0;
}

// The length test matters beyond sniffing: `jpegOrientation` starts its walk at offset 2 on the
// strength of it.
bool isJPEG(const Bytes& d) {
    return d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

// The image as it should be written: orientation applied and straight colour
// (or, with `overBlack`, colour composited over black, which for premultiplied
// data is the colour as stored). Opaque pictures need no conversion.
const Image& prepareForEncoding(const Image& in, bool overBlack, bool& opaque, Image& scratch) {
    // The result refers either to `in` or to `scratch`, so the caller must keep both alive while
    // using it. The input itself is never changed.
    const Image* img = &in;
    if (in.orientation() != OrientationUp) {
        scratch = in.oriented();
        img = &scratch;
    }
    // Asked after orienting, on the very pixels that will be written. With full alpha everywhere,
    // straight and premultiplied colour are equal, so the flag no longer matters.
    opaque = img->isOpaque();
    if (opaque || img->premultiplied() == overBlack) return *img;
    // An oriented picture already lives in `scratch` and is converted in place; otherwise the copy
    // is made here, just before it is needed.
    if (img != &scratch) scratch = *img;
    if (overBlack)
        scratch.premultiply();
    else
        scratch.unpremultiply();
    return scratch;
}

// ---------------------------------------------------------------- PNG

struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Borrowed from the caller's buffer, which must outlive the read. `pos` never passes `size`,
    // so the subtraction in `pngRead` cannot wrap.
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    // Holds the first message; later ones do not replace it.
    std::string error;
    Image image;
    std::vector<png_bytep> rows;
    Bytes out;
};

void pngError(png_structp png, png_const_charp message) {
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    // A C++ exception must not travel through libpng's C frames. If storing the message runs out
    // of memory, the text is dropped and the decode or encode still ends through the jump.
    try {
        if (s->error.empty()) s->error = message ? message : "unknown error";
    } catch (...) {
    }
    png_longjmp(png, 1);
}

// Installed in place of libpng's default handler, which would print warnings to stderr. Warnings
// do not stop a read or a write.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, size_t n) {
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    // `png_error` does not return, so the copy below runs only when all `n` bytes are there. A
    // cut-off file therefore ends in this message.
    if (s->size - s->pos < n) png_error(png, "data is truncated");
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

void pngWrite(png_structp png, png_bytep in, size_t n) {
    auto* s = static_cast<PngState*>(png_get_io_ptr(png));
    try {
        s->out.insert(s->out.end(), in, in + n);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

// Output goes to a vector, so there is nothing to flush. The function still has to be passed:
// libpng's default flush would take the io pointer, here a `PngState`, for a FILE.
void pngFlush(png_structp) {}

// libpng reports errors by longjmp: no object with a destructor may live in
// this frame across a libpng call. Everything sits in `s`.
bool readPng(PngState& s) {
    // Control comes back here with a nonzero value when `pngError` jumps; the message is then
    // already in `s.error`.
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &s, pngRead);
    png_read_info(s.png, s.info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(s.png, s.info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    if (!sizeAcceptable(w, h)) {
        s.error = sizeError("PNG", w, h);
        return false;
    }
    // Deflate expands at most 1032 times: the rest of the file must be able
    // to hold the scanlines before the picture's memory is taken.
    const int bitsPerPixel = depth * png_get_channels(s.png, s.info);
    // Each scanline is rounded up to whole bytes. A 1000 x 1000 picture at 32 bits needs 4,000,000
    // bytes, so at least 3876 bytes of file must remain: 3875 * 1032 = 3,999,000 falls short. The
    // filter bytes are left out, which keeps the bound on the lenient side.
    const uint64_t scanlineBytes = (uint64_t(w) * uint64_t(bitsPerPixel) + 7) / 8 * h;
    if (scanlineBytes > uint64_t(s.size - s.pos) * kMaxDeflateRatio) {
        s.error = "data is truncated";
        return false;
    }

    // The transformations from here on bring each colour type to 8-bit RGBA, the layout of
    // `Image`. They must be set before `png_read_update_info`, which fixes the output row format.
    png_set_expand(s.png);   // palette -> RGB, gray < 8 bits -> 8, tRNS -> alpha
    png_set_scale_16(s.png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(s.png);
    // Files with an alpha channel or a tRNS chunk get their alpha from the file. The others need
    // the filler byte to reach four channels, and 0xFF makes them opaque.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(s.png, s.info, PNG_INFO_tRNS))
        png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    // The row pointers lead straight into the image, so a row wider than `w * 4` bytes would
    // overrun it. The layout is checked before any memory is taken.
    if (png_get_channels(s.png, s.info) != 4 || png_get_bit_depth(s.png, s.info) != 8 ||
        png_get_rowbytes(s.png, s.info) != size_t(w) * 4) {
        s.error = "unsupported PNG pixel layout";
        return false;
    }

    // Left uninitialized: every row is written below, and the memory is
    // touched only as the rows arrive.
    s.image = Image::uninitialized(int(w), int(h));
    // Kept in the state and not in a local vector, since a longjmp out of `png_read_image` would
    // skip a local's destructor.
    s.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) s.rows[y] = s.image.pixel(0, int(y));
    png_read_image(s.png, s.rows.data());
    // Reads on to the IEND chunk, so a file that is cut after its last pixel is refused as well.
    png_read_end(s.png, nullptr);
    return true;
}

// `rgb` must hold width * height * 3 bytes when `withAlpha` is false; otherwise it is not read.
// The caller owns both buffers, so a longjmp leaves nothing behind in this frame.
bool writePng(PngState& s, const Image& img, bool withAlpha, const std::vector<uint8_t>& rgb, PNGPacking packing) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, &s, pngWrite, pngFlush);
    png_set_IHDR(s.png, s.info, png_uint_32(img.width()), png_uint_32(img.height()), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (packing == PNGPacking::FastToDecode) {
        // Filters only help a compressor. With level 0 storing the bytes as they are, leaving them
        // out spares the reader the work of undoing them.
        png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(s.png, 0);
    } else {
        // Run-length deflate: near the default's size on photos at a fraction of its time.
        png_set_compression_strategy(s.png, Z_RLE);
    }
    png_write_info(s.png, s.info);
    const size_t rgbStride = size_t(img.width()) * 3;
    for (int y = 0; y < img.height(); ++y) {
        const uint8_t* row = withAlpha ? img.pixel(0, y) : rgb.data() + rgbStride * size_t(y);
        png_write_row(s.png, const_cast<png_bytep>(row));
    }
    png_write_end(s.png, nullptr);
    return true;
}

// Rows deflated in strips on the worker pool: each strip its own raw deflate
// stream ended by a sync flush (the last by the final block), so that the
// strips join into one zlib stream whose Adler-32 is combined from theirs.
// Every row is filtered "Up" against the row above it in the picture, which
// keeps the strips independent. Each strip is one IDAT chunk.
struct PngStrip {
    Bytes data;
    uLong adler = 0;
    uLong crc = 0;   // of "IDAT" and the chunk's data so far
    // Filtered size before compression, one filter byte a row included. `adler32_combine` needs it
    // to join the checksums.
    size_t rawBytes = 0;
    // Stays false unless every step for the strip has succeeded; a single false one makes the
    // whole encode fail.
    bool ok = false;
};

// The strips are raw deflate and carry no zlib framing, so this header is put before the first one
// and the Adler-32 trailer after the last.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};
// About this much filtered data a strip.
constexpr size_t kPngStripBytes = size_t(1) << 20;

void putBigEndian32(uint8_t* out, uint32_t v) {
    out[0] = uint8_t(v >> 24);
    out[1] = uint8_t(v >> 16);
    out[2] = uint8_t(v >> 8);
    out[3] = uint8_t(v);
}

// Length, type, data, CRC. The length counts the data alone, while the CRC covers type and data.
// It is passed in so that the strips' CRCs can be computed on the workers.
void appendPngChunk(Bytes& out, const char type[4], const uint8_t* data, size_t size, uLong crc) {
    uint8_t word[4];
    putBigEndian32(word, uint32_t(size));
    out.insert(out.end(), word, word + 4);
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    putBigEndian32(word, uint32_t(crc));
    out.insert(out.end(), word, word + 4);
}

// Passing a null `data` pointer to `crc32` would return the initial value and lose the type's
// contribution, hence the test on `size`.
uLong chunkCrc(const char type[4], const uint8_t* data, size_t size) {
    uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(type), 4);
    return size ? crc32(crc, data, uInt(size)) : crc;
}

// One scanline of `img` as stored: RGB or RGBA.
void pngRowBytes(const Image& img, int y, bool withAlpha, uint8_t* out) {
    const uint8_t* p = img.pixel(0, y);
    if (withAlpha) {
        // Copies a full stride into a buffer of width * 4 bytes, so the image's rows must not be
        // padded beyond that.
        std::memcpy(out, p, img.stride());
        return;
    }
    for (int x = 0; x < img.width(); ++x, p += 4, out += 3) std::memcpy(out, p, 3);
}

// Handles rows `first` up to but not including `end`. It writes to `strip` and otherwise only
// reads the image, so strips can run at the same time.
void deflatePngStrip(const Image& img, bool withAlpha, int first, int end, bool last, PngStrip& strip) {
    const size_t rowBytes = size_t(img.width()) * (withAlpha ? 4 : 3);
    Bytes raw((rowBytes + 1) * size_t(end - first));
    std::vector<uint8_t> above(rowBytes, 0), row(rowBytes);
    // Taken from the picture and not from the neighbouring strip, so no strip waits for another.
    // The first strip keeps the zeros, as PNG defines the row above the top one.
    if (first > 0) pngRowBytes(img, first - 1, withAlpha, above.data());
    uint8_t* o = raw.data();
    for (int y = first; y < end; ++y) {
        pngRowBytes(img, y, withAlpha, row.data());
        *o++ = PNG_FILTER_VALUE_UP;
        // The difference wraps modulo 256: a byte of 10 under one of 250 is stored as 16, and the
        // reader gets 250 + 16 = 266, again 10.
        for (size_t i = 0; i < rowBytes; ++i) o[i] = uint8_t(row[i] - above[i]);
        o += rowBytes;
        // The current row becomes the one above for the next pass; the old buffer is overwritten
        // by `pngRowBytes`.
        above.swap(row);
    }
    strip.rawBytes = raw.size();
    strip.adler = adler32(adler32(0, nullptr, 0), raw.data(), uInt(raw.size()));

    z_stream z{};
    // Negative window bits ask zlib for raw deflate, without header or trailer. Either would end
    // up in the middle of the joined stream.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    // Room for the worst case and the flush's empty stored block.
    strip.data.resize(deflateBound(&z, uLong(raw.size())) + 16);
    z.next_in = raw.data();
    z.avail_in = uInt(raw.size());
    z.next_out = strip.data.data();
    z.avail_out = uInt(strip.data.size());
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A sync flush is complete only if output space is left over; a full buffer could mean that
    // more is pending. The last strip must instead report the end of its stream.
    const bool done = last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0 && z.avail_out > 0;
    // Only ever shrinks (erase, not resize, so no fill is compiled in).
    strip.data.erase(strip.data.end() - std::ptrdiff_t(std::min<size_t>(z.avail_out, strip.data.size())),
                     strip.data.end());
    deflateEnd(&z);
    if (!done) return;
    // The CRC runs in the order of the bytes in the chunk: type, then for the first strip the zlib
    // header, then the data. The header is counted here but inserted later, in
    // `encodePngInStrips`.
    strip.crc = chunkCrc("IDAT", first == 0 ? kZlibHeader : nullptr, first == 0 ? 2 : 0);
    strip.crc = crc32(strip.crc, strip.data.data(), uInt(strip.data.size()));
    strip.ok = true;
}

// Nullopt means that a strip failed or a row is too long; no partial file is returned.
std::optional<Bytes> encodePngInStrips(const Image& img, bool withAlpha) {
    const int h = img.height();
    const size_t lineBytes = size_t(img.width()) * (withAlpha ? 4 : 3) + 1;
    // Together with the strip size this keeps a strip's raw bytes within zlib's 32-bit counts: a
    // longer row than a strip's target is a strip of its own.
    if (lineBytes > (size_t(1) << 30)) return std::nullopt;
    // For 1000 RGBA pixels a line is 4001 bytes, giving 1048576 / 4001 = 262 rows a strip. A
    // height of 2000 then makes 8 strips, the last starting at row 1834 with 166 rows.
    const int rowsPerStrip = int(std::clamp<size_t>(kPngStripBytes / lineBytes, 1, size_t(h)));
    const int strips = (h + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<PngStrip> parts(static_cast<size_t>(strips));
    // Each call touches its own element of `parts`, so no lock is needed. The code below reads
    // them all and relies on `forEach` returning after the last one has finished.
    foundation::WorkerPool::shared().forEach(parts.size(), [&](size_t i) {
        const int first = int(i) * rowsPerStrip;
        try {
            deflatePngStrip(img, withAlpha, first, std::min(h, first + rowsPerStrip), int(i) + 1 == strips,
                            parts[i]);
        } catch (const std::bad_alloc&) {
            parts[i].ok = false;
        }
    });
    // Signature 8, IHDR chunk 12 + 13 = 25, empty IEND chunk 12. Each strip adds its data and 12
    // bytes of chunk framing, and the zlib header and trailer add 6 more.
    size_t total = 8 + 25 + 12;
    uLong adler = adler32(0, nullptr, 0);
    for (const PngStrip& p : parts) {
        if (!p.ok) return std::nullopt;
        // Must go in picture order, since the combined Adler-32 depends on which part comes first.
        adler = adler32_combine(adler, p.adler, z_off_t(p.rawBytes));
        total += p.data.size() + 12;
    }
    total += sizeof kZlibHeader + 4;

    Bytes out;
    out.reserve(total);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), signature, signature + 8);
    uint8_t header[13] = {};
    putBigEndian32(header, uint32_t(img.width()));
    putBigEndian32(header + 4, uint32_t(h));
    // Bit depth 8. The bytes after the colour type stay zero: standard compression and filter
    // methods, no interlacing.
    header[8] = 8;
    header[9] = withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    appendPngChunk(out, "IHDR", header, sizeof header, chunkCrc("IHDR", header, sizeof header));
    uint8_t trailer[4];
    putBigEndian32(trailer, uint32_t(adler));
    for (size_t i = 0; i < parts.size(); ++i) {
        PngStrip& p = parts[i];
        // With a single strip both this and the trailer below apply to the same chunk. The header
        // is already in `p.crc`; the trailer is added to it here, as the total is known only after
        // all strips are done.
        if (i == 0) p.data.insert(p.data.begin(), kZlibHeader, kZlibHeader + 2);
        if (i + 1 == parts.size()) {
            p.data.insert(p.data.end(), trailer, trailer + 4);
            p.crc = crc32(p.crc, trailer, 4);
        }
        appendPngChunk(out, "IDAT", p.data.data(), p.data.size(), p.crc);
        // Swapping with an empty vector frees the strip's memory at once, so the compressed data
        // is not held twice until the end.
        Bytes().swap(p.data);
    }
    appendPngChunk(out, "IEND", nullptr, 0, chunkCrc("IEND", nullptr, 0));
    return out;
}

// ---------------------------------------------------------------- JPEG

struct TjDeleter {
    void operator()(void* h) const {
        if (h) tjDestroy(h);
    }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// The harmless case is tested first because libjpeg's text for it, "Corrupt JPEG data: ...
// extraneous bytes before marker", would also match the last test.
bool jpegWarningIsFatal(const std::string& message) {
    if (message.find("extraneous bytes") != std::string::npos) return false;
    return message.find("Premature end") != std::string::npos ||
           message.find("Corrupt JPEG data") != std::string::npos;
}

// libjpeg reports errors by longjmp, like libpng: everything that outlives a
// libjpeg call sits in the state.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump;
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::string error;       // a libjpeg error or a fatal warning
    // Kept apart from `error` so that `decodeJPEG` can report it without the "decode failed"
    // prefix.
    std::string sizeError;   // frame sides out of range
    int width = 0, height = 0;
    // The picture, allocated whole once the data can hold it, or else the
    // rows read so far (arithmetic coding has no such bound).
    Image image;
    std::vector<uint8_t> rows;
    // One row of CMYK samples, converted into the RGBA row after each read; unused for other
    // colour spaces.
    std::vector<uint8_t> cmykRow;
};

JpegState& jpegState(j_common_ptr cinfo) {
    return *static_cast<JpegState*>(cinfo->client_data);
}

// Replaces libjpeg's default handler, which would end the process. libjpeg expects this function
// not to return, so it jumps to the latest `setjmp` on `s.jump`.
void jpegErrorExit(j_common_ptr cinfo) {
    JpegState& s = jpegState(cinfo);
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    try {
        if (s.error.empty()) s.error = message;
    } catch (...) {
    }
    std::longjmp(s.jump, 1);
}

// Warnings that mean pixels are missing or damaged stop the decode there;
// others (extraneous bytes between segments, odd progression tables) leave a
// whole picture.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;   // trace messages
    char message[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, message);
    // The temporary string made for this call is gone before the longjmp below, which would skip
    // its destructor.
    if (!jpegWarningIsFatal(message)) return;
    JpegState& s = jpegState(cinfo);
    try {
        if (s.error.empty()) s.error = message;
    } catch (...) {
    }
    std::longjmp(s.jump, 1);
}

// Adobe's writers store CMYK inverted (0 = full ink); YCCK decodes to the
// same. Without their marker the values are ink amounts.
void cmykToRGBA(const uint8_t* cmyk, uint8_t* rgba, int n, bool adobeInverted) {
    for (int i = 0; i < n; ++i, cmyk += 4, rgba += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!adobeInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Ink-free is 255 here, so each channel is the colour scaled by black, rounded to nearest:
        // 128 with k = 128 gives (16384 + 127) / 255 = 64.
        rgba[0] = uint8_t((c * k + 127) / 255);
        rgba[1] = uint8_t((m * k + 127) / 255);
        rgba[2] = uint8_t((y * k + 127) / 255);
        rgba[3] = 0xFF;
    }
}

// Huffman-coded data spends at least one bit on each block of a component
// in its first scan: a frame whose every component has more blocks than the
// file has bits cannot be there.
bool jpegDataCanHoldFrame(const jpeg_decompress_struct& cinfo, size_t dataBytes) {
    if (cinfo.arith_code) return true;
    uint64_t fewest = UINT64_MAX;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        fewest = std::min(fewest, uint64_t(c.width_in_blocks) * uint64_t(c.height_in_blocks));
    }
    // An 8000 x 8000 frame with chroma halved both ways has 500 x 500 = 250,000 blocks in its
    // smallest components, so a file under 31,250 bytes is refused.
    return fewest / 8 <= dataBytes;
}

// The frame header alone (for a probe, or as the decode's first step).
bool readJpegHeader(JpegState& s) {
    // The handlers and `client_data` are set before `jpeg_create_decompress`, which keeps both
    // fields while clearing the rest; an error during the create already goes through
    // `jpegErrorExit`.
    s.cinfo.err = jpeg_std_error(&s.errors);
    s.errors.error_exit = jpegErrorExit;
    s.errors.emit_message = jpegMessage;
    s.cinfo.client_data = &s;
    if (setjmp(s.jump)) return false;
    jpeg_create_decompress(&s.cinfo);
    jpeg_mem_src(&s.cinfo, s.data, static_cast<unsigned long>(s.size));
    jpeg_read_header(&s.cinfo, TRUE);
    s.width = int(s.cinfo.image_width);
    s.height = int(s.cinfo.image_height);
    return true;
}

bool readJpeg(JpegState& s) {
    if (!readJpegHeader(s)) return false;
    // The jump point set in `readJpegHeader` died when that function returned. It has to be set
    // again in this frame before the next libjpeg call.
    if (setjmp(s.jump)) return false;
    const int64_t w = s.cinfo.image_width, h = s.cinfo.image_height;
    // Returns true although nothing was decoded: the caller must look at `sizeError` before it
    // uses the picture.
    if (!sizeAcceptable(w, h)) {
        s.sizeError = sizeError("JPEG", w, h);
        return true;
    }
    if (!jpegDataCanHoldFrame(s.cinfo, s.size)) {
        s.error = "data is truncated";
        return false;
    }
    // libjpeg turns YCCK into CMYK but does not convert CMYK to RGB, so these files are read as
    // CMYK and go through `cmykToRGBA`. Everything else is asked for as RGBA directly.
    const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&s.cinfo);
    // Row buffers are sized as width * 4, so any other output shape must stop here.
    if (s.cinfo.output_width != w || s.cinfo.output_height != h || s.cinfo.output_components != 4) {
        s.error = "unsupported JPEG pixel layout";
        return false;
    }
    s.width = int(w);
    s.height = int(h);
    const size_t stride = size_t(w) * 4;
    // Arithmetic-coded data proves nothing ahead: its rows go to memory that
    // grows as they are read.
    const bool growing = s.cinfo.arith_code;
    if (!growing) s.image = Image::uninitialized(s.width, s.height);
    if (cmyk) s.cmykRow.resize(stride);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const size_t y = s.cinfo.output_scanline;
        uint8_t* row;
        if (growing) {
            if (s.rows.size() < (y + 1) * stride) {
                // Capacity at least doubles, up to the full picture, so rows are not moved at each
                // step. With a stride of 4000 the third row needs 12,000 bytes, finds 8,000 and
                // reserves 16,000.
                if (s.rows.capacity() < (y + 1) * stride)
                    s.rows.reserve(std::min(size_t(h) * stride, std::max(s.rows.capacity() * 2, (y + 1) * stride)));
                s.rows.resize((y + 1) * stride);
            }
            row = s.rows.data() + y * stride;
        } else {
            row = s.image.pixel(0, int(y));
        }
        JSAMPROW out = cmyk ? s.cmykRow.data() : row;
        jpeg_read_scanlines(&s.cinfo, &out, 1);
        if (cmyk) cmykToRGBA(s.cmykRow.data(), row, s.width, s.cinfo.saw_Adobe_marker);
    }
    // Reads up to the end marker. If the data stops before it, the "Premature end" warning jumps
    // out and the decode fails.
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

// Runs `read` over `data` and releases libjpeg's memory (also after a
// failed create: it frees what exists).
bool runJpeg(JpegState& s, const Bytes& data, bool (*read)(JpegState&)) {
    s.data = data.data();
    s.size = data.size();
    bool ok = false;
    try {
        ok = read(s);
    } catch (const std::bad_alloc&) {
        s.error = "out of memory";
    }
    jpeg_destroy_decompress(&s.cinfo);
    return ok;
}

// Orientation code from the EXIF segment of a JPEG, 0 when there is none.
int jpegOrientation(const Bytes& d) {
    // Walks the marker segments from just after the two-byte start-of-image marker. Anything that
    // does not parse as a segment ends the walk with 0, so a bad header costs the orientation and
    // not the picture.
    size_t pos = 2;
    while (pos + 4 <= d.size()) {
        if (d[pos] != 0xFF) return 0;
        const uint8_t marker = d[pos + 1];
        if (marker == 0xFF) {   // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return 0;   // end of image, start of scan
        // These markers stand alone, with no length field to skip.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;
            continue;
        }
        // The stored length counts its own two bytes but not the marker. A value of 16 means 14
        // bytes of payload, and the next marker at `pos + 18`.
        const size_t len = (size_t(d[pos + 2]) << 8) | d[pos + 3];
        if (len < 2 || pos + 2 + len > d.size()) return 0;
        const uint8_t* payload = d.data() + pos + 4;
        const size_t payloadLen = len - 2;
        // Other data can use the same marker, so the "Exif" prefix decides; segments without it
        // are skipped. The first EXIF segment found settles the answer, even if it has no usable
        // orientation.
        if (marker == 0xE1 && payloadLen > 6 && std::memcmp(payload, "Exif\0\0", 6) == 0) {
            ExifData* exif = exif_data_new_from_data(payload, static_cast<unsigned int>(payloadLen));
            if (!exif) return 0;
            int code = 0;
            ExifEntry* e = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
            if (e && e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->data && e->size >= 2) {
                // Indexed by the EXIF value 1 to 8 and giving this program's orientation code:
                // EXIF 6 becomes 3. Entry 0 is never used, as the range test below excludes it.
                static const int fromExif[9] = {0, 0, 4, 1, 5, 6, 3, 7, 2};
                // The byte order is declared inside the EXIF data and differs between files.
                const int v = exif_get_short(e->data, exif_data_get_byte_order(exif));
                code = (v >= 1 && v <= 8) ? fromExif[v] : 0;
            }
            exif_data_unref(exif);
            return code;
        }
        pos += 2 + len;
    }
    return 0;
}

} // namespace

DecodeResult decodePNG(const Bytes& data, bool premultiply) {
    if (!isPNG(data)) return failure("not PNG data");
    PngState s;
    s.data = data.data();
    s.size = data.size();
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, pngError, pngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) {
        png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
        return failure("PNG decoder unavailable");
    }
    bool ok = false;
    try {
        // Catches allocation failures from our own code in `readPng`. Either way control reaches
        // the destroy call below, and a partly filled image goes away with `s`.
        ok = readPng(s);
    } catch (const std::bad_alloc&) {
        s.error = "out of memory";
    }
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    if (!ok) return failure("PNG decode failed: " + (s.error.empty() ? std::string("unknown error") : s.error));
    DecodeResult r;
    if (premultiply) s.image.premultiply();
    r.image = std::move(s.image);
    return r;
}

DecodeResult decodeJPEG(const Bytes& data, bool premultiply) {
    if (!isJPEG(data)) return failure("not JPEG data");
    JpegState s;
    if (!runJpeg(s, data, readJpeg)) return failure("JPEG decode failed: " + (s.error.empty() ? std::string("unknown error") : s.error));
    if (!s.sizeError.empty()) return failure(s.sizeError);

    DecodeResult r;
    try {
        Image img;
        // Empty means the rows were collected in `s.rows` because the data was arithmetic-coded.
        // By now the decode is complete, so the full size is known to be real.
        if (s.image.empty()) {
            img = Image::uninitialized(s.width, s.height);
            std::memcpy(img.data(), s.rows.data(), img.byteCount());
        } else {
            img = std::move(s.image);
        }
        img.setOrientation(jpegOrientation(data));
        img.markOpaque();
        if (premultiply) img.premultiply();   // opaque: the flag only
        r.image = std::move(img);
    } catch (const std::bad_alloc&) {
        return failure("JPEG decode failed: out of memory");
    }
    return r;
}

Size ImageProbe::orientedPixelSize() const {
    // 4000 x 3000 stored with a quarter-turn code is reported as 3000 x 4000.
    if (orientationSwapsSides(orientation)) return {double(height), double(width)};
    return {double(width), double(height)};
}

// Goes no further than the frame header and the EXIF segment, so no pixel memory is taken. It
// requires positive sides but leaves the pixel limit to the decode.
std::optional<ImageProbe> probeJPEG(const Bytes& data) {
    if (!isJPEG(data)) return std::nullopt;
    JpegState s;
    if (!runJpeg(s, data, readJpegHeader) || s.width <= 0 || s.height <= 0) return std::nullopt;
    return ImageProbe{s.width, s.height, jpegOrientation(data)};
}

// Both format tests check the length first, so empty data falls through to its own message.
DecodeResult decodeImage(const Bytes& data, bool premultiply) {
    if (isPNG(data)) return decodePNG(data, premultiply);
    if (isJPEG(data)) return decodeJPEG(data, premultiply);
    if (data.empty()) return failure("no image data");
    return failure("unknown image format");
}

namespace {

DecodeResult readAndDecodeFile(const std::string& path, bool premultiply) {
    // Opened at the end so that `tellg` gives the size before anything is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return failure("cannot open image file " + path);
    const std::streamoff size = in.tellg();
    if (size < 0) return failure("cannot read image file " + path);
    if (size > kMaxFileBytes) return failure("image file too large: " + path);
    Bytes data;
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return failure("image file too large: " + path);
    }
    in.seekg(0);
    // An empty file skips the read and gets "no image data" from `decodeImage`.
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size))
        return failure("cannot read image file " + path);
    DecodeResult r = decodeImage(data, premultiply);
    if (!r) r.error += " (" + path + ")";
    return r;
}

// Files being decoded ahead, by path and form, until decodeImageFile takes them.
struct Prefetches {
    std::mutex mutex;
    // The flag is part of the key because the two forms hold different pixels. `mutex` guards
    // every access to the map.
    std::map<std::pair<std::string, bool>, std::future<DecodeResult>> pending;
};

// Never destroyed, like the pool that fills it.
Prefetches& prefetches() {
    static Prefetches* p = new Prefetches;
    return *p;
}

} // namespace

void prefetchImageFile(const std::string& path, bool premultiply) {
    Prefetches& p = prefetches();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto key = std::make_pair(path, premultiply);
    // Check and insertion happen under one lock, so two threads asking for the same file cannot
    // both start a decode.
    if (p.pending.count(key)) return;
    p.pending.emplace(std::move(key), foundation::WorkerPool::shared().submit(
                                          [path, premultiply] { return readAndDecodeFile(path, premultiply); }));
}

// Counts decodes still running as well as finished ones.
size_t prefetchedImageFileCount() {
    Prefetches& p = prefetches();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.pending.size();
}

void discardPrefetchedImageFiles() {
    std::map<std::pair<std::string, bool>, std::future<DecodeResult>> dropped;
    {
        Prefetches& p = prefetches();
        std::lock_guard<std::mutex> lock(p.mutex);
        // The entries are moved out under the lock and waited for after it is released, so other
        // threads can prefetch or decode meanwhile.
        dropped.swap(p.pending);
    }
    for (auto& [key, result] : dropped) result.wait();
}

DecodeResult decodeImageFile(const std::string& path, bool premultiply) {
    std::future<DecodeResult> ahead;
    {
        Prefetches& p = prefetches();
        std::lock_guard<std::mutex> lock(p.mutex);
        // Spares building a key, with its copy of the path, when nothing is pending.
        if (!p.pending.empty()) {
            auto it = p.pending.find(std::make_pair(path, premultiply));
            if (it != p.pending.end()) {
                // Taking the entry out means each prefetch serves one call; the next request for
                // the path reads the file again.
                ahead = std::move(it->second);
                p.pending.erase(it);
            }
        }
    }
    // Waits, without the lock, if the worker is still decoding. A stored failure is returned as it
    // is, with no second attempt.
    if (ahead.valid()) return ahead.get();
    return readAndDecodeFile(path, premultiply);
}

std::optional<Bytes> encodePNG(const Image& image, PNGPacking packing) {
    if (image.empty()) {
        ORV_LOG("PNG encode: empty image");
        return std::nullopt;
    }
    PngState s;
    bool ok = false;
    try {
        Image scratch;
        bool opaque = false;
        const Image& img = prepareForEncoding(image, false, opaque, scratch);
        // This path builds the file itself and never creates a libpng struct, so returning here
        // leaves nothing to destroy.
        if (packing == PNGPacking::FastToEncode) {
            std::optional<Bytes> out = encodePngInStrips(img, !opaque);
            if (!out) ORV_LOG("PNG encode failed: out of memory");
            return out;
        }
        // Opaque pictures are written without alpha.
        std::vector<uint8_t> rgb;
        if (opaque) {
            const uint8_t* p = img.data();
            // Drops the fourth byte of each pixel. The loop treats the image as one run of pixels,
            // so rows must follow each other without gaps.
            rgb.resize(size_t(img.width()) * size_t(img.height()) * 3);
            uint8_t* o = rgb.data();
            for (size_t i = 0; i < img.byteCount(); i += 4, o += 3) std::memcpy(o, p + i, 3);
        }
        // A starting guess that saves early reallocations; `pngWrite` grows the buffer as needed.
        s.out.reserve(img.byteCount() / 4);
        s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, pngError, pngWarning);
        if (s.png) s.info = png_create_info_struct(s.png);
        if (s.png && s.info) ok = writePng(s, img, !opaque, rgb, packing);
    } catch (const std::bad_alloc&) {
        s.error = "out of memory";
    }
    // Reached after success, a libpng error or a failed allocation; the pointers may still be null
    // here, which libpng accepts.
    png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
    if (!ok) {
        ORV_LOG("PNG encode failed: %s", s.error.empty() ? "no encoder" : s.error.c_str());
        return std::nullopt;
    }
    // `s.out` is a member and not a local variable, so without the move the whole file would be
    // copied.
    return std::move(s.out);
}

std::optional<Bytes> encodeJPEG(const Image& image, float quality) {
    if (image.empty()) {
        ORV_LOG("JPEG encode: empty image");
        return std::nullopt;
    }
    // Only NaN differs from itself; it is taken as full quality. Other values are limited to 0..1.
    float qf = quality == quality ? std::clamp(quality, 0.0f, 1.0f) : 1.0f;
    // Rounds to nearest: 0.85 gives 85, and 0 gives 0, which is raised to 1, the lowest quality
    // TurboJPEG takes.
    const int q = std::clamp(static_cast<int>(qf * 100.0f + 0.5f), 1, 100);
    try {
        Image scratch;
        bool opaque = false;
        const Image& img = prepareForEncoding(image, true, opaque, scratch);
        TjHandle tj(tjInitCompress());
        if (!tj) {
            ORV_LOG("JPEG encode failed: no encoder");
            return std::nullopt;
        }
        // A null pointer with size 0 lets TurboJPEG allocate the output buffer itself. In the
        // call, pitch 0 means rows without padding, and chroma is kept at full resolution only at
        // quality 100; 99 and below halve it both ways.
        unsigned char* jpeg = nullptr;
        unsigned long jpegSize = 0;
        // Alpha is ignored: the colour stays as composited over black.
        const int rc = tjCompress2(tj.get(), img.data(), img.width(), 0, img.height(), TJPF_RGBX, &jpeg,
                                   &jpegSize, q == 100 ? TJSAMP_444 : TJSAMP_420, q, TJFLAG_ACCURATEDCT);
        if (rc != 0) {
            ORV_LOG("JPEG encode failed: %s", tjGetErrorStr2(tj.get()));
            tjFree(jpeg);
            return std::nullopt;
        }
        Bytes out(jpeg, jpeg + jpegSize);
        tjFree(jpeg);
        return out;
    } catch (const std::bad_alloc&) {
        ORV_LOG("JPEG encode failed: out of memory");
        return std::nullopt;
    }
}

} // namespace gfx
