// AVX2 spans: eight pixels at a time. Compiled for AVX2 through a target attribute
// and only called when the CPU reports AVX2 (see pixel_ops.cpp). Same formulas as
// the scalar reference, so the same bits; tails go to the SSE2 spans.
#include "rt/raster/pixel_kernels.h"

#if RT_RASTER_HAVE_AVX2

#include <immintrin.h>

// Each function using AVX2 intrinsics carries this attribute, the inline helpers included, so the
// rest of the file needs no AVX2 build flag.
#define RT_AVX2 __attribute__((target("avx2")))

namespace rt::px::avx2 {

// Deliberately without RT_AVX2: it has to run on a CPU that may lack those instructions.
bool cpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

namespace {

// Unaligned access, because a span may start at any pixel of a row.
RT_AVX2 inline __m256i load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
RT_AVX2 inline void store(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// mul255's rounding: with t = x*a + 128, (t + (t >> 8)) >> 8 equals (t * 257) >> 16,
// the high half of one multiply (t stays below 65536).
RT_AVX2 inline __m256i div255(__m256i prod) {
    // The multiply must be the unsigned one, since t can reach 65153. For 200 * 100, t = 20128 and
    // (20128 * 257) >> 16 = 78, which is 78.43 rounded.
    return _mm256_mulhi_epu16(_mm256_add_epi16(prod, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// As in SSE2, within each 128-bit half: unpack and pack keep pixels in order.
RT_AVX2 inline __m256i mulPerPixel(__m256i p, __m256i factor) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi32(factor, factor)));
    __m256i hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi32(factor, factor)));
    return _mm256_packus_epi16(lo, hi);
}

// The shortcuts need all eight pixels opaque or all eight zero; a mixed group takes the full
// blend, which gives the same values for such pixels.
RT_AVX2 inline void storeOver(uint32_t* dst, __m256i s) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
        store(dst, s);
        return;
    }
    // Tests the whole pixel, not just its alpha, because a nonzero colour byte would still be
    // added to dst.
    if (_mm256_testz_si256(s, s)) return;
    // 255 - alpha of each pixel, spread over its four unpacked 16-bit channels.
    const __m256i inverse = _mm256_xor_si256(s, _mm256_set1_epi32(-1));
    // Byte shuffles work within each 128-bit half, so the pattern is written twice. Index 3 or 7
    // picks a pixel's inverted alpha and -1 writes a zero byte above it: alpha 0x40 becomes
    // 0x00BF, or 191, in all four lanes.
    const __m256i spreadLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,  //
                                              3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i spreadHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,  //
                                              11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    const __m256i d = load(dst), zero = _mm256_setzero_si256();
    const __m256i lo =
        div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(inverse, spreadLo)));
    const __m256i hi =
        div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(inverse, spreadHi)));
    // The byte add wraps rather than saturates, so it relies on every source colour being <= its
    // alpha: with alpha 128, at most 128 + 127 = 255.
    store(dst, _mm256_add_epi8(s, _mm256_packus_epi16(lo, hi)));
}

}  // namespace

RT_AVX2 void fillSpan(uint32_t* dst, uint32_t colour, int n) {
    const __m256i c = _mm256_set1_epi32(int(colour));
    int i = 0;
    for (; i + 8 <= n; i += 8) store(dst + i, c);
    for (; i < n; ++i) dst[i] = colour;
}

// For n = 21, two steps here cover 16 pixels, the SSE2 span takes four more and its scalar tail
// the last one.
RT_AVX2 void blendSpan(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) storeOver(dst + i, load(src + i));
    sse2::blendSpan(dst + i, src + i, n - i);
}

RT_AVX2 void blendScaledSpan(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f) {
    // Lowest lane first, this is b, g, r, a, the order in which a little-endian pixel unpacks.
    const __m256i fv = _mm256_set1_epi64x(int64_t(uint64_t(f.b) | uint64_t(f.g) << 16 | uint64_t(f.r) << 32 |
                                                  uint64_t(f.a) << 48));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i p = load(src + i);
        __m256i lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), fv));
        __m256i hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), fv));
        // The scaled pixel's own alpha drives the blend, so no colour factor may exceed f.a by
        // enough to lift a colour above its alpha.
        storeOver(dst + i, _mm256_packus_epi16(lo, hi));
    }
    sse2::blendScaledSpan(dst + i, src + i, n - i, f);
}

RT_AVX2 void blendSolidSpan(uint32_t* dst, uint32_t colour, int n) {
    // True exactly when alpha is 255, whatever the colour bytes.
    if (colour >= 0xFF000000u) {
        fillSpan(dst, colour, n);
        return;
    }
    if (colour == 0) return;
    const __m256i s = _mm256_set1_epi32(int(colour));
    // One alpha serves the whole span, so a single factor fills every lane and no per-pixel
    // shuffle is needed.
    const __m256i ia = _mm256_set1_epi16(short(255 - (colour >> 24)));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i d = load(dst + i);
        __m256i lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia));
        __m256i hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia));
        store(dst + i, _mm256_add_epi8(s, _mm256_packus_epi16(lo, hi)));
    }
    sse2::blendSolidSpan(dst + i, colour, n - i);
}

RT_AVX2 void blendSolidRect(uint32_t* dst, int stride, int n, int rows, uint32_t colour) {
    // No row would fill a vector, and the SSE2 version handles one to three pixels without a call
    // per row.
    if (n < 8) {
        sse2::blendSolidRect(dst, stride, n, rows, colour);
        return;
    }
    for (int y = 0; y < rows; ++y, dst += stride) blendSolidSpan(dst, colour, n);
}

RT_AVX2 void blendMaskSpan(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n) {
    const __m256i s = _mm256_set1_epi32(int(colour));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // Loads exactly eight coverage bytes, so it never reads past the mask's span.
        __m128i c8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + i));
        if (_mm_cvtsi128_si64(c8) == 0) continue;
        // Each pixel's coverage in both 16-bit halves of its 32-bit lane.
        __m256i c = _mm256_cvtepu8_epi32(c8);
        // Coverage 200 becomes 0x00C800C8, the form mulPerPixel expects.
        c = _mm256_or_si256(c, _mm256_slli_epi32(c, 16));
        storeOver(dst + i, mulPerPixel(s, c));
    }
    sse2::blendMaskSpan(dst + i, coverage + i, colour, n - i);
}

// Two samples per step: pixel A in the low 128-bit half, pixel B in the high one,
// each worked exactly as the SSE2 sampler works one.
RT_AVX2 void bilinearRun(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv,
                         uint32_t* out, int n) {
    const __m256i round = _mm256_set1_epi16(128);
    int i = 0;
    // u and v advance together with i, so after the loop they are already the position of the
    // first pixel left over.
    for (; i + 2 <= n; i += 2, u += 2 * du, v += 2 * dv) {
        const int64_t u1 = u + du, v1 = v + dv;
        const uint32_t* pa = pix + (v >> kFracBits) * stride + (u >> kFracBits);
        const uint32_t* pb = pix + (v1 >> kFracBits) * stride + (u1 >> kFracBits);
        // Clear surroundings of sprites are common and give exactly 0: skip the maths.
        if ((pa[0] | pa[1] | pa[stride] | pa[stride + 1] | pb[0] | pb[1] | pb[stride] | pb[stride + 1]) == 0) {
            out[i] = out[i + 1] = 0;
            continue;
        }
        // The top eight fractional bits are the weight: u = 5.75 reads texels 5 and 6 with weight
        // 192. The x weight sits in the low 16 bits, the y weight in the high.
        const uint32_t wa = (uint32_t(u >> (kFracBits - 8)) & 0xFF) | (uint32_t(v >> (kFracBits - 8)) & 0xFF) << 16;
        const uint32_t wb =
            (uint32_t(u1 >> (kFracBits - 8)) & 0xFF) | (uint32_t(v1 >> (kFracBits - 8)) & 0xFF) << 16;
        const __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_cvtsi32_si128(int(wa))),
                                                  _mm_cvtsi32_si128(int(wb)), 1);
        // wy fills all eight lanes of each half, as both columns are blended vertically; wx needs
        // only the low four, where the final pixel forms.
        const __m256i wy = _mm256_shuffle_epi32(_mm256_shufflelo_epi16(w, 0x55), 0);
        const __m256i wx = _mm256_shufflelo_epi16(w, 0);
        auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
        const __m256i top = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(pa), pair(pb)));
        const __m256i bottom = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(pa + stride), pair(pb + stride)));
        // The lanes may wrap midway, but the true result fits 16 bits. With top 200, bottom 100
        // and weight 192: 51200 - 19200 = 32000, then (32000 + 128) >> 8 = 125.
        __m256i col =
            _mm256_add_epi16(_mm256_slli_epi16(top, 8), _mm256_mullo_epi16(_mm256_sub_epi16(bottom, top), wy));
        col = _mm256_srli_epi16(_mm256_add_epi16(col, round), 8);
        // Shifts within each half, bringing each sample's right column over its left one.
        const __m256i right = _mm256_srli_si256(col, 8);
        __m256i mix =
            _mm256_add_epi16(_mm256_slli_epi16(col, 8), _mm256_mullo_epi16(_mm256_sub_epi16(right, col), wx));
        mix = _mm256_srli_epi16(_mm256_add_epi16(mix, round), 8);
        const __m256i packed = _mm256_packus_epi16(mix, mix);
        // Packing also works per half, so pixel A lands in 32-bit element 0 and pixel B in element
        // 4.
        out[i] = uint32_t(_mm256_extract_epi32(packed, 0));
        out[i + 1] = uint32_t(_mm256_extract_epi32(packed, 4));
    }
    sse2::bilinearRun(pix, stride, u, v, du, dv, out + i, n - i);
}

}  // namespace rt::px::avx2

#endif
