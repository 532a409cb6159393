// SSE2 spans: four pixels at a time in 16-bit lanes, the same formulas as the
// scalar reference (see pixel_ops.h), so the same bits.
#include "rt/raster/pixel_kernels.h"

#if RT_RASTER_HAVE_SSE2

#include <emmintrin.h>

#include <cstring>

namespace rt::px::sse2 {

namespace {

inline __m128i load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// mul255 on eight 16-bit lanes holding x*a: t = x*a + 128; (t + (t >> 8)) >> 8, which
// equals (t * 257) >> 16, the high half of one multiply (t stays below 65536).
inline __m128i div255(__m128i prod) {
    return _mm_mulhi_epu16(_mm_add_epi16(prod, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Multiplies each pixel's four channels by that pixel's own factor, given in both
// 16-bit halves of its 32-bit lane (as 0x00010001 * factor would build it).
inline __m128i mulPerPixel(__m128i p, __m128i factor) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi32(factor, factor)));
    __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi32(factor, factor)));
    return _mm_packus_epi16(lo, hi);
}

// Writes four pixels of over(s, dst), skipping the work when all are opaque or empty.
inline void storeOver(uint32_t* dst, __m128i s) {
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) {
        store(dst, s);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) return;
    __m128i ia = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
    ia = _mm_or_si128(ia, _mm_slli_epi32(ia, 16));
    store(dst, _mm_add_epi8(s, mulPerPixel(load(dst), ia)));
}

}  // namespace

void fillSpan(uint32_t* dst, uint32_t colour, int n) {
    const __m128i c = _mm_set1_epi32(int(colour));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        store(dst + i, c);
        store(dst + i + 4, c);
    }
    for (; i < n; ++i) dst[i] = colour;
}

void blendSpan(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) storeOver(dst + i, load(src + i));
    blendSpanScalar(dst + i, src + i, n - i);
}

void blendScaledSpan(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f) {
    // Factors laid out as the unpacked channels are: b, g, r, a for two pixels.
    const __m128i fv = _mm_setr_epi16(short(f.b), short(f.g), short(f.r), short(f.a), short(f.b), short(f.g),
                                      short(f.r), short(f.a));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i p = load(src + i);
        __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), fv));
        __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), fv));
        storeOver(dst + i, _mm_packus_epi16(lo, hi));
    }
    blendScaledSpanScalar(dst + i, src + i, n - i, f);
}

void blendSolidSpan(uint32_t* dst, uint32_t colour, int n) {
    if (colour >= 0xFF000000u) {
        fillSpan(dst, colour, n);
        return;
    }
    if (colour == 0) return;
    const __m128i s = _mm_set1_epi32(int(colour));
    const __m128i ia = _mm_set1_epi16(short(255 - (colour >> 24)));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i d = load(dst + i);
        __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia));
        __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia));
        store(dst + i, _mm_add_epi8(s, _mm_packus_epi16(lo, hi)));
    }
    blendSolidSpanScalar(dst + i, colour, n - i);
}

void blendSolidRect(uint32_t* dst, int stride, int n, int rows, uint32_t colour) {
    if (n >= 4 || colour >= 0xFF000000u || colour == 0) {
        for (int y = 0; y < rows; ++y, dst += stride) blendSolidSpan(dst, colour, n);
        return;
    }
    // One to three pixels a row: a pair and a single, each worked as the span works four.
    const __m128i s = _mm_set1_epi32(int(colour));
    const __m128i ia = _mm_set1_epi16(short(255 - (colour >> 24)));
    const __m128i zero = _mm_setzero_si128();
    auto over = [&](__m128i d) {
        return _mm_add_epi8(s, _mm_packus_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia)), zero));
    };
    for (int y = 0; y < rows; ++y, dst += stride) {
        uint32_t* p = dst;
        if (n >= 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), over(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
            p += 2;
        }
        if (n & 1) *p = uint32_t(_mm_cvtsi128_si32(over(_mm_cvtsi32_si128(int(*p)))));
    }
}

void blendMaskSpan(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n) {
    const __m128i s = _mm_set1_epi32(int(colour));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t c4;
        std::memcpy(&c4, coverage + i, 4);
        if (c4 == 0) continue;
        // Each pixel's coverage in both 16-bit halves of its 32-bit lane.
        __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c4)), zero);
        c = _mm_unpacklo_epi16(c, c);
        // mulLanes(colour, 255) == colour, so full coverage needs no special case.
        storeOver(dst + i, mulPerPixel(s, c));
    }
    blendMaskSpanScalar(dst + i, coverage + i, colour, n - i);
}

void bilinearRun(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out,
                 int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const uint32_t* p = pix + (v >> kFracBits) * stride + (u >> kFracBits);
        if ((p[0] | p[1] | p[stride] | p[stride + 1]) == 0) {  // clear: exactly 0, skip the maths
            out[i] = 0;
            continue;
        }
        const uint32_t fx = uint32_t(u >> (kFracBits - 8)) & 0xFF, fy = uint32_t(v >> (kFracBits - 8)) & 0xFF;
        // fx and fy in the low two 16-bit lanes, then broadcast.
        const __m128i w = _mm_cvtsi32_si128(int(fx | (fy << 16)));
        const __m128i wy = _mm_shuffle_epi32(_mm_shufflelo_epi16(w, 0x55), 0);  // fy in every lane
        const __m128i wx = _mm_shufflelo_epi16(w, 0);                         // fx in lanes 0..3
        // Rows as 16-bit channels: [p00 | p10] and [p01 | p11].
        const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i bottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
        // lerp(a, b, f) = (a * 256 + (b - a) * f + 128) >> 8. The products may wrap
        // 16 bits but the true sum fits, so modular arithmetic gives it exactly.
        __m128i col = _mm_add_epi16(_mm_slli_epi16(top, 8), _mm_mullo_epi16(_mm_sub_epi16(bottom, top), wy));
        col = _mm_srli_epi16(_mm_add_epi16(col, round), 8);  // [left | right] columns
        const __m128i right = _mm_srli_si128(col, 8);
        __m128i mix = _mm_add_epi16(_mm_slli_epi16(col, 8), _mm_mullo_epi16(_mm_sub_epi16(right, col), wx));
        mix = _mm_srli_epi16(_mm_add_epi16(mix, round), 8);
        out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(mix, mix)));
    }
}

}  // namespace rt::px::sse2

#endif  // RT_RASTER_HAVE_SSE2
