/*
 * Resizes bitmaps by separable filtering. makeTaps works out, for one axis, which source pixels
 * feed an output pixel and with what fixed-point weights; horizontalPass and verticalPass apply
 * them along rows and down columns. resizeImage drives this: it turns the input upright,
 * premultiplies it if needed, halves very large pictures, picks the cheaper pass order and
 * restores the input's alpha form. A middle buffer links the passes, so the first has to finish
 * before the second starts. forRows splits a pass into bands of output rows that do not overlap.
 */
#include "platform/graphics/ImageResize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/graphics/ImageCodec.h"

namespace gfx {

namespace {

constexpr int kShift = 14;             // fixed-point weights: 1.0 = 1 << kShift
// Added to each sum so that the shift in clampByte rounds to nearest: 200.5 is 3284992, plus 8192
// is 3293184, and >> 14 gives 201.
constexpr int32_t kHalf = 1 << (kShift - 1);

double sinc(double x) {
    // The limit at zero, which the division below would turn into 0 / 0.
    if (x == 0) return 1;
    x *= M_PI;
    return std::sin(x) / x;
}
double lanczos3(double x) {
    x = std::fabs(x);
    // Negative for x between 1 and 2, so a weighted sum can land below 0 or above 255; clampByte
    // and the alpha cap in resizeImage deal with that.
    return x < 3 ? sinc(x) * sinc(x / 3) : 0;
}
double tent(double x) {
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

// For each output pixel along one axis: the first source pixel and the
// fixed-point weights of the source pixels from there on.
struct Taps {
    // Distance between the weight rows of neighbouring output pixels; unused places at the end of
    // a row stay zero.
    int stride = 0;
    // start[i] + count[i] stays within the source side and count[i] is at least 1, so the passes
    // index the source without checks of their own.
    std::vector<int> start, count;
    std::vector<int32_t> weights;   // out * stride
};

// Example for 8 to 4 pixels at Low: scale 2, radius 2. Output pixel 0 has its centre at 1, so
// source pixels 0, 1 and 2 get 0.75, 0.75 and 0.25, and pixel 3 gets nothing. Divided by their sum
// 1.75 they become 7022, 7022 and 2341, one over 16384, so the first drops to 7021.
Taps makeTaps(int in, int out, Quality quality) {
    const double scale = double(in) / out;
    const bool high = quality == Quality::High;
    const double support = high ? 3.0 : 1.0;
    // When reducing, the filter is stretched by the scale so that it covers the source pixels
    // between two outputs; when enlarging it keeps its natural width.
    const double spread = std::max(scale, 1.0);
    const double radius = support * spread;
    Taps t;
    // The window is rounded outwards at both ends, and the extra 3 leaves room for that.
    t.stride = int(std::ceil(2 * radius)) + 3;
    t.start.resize(out);
    t.count.resize(out);
    t.weights.assign(size_t(out) * t.stride, 0);
    std::vector<double> w(t.stride);
    for (int i = 0; i < out; ++i) {
        // Pixel centres lie at half positions in both pictures, which keeps the result from
        // shifting towards one edge.
        const double centre = (i + 0.5) * scale;
        const int first = int(std::floor(centre - radius)), last = int(std::ceil(centre + radius));
        const int lo = std::clamp(first, 0, in - 1);
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0;
        int hi = lo;
        // Taps outside the picture are left out and the rest renormalised.
        for (int j = std::max(first, 0); j <= std::min(last, in - 1); ++j) {
            const double v = high ? lanczos3((j + 0.5 - centre) / spread) : tent((j + 0.5 - centre) / spread);
            // Zero weights do not move hi, so trailing ones are cut from the count; leading ones
            // stay as zeros because the row begins at lo.
            if (v == 0) continue;
            w[j - lo] += v;
            sum += v;
            hi = std::max(hi, j);
        }
        if (sum == 0) {   // cannot happen for these filters; keep nearest
            w[0] = 1;
            sum = 1;
        }
        int32_t* iw = t.weights.data() + size_t(i) * t.stride;
        int32_t total = 0, biggest = 0;
        const int n = hi - lo + 1;
        for (int k = 0; k < n; ++k) {
            iw[k] = int32_t(std::lround(w[k] / sum * (1 << kShift)));
            total += iw[k];
            if (iw[k] > iw[biggest]) biggest = k;
        }
        // Rounding can leave the total slightly off. The difference goes to the largest weight,
        // where it matters least, and a flat area keeps its exact value.
        iw[biggest] += (1 << kShift) - total;   // weights sum to exactly one
        t.start[i] = lo;
        t.count[i] = n;
    }
    return t;
}

inline uint8_t clampByte(int32_t v) {
    // Negative sums stay negative through the shift and become 0 below.
    v >>= kShift;
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The two passes multiply pairs of 16-bit values (SSE2 pmaddwd) where the
// processor has it; weights fit 16 bits (|w| <= 1.0 + overshoot < 2.0).

// Rows y0..y1 of `inW` pixels: src (inW x h) -> dst (outW x h).
void horizontalPass(const uint8_t* src, int inW, int y0, int y1, uint8_t* dst, int outW, const Taps& t) {
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = src + size_t(y) * inW * 4;
        uint8_t* o = dst + size_t(y) * outW * 4;
        for (int x = 0; x < outW; ++x, o += 4) {
            const int32_t* w = t.weights.data() + size_t(x) * t.stride;
            const uint8_t* p = row + size_t(t.start[x]) * 4;
            const int n = t.count[x];
            int32_t acc[4];
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            __m128i sum = _mm_set1_epi32(kHalf);
            int k = 0;
            // Reads 8 bytes, two pixels, at a time. The test on k + 1 keeps the load inside the
            // taps; an odd last pixel is read as 4 bytes after the loop.
            for (; k + 1 < n; k += 2) {
                __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k * 4));
                two = _mm_unpacklo_epi8(two, zero);                            // r0 g0 b0 a0 r1 g1 b1 a1
                two = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));         // r0 r1 g0 g1 b0 b1 a0 a1
                // w[k] goes to the low half and w[k + 1] to the high half of each lane. Without
                // the mask, the sign bits of a negative w[k] would overwrite its neighbour.
                const __m128i wk = _mm_set1_epi32(int32_t((uint32_t(w[k]) & 0xFFFF) | (uint32_t(w[k + 1]) << 16)));
                sum = _mm_add_epi32(sum, _mm_madd_epi16(two, wk));
            }
            if (k < n) {
                int32_t one;
                std::memcpy(&one, p + k * 4, 4);
                __m128i px = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(one), zero), zero);
                // The high half of each lane is zero in both factors, so madd yields just the
                // signed product with w[k].
                sum = _mm_add_epi32(sum, _mm_madd_epi16(px, _mm_set1_epi32(w[k] & 0xFFFF)));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(acc), sum);
#else
            acc[0] = acc[1] = acc[2] = acc[3] = kHalf;
            for (int k = 0; k < n; ++k, p += 4)
                for (int c = 0; c < 4; ++c) acc[c] += w[k] * p[c];
#endif
            for (int c = 0; c < 4; ++c) o[c] = clampByte(acc[c]);
        }
    }
}

// Output rows y0..y1 of columns: src (w x inH) -> dst (w x outH).
void verticalPass(const uint8_t* src, int w, int y0, int y1, uint8_t* dst, const Taps& t) {
    const size_t rowBytes = size_t(w) * 4;
    // One running sum per byte of the row. Adding whole source rows to it walks memory in order
    // instead of jumping down each column.
    std::vector<int32_t> acc(rowBytes + 16);
    for (int y = y0; y < y1; ++y) {
        std::fill(acc.begin(), acc.end(), kHalf);
        const int32_t* wt = t.weights.data() + size_t(y) * t.stride;
        const int n = t.count[y];
        int k = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        // Whole groups of 16 bytes go through SSE2 and the scalar loop takes the rest: a row of 5
        // pixels has 20 bytes, 16 in vectors and 4 after them.
        const size_t vecBytes = rowBytes & ~size_t(15);
        for (; k + 1 < n; k += 2) {
            const uint8_t* r0 = src + size_t(t.start[y] + k) * rowBytes;
            const uint8_t* r1 = r0 + rowBytes;
            const __m128i wk = _mm_set1_epi32(int32_t((uint32_t(wt[k]) & 0xFFFF) | (uint32_t(wt[k + 1]) << 16)));
            int32_t* a = acc.data();
            size_t i = 0;
            for (; i < vecBytes; i += 16, a += 16) {
                const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
                const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
                // Interleaving puts the bytes of both rows side by side, so one madd gives r0 *
                // wt[k] + r1 * wt[k + 1] for four bytes.
                const __m128i lo = _mm_unpacklo_epi8(v0, v1), hi = _mm_unpackhi_epi8(v0, v1);   // byte pairs
                const __m128i q[4] = {_mm_unpacklo_epi8(lo, zero), _mm_unpackhi_epi8(lo, zero),
                                      _mm_unpacklo_epi8(hi, zero), _mm_unpackhi_epi8(hi, zero)};
                for (int j = 0; j < 4; ++j) {
                    __m128i* dstAcc = reinterpret_cast<__m128i*>(a + 4 * j);
                    _mm_storeu_si128(dstAcc, _mm_add_epi32(_mm_loadu_si128(dstAcc), _mm_madd_epi16(q[j], wk)));
                }
            }
            for (; i < rowBytes; ++i) acc[i] += wt[k] * r0[i] + wt[k + 1] * r1[i];
        }
#endif
        // Takes the odd last row after the paired loop, or the full set of rows where SSE2 is
        // missing.
        for (; k < n; ++k) {
            const uint8_t* row = src + size_t(t.start[y] + k) * rowBytes;
            const int32_t wk = wt[k];
            for (size_t i = 0; i < rowBytes; ++i) acc[i] += wk * row[i];
        }
        uint8_t* o = dst + size_t(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; ++i) o[i] = clampByte(acc[i]);
    }
}

// Halves the chosen sides (odd last rows or columns dropped), averaging
// each 2 x 2 (or 2 x 1) block.
Image halve(const Image& in, bool alongX, bool alongY) {
    const int w = alongX ? in.width() / 2 : in.width(), h = alongY ? in.height() / 2 : in.height();
    Image out(w, h);
    const int sx = alongX ? 2 : 1, sy = alongY ? 2 : 1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* r0 = in.pixel(0, y * sy);
        // With one side halved, r1 equals r0 or i1 equals i0, so each sample counts twice and the
        // same formula still holds: 10 and 13 give (10 + 10 + 13 + 13 + 2) >> 2 = 12.
        const uint8_t* r1 = in.pixel(0, y * sy + sy - 1);
        uint8_t* o = out.pixel(0, y);
        for (int x = 0; x < w; ++x, o += 4) {
            const size_t i0 = size_t(x) * sx * 4, i1 = i0 + size_t(sx - 1) * 4;
            for (int c = 0; c < 4; ++c) o[c] = uint8_t((r0[i0 + c] + r0[i1 + c] + r1[i0 + c] + r1[i1 + c] + 2) >> 2);
        }
    }
    return out;
}

Image nearest(const Image& in, int outW, int outH) {
    Image out(outW, outH);
    std::vector<int> xs(outW);
    // Samples at the pixel centre: from 4 to 2 pixels this picks columns 1 and 3. The min guards
    // the last column against rounding. The table saves repeating the division for each row.
    for (int x = 0; x < outW; ++x) xs[x] = std::min(in.width() - 1, int((x + 0.5) * in.width() / outW));
    for (int y = 0; y < outH; ++y) {
        const int sy = std::min(in.height() - 1, int((y + 0.5) * in.height() / outH));
        const uint8_t* row = in.pixel(0, sy);
        uint8_t* o = out.pixel(0, y);
        for (int x = 0; x < outW; ++x, o += 4) std::memcpy(o, row + size_t(xs[x]) * 4, 4);
    }
    return out;
}

// Runs body(y0, y1) over row bands on the worker pool when the work is large.
template <typename F>
void forRows(int rows, double work, F body) {
    auto& pool = foundation::WorkerPool::shared();
    // `work` is a rough count of weight multiplications; small jobs stay on the calling thread,
    // where handing out bands would cost more than it saves.
    const int bands = work < 2e6 ? 1 : std::min<int>(int(pool.threadCount()) + 1, rows);
    if (bands <= 1) {
        body(0, rows);
        return;
    }
    // Rounded up, so late bands can be short or empty: 9 rows in 8 bands give 2 each, band 4 gets
    // one row and bands 5 to 7 are skipped by the test below.
    const int per = (rows + bands - 1) / bands;
    pool.forEach(size_t(bands), [&](size_t b) {
        const int y0 = int(b) * per, y1 = std::min(rows, y0 + per);
        if (y0 < y1) body(y0, y1);
    });
}

bool opaque(const Image& img) {
    const uint8_t* p = img.data();
    for (size_t i = 3; i < img.byteCount(); i += 4)
        if (p[i] != 255) return false;
    return true;
}

} // namespace

Image resizeImage(const Image& image, int width, int height, Quality quality) {
    if (image.empty() || width <= 0 || height <= 0) return Image();
    // Multiplied in 64 bits, since two valid int sides can overflow an int.
    if (int64_t(width) * height > kMaxImagePixels) {
        ORV_LOG("resize: %d x %d pixels is over the image limit", width, height);
        return Image();
    }
    // Remembered from the input, because `work` may soon point to a premultiplied copy.
    const bool straight = !image.premultiplied();
    // Work on the input itself unless it must be turned or premultiplied.
    Image copy;
    // Points to the bitmap to read from: the caller's image, or `copy` once a step had to change
    // something. The input itself is not modified.
    const Image* work = &image;
    if (image.orientation() != OrientationUp) {
        copy = image.oriented();
        work = &copy;
    }
    const bool alpha = !opaque(*work);
    // Averaging straight colour would let the hidden colour of transparent pixels bleed into
    // visible edges.
    if (alpha && !work->premultiplied()) {   // resample premultiplied colour
        // A turned picture is already in `copy` and can be premultiplied in place.
        if (work != &copy) copy = image;
        copy.premultiply();
        work = &copy;
    }

    Image out;
    if (work->width() == width && work->height() == height) {
        out = work == &copy ? std::move(copy) : image;
    } else if (quality == Quality::None) {
        out = nearest(*work, width, height);
    } else {
        if (quality == Quality::High) {
            // Very large reductions: box halving first, the filter does the rest.
            while (work->width() >= 8 * width || work->height() >= 8 * height) {
                // Stops once both sides are under 8 times the target: 1000 to 100 is halved once
                // to 500, and the filter does the remaining factor of 5. This keeps the tap count
                // small.
                copy = halve(*work, work->width() >= 8 * width, work->height() >= 8 * height);
                work = &copy;
            }
        }
        const int inW = work->width(), inH = work->height();
        const Taps tx = makeTaps(inW, width, quality), ty = makeTaps(inH, height, quality);
        out = Image(width, height);
        const uint8_t* in = work->data();
        uint8_t* dst = out.data();
        // Do the cheaper pass first.
        const double costXFirst = double(width) * inH * tx.stride, costYFirst = double(inW) * height * ty.stride;
        const double last = double(width) * height;
        // Example: 4000 x 1000 to 400 x 900 at Low has strides 23 and 6. Rows first costs 400 *
        // 1000 * 23 = 9.2 million, columns first 4000 * 900 * 6 = 21.6 million, so rows go first.
        if (costXFirst <= costYFirst) {
            std::vector<uint8_t> mid(size_t(width) * inH * 4);
            forRows(inH, costXFirst, [&](int y0, int y1) { horizontalPass(in, inW, y0, y1, mid.data(), width, tx); });
            forRows(height, last * ty.stride, [&](int y0, int y1) { verticalPass(mid.data(), width, y0, y1, dst, ty); });
        } else {
            std::vector<uint8_t> mid(size_t(inW) * height * 4);
            forRows(height, costYFirst, [&](int y0, int y1) { verticalPass(in, inW, y0, y1, mid.data(), ty); });
            forRows(height, last * tx.stride, [&](int y0, int y1) { horizontalPass(mid.data(), inW, y0, y1, dst, width, tx); });
        }
        if (alpha) {   // filter overshoot must not leave colour above alpha
            uint8_t* p = out.data();
            for (size_t i = 0; i < out.byteCount(); i += 4)
                for (int c = 0; c < 3; ++c) p[i + c] = std::min(p[i + c], p[i + 3]);
        }
    }
    out.setScale(image.scale());
    out.setOrientation(OrientationUp);
    // Opaque pixels are the same in both forms, so an opaque straight input is resampled as it is
    // and keeps its flag.
    out.setPremultiplied(alpha || image.premultiplied());   // as the data now is
    if (alpha && straight) out.unpremultiply();
    return out;
}

Size aspectFitPixelSize(const Image& image, Size box) {
    if (image.empty()) return {};
    return aspectFitPixelSize(image.orientedPixelSize(), box);
}

Size aspectFitPixelSize(Size s, Size box) {
    // Written as !(x > 0) so that NaN is turned away together with zero and negative sides.
    if (!(s.width > 0) || !(s.height > 0) || !(box.width > 0) || !(box.height > 0)) return {};
    // The tighter side decides: 4000 x 3000 in a 1000 x 1000 box gives 0.25 and 1000 x 750. A
    // 10000 x 10 strip in 100 x 100 would be 0.1 high and is raised to 1.
    const double k = std::min(box.width / s.width, box.height / s.height);
    auto side = [](double v) { return std::clamp(std::round(v), 1.0, 1e9); };
    return {side(s.width * k), side(s.height * k)};
}

Image resizeImageToFit(const Image& image, Size box, Quality quality) {
    const Size s = aspectFitPixelSize(image, box);
    // Checked as doubles before the conversion to int; the cap of 1e9 per side in
    // aspectFitPixelSize keeps that conversion in range.
    if (s.width <= 0 || s.width * s.height > double(kMaxImagePixels)) return Image();
    return resizeImage(image, int(s.width), int(s.height), quality);
}

} // namespace gfx
