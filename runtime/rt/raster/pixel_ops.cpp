// Scalar reference spans and the run-time choice of vector implementation.
#include "rt/raster/pixel_ops.h"

#include "rt/raster/pixel_kernels.h"

namespace rt::px {

// ---- Scalar reference spans ------------------------------------------------------

namespace {

void fillSpanScalar(uint32_t* dst, uint32_t colour, int n) {
    for (int i = 0; i < n; ++i) dst[i] = colour;
}

}  // namespace

void bilinearRunScalar(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv,
                       uint32_t* out, int n) {
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        // The bits above kFracBits select the texel and the next 8 are the blend weight, so half a
        // texel gives 128. Nothing is clamped, and p[stride + 1] is read, so callers must keep
        // each position short of the last row and column.
        const uint32_t* p = pix + (v >> kFracBits) * stride + (u >> kFracBits);
        out[i] = bilinear(p[0], p[1], p[stride], p[stride + 1], uint32_t(u >> (kFracBits - 8)) & 0xFF,
                          uint32_t(v >> (kFracBits - 8)) & 0xFF);
    }
}

void blendSpanScalar(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i];
        // Alpha is the top byte, so this one comparison finds opaque pixels, which simply replace
        // the target. Zero adds nothing and is skipped.
        if (s >= 0xFF000000u) dst[i] = s;
        else if (s != 0) dst[i] = over(s, dst[i]);
    }
}

void blendScaledSpanScalar(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f) {
    for (int i = 0; i < n; ++i) {
        uint32_t s = scaleChannels(src[i], f);
        // Tested after scaling, because the factors can make an opaque source translucent.
        if (s >= 0xFF000000u) dst[i] = s;
        else if (s != 0) dst[i] = over(s, dst[i]);
    }
}

void blendSolidSpanScalar(uint32_t* dst, uint32_t colour, int n) {
    if (colour >= 0xFF000000u) {
        fillSpanScalar(dst, colour, n);
        return;
    }
    if (colour == 0) return;
    // The target keeps the share the colour leaves over: alpha 0x80 gives 127. As premultiplied
    // channels never exceed their alpha, the sums below do not carry into the next channel.
    uint32_t ia = 255 - (colour >> 24);
    for (int i = 0; i < n; ++i) dst[i] = colour + mulLanes(dst[i], ia);
}

void blendSolidRectScalar(uint32_t* dst, int stride, int n, int rows, uint32_t colour) {
    // The stride counts pixels, not bytes, since dst points to 32-bit values.
    for (int y = 0; y < rows; ++y, dst += stride) blendSolidSpanScalar(dst, colour, n);
}

void blendMaskSpanScalar(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t c = coverage[i];
        if (c == 0) continue;
        // Coverage scales alpha and colour together, so the result is still premultiplied; full
        // coverage skips the multiplication.
        uint32_t s = c == 255 ? colour : mulLanes(colour, c);
        if (s >= 0xFF000000u) dst[i] = s;
        else if (s != 0) dst[i] = over(s, dst[i]);
    }
}

// ---- Dispatch ---------------------------------------------------------------------

namespace {

Kernels kernelsFor(Simd level) {
    // Filled by position, so the order must match the fields of Kernels. fill and blendSolid share
    // a signature, and swapping them would still compile. The scalar table remains in place where
    // no vector set was built.
    Kernels k{fillSpanScalar,       blendSpanScalar,          blendScaledSpanScalar, blendSolidSpanScalar,
              blendSolidRectScalar, blendMaskSpanScalar, bilinearRunScalar};
#if RT_RASTER_HAVE_SSE2
    if (level == Simd::Sse2 || level == Simd::Avx2)
        k = {sse2::fillSpan,       sse2::blendSpan,     sse2::blendScaledSpan, sse2::blendSolidSpan,
             sse2::blendSolidRect, sse2::blendMaskSpan, sse2::bilinearRun};
#endif
#if RT_RASTER_HAVE_AVX2
    if (level == Simd::Avx2) {
        k.fill = avx2::fillSpan;
        k.blend = avx2::blendSpan;
        k.blendScaled = avx2::blendScaledSpan;
        k.blendSolid = avx2::blendSolidSpan;
        k.blendSolidRect = avx2::blendSolidRect;
        k.blendMask = avx2::blendMaskSpan;
        k.bilinear = avx2::bilinearRun;
    }
#endif
    return k;
}

Simd bestAvailable() {
    // Tries the widest set first, so the order of these tests is the preference.
    if (simdAvailable(Simd::Avx2)) return Simd::Avx2;
    if (simdAvailable(Simd::Sse2)) return Simd::Sse2;
    return Simd::Scalar;
}

struct Active {
    Simd level;
    Kernels kernels;
};

// Chosen on first use, so drawing during static initialisation is safe too.
Active& active() {
    // A function-local static is initialised exactly once, even if several threads arrive
    // together.
    static Active a{bestAvailable(), kernelsFor(bestAvailable())};
    return a;
}

}  // namespace

bool simdAvailable(Simd level) {
    switch (level) {
        case Simd::Scalar: return true;
#if RT_RASTER_HAVE_SSE2
        // Needs no CPU test: this case exists only when the whole build already targets SSE2.
        case Simd::Sse2: return true;
#endif
#if RT_RASTER_HAVE_AVX2
        case Simd::Avx2: return avx2::cpuHasAvx2();
#endif
        // Catches levels whose kernels were not compiled in.
        default: return false;
    }
}

Simd activeSimd() { return active().level; }

bool setSimd(Simd level) {
    if (!simdAvailable(level)) return false;
    // Level and table are replaced together so they always agree; a refused level leaves both as
    // they were. The assignment takes no lock, so it must not run while another thread is drawing.
    active() = {level, kernelsFor(level)};
    return true;
}

void fillSpan(uint32_t* dst, uint32_t colour, int n) { active().kernels.fill(dst, colour, n); }
void blendSpan(uint32_t* dst, const uint32_t* src, int n) { active().kernels.blend(dst, src, n); }
void blendScaledSpan(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f) {
    active().kernels.blendScaled(dst, src, n, f);
}
void blendSolidSpan(uint32_t* dst, uint32_t colour, int n) { active().kernels.blendSolid(dst, colour, n); }
void blendSolidRect(uint32_t* dst, int stride, int n, int rows, uint32_t colour) {
    // Empty or negative sizes stop here, so a rectangle kernel called through this function can
    // count on at least one pixel and one row.
    if (n > 0 && rows > 0) active().kernels.blendSolidRect(dst, stride, n, rows, colour);
}
void blendMaskSpan(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n) {
    active().kernels.blendMask(dst, coverage, colour, n);
}
void bilinearRun(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out,
                 int n) {
    active().kernels.bilinear(pix, stride, u, v, du, dv, out, n);
}

}  // namespace rt::px
