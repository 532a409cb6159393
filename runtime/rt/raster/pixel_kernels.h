#pragma once
// The vector implementations behind the spans of pixel_ops.h, one namespace per
// instruction set, and the table the dispatcher picks from. Private to rt/raster.
#include <cstdint>

#include "rt/raster/pixel_ops.h"

#if defined(__SSE2__)
#define RT_RASTER_HAVE_SSE2 1
#endif
// AVX2 kernels are compiled with a target attribute and used only when the CPU has
// it, so the rest of the build stays at the baseline instruction set.
#if RT_RASTER_HAVE_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RT_RASTER_HAVE_AVX2 1
#endif

namespace rt::px {

struct Kernels {
    void (*fill)(uint32_t*, uint32_t, int);
    void (*blend)(uint32_t*, const uint32_t*, int);
    void (*blendScaled)(uint32_t*, const uint32_t*, int, const ChannelScale&);
    void (*blendSolid)(uint32_t*, uint32_t, int);
    void (*blendSolidRect)(uint32_t*, int, int, int, uint32_t);
    void (*blendMask)(uint32_t*, const uint8_t*, uint32_t, int);
    void (*bilinear)(const uint32_t*, int, int64_t, int64_t, int64_t, int64_t, uint32_t*, int);
};

#if RT_RASTER_HAVE_SSE2
namespace sse2 {
void fillSpan(uint32_t* dst, uint32_t colour, int n);
void blendSpan(uint32_t* dst, const uint32_t* src, int n);
void blendScaledSpan(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f);
void blendSolidSpan(uint32_t* dst, uint32_t colour, int n);
void blendSolidRect(uint32_t* dst, int stride, int n, int rows, uint32_t colour);
void blendMaskSpan(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n);
void bilinearRun(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out,
                 int n);
}  // namespace sse2
#endif

#if RT_RASTER_HAVE_AVX2
namespace avx2 {
bool cpuHasAvx2();
void fillSpan(uint32_t* dst, uint32_t colour, int n);
void blendSpan(uint32_t* dst, const uint32_t* src, int n);
void blendScaledSpan(uint32_t* dst, const uint32_t* src, int n, const ChannelScale& f);
void blendSolidSpan(uint32_t* dst, uint32_t colour, int n);
void blendSolidRect(uint32_t* dst, int stride, int n, int rows, uint32_t colour);
void blendMaskSpan(uint32_t* dst, const uint8_t* coverage, uint32_t colour, int n);
void bilinearRun(const uint32_t* pix, int stride, int64_t u, int64_t v, int64_t du, int64_t dv, uint32_t* out,
                 int n);
}  // namespace avx2
#endif

}  // namespace rt::px
