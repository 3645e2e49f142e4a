/*
 * Blends 32-bit pixels over a destination in memory, taking them either from source pixels
 * modulated by a colour or from one solid colour. A row is worked from left to right by up to
 * three loops that share one column counter: eight pixels at a time with AVX2, four with SSE2,
 * then singly. The loops use the same round-down arithmetic in the same order, so a pixel's result
 * does not depend on its column or on the processor. A change to the rounding or order in one path
 * must therefore be made in the others too.
 */
#include "engine/render/SoftBlend.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Set only for 64-bit x86 with GNU-style compilers, because the code it guards needs their target
// attribute and __builtin_cpu_supports.
#define STOCKROOM_BLEND_AVX2 1
#endif

namespace engine {

namespace {

// x / 255 rounded down, exact for every product of two bytes.
constexpr uint32_t Div255(uint32_t x) {
    // For 254 this gives 255 >> 8 = 0, and for 255 it gives 256 >> 8 = 1. The largest product,
    // 65025, sums to 65025 + 1 + 254 = 65280, which still fits 16 bits, so the vector versions can
    // use the same formula in unsigned 16-bit lanes.
    return (x + 1 + (x >> 8)) >> 8;
}

uint32_t Channel(uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}

// One source pixel as SDL blends it: modulated, its colour multiplied by its alpha.
struct Premultiplied {
    // Filled by position in Prepare and BlendFill, so the order of the fields matters. No colour
    // exceeds a, since each is a byte multiplied by a and divided by 255; Over relies on that.
    uint32_t b, g, r, a;
};

Premultiplied Prepare(uint32_t s, Rgba8 mod) {
    // Alpha is modulated first because the colours are multiplied by the modulated value. With
    // colour 200, source alpha 128 and a modulation of 255 throughout, a stays 128 and the colour
    // becomes 200 * 128 / 255, rounded down to 100.
    uint32_t a = Div255(Channel(s, 24) * mod.a);
    return {Div255(Div255(Channel(s, 0) * mod.b) * a), Div255(Div255(Channel(s, 8) * mod.g) * a),
            Div255(Div255(Channel(s, 16) * mod.r) * a), a};
}

uint32_t Over(const Premultiplied& s, uint32_t d, BlendTarget target) {
    uint32_t inv = 255 - s.a;
    // The sums need no clamp: a source colour is at most s.a and the scaled destination at most
    // 255 - s.a, so they cannot carry into the next channel. With colour 100 and alpha 128 over
    // 255, the result is 100 + 127 = 227.
    uint32_t out = (s.b + Div255(inv * Channel(d, 0))) | ((s.g + Div255(inv * Channel(d, 8))) << 8) |
                   ((s.r + Div255(inv * Channel(d, 16))) << 16);
    // For other targets the top byte is left zero, whatever the destination held there.
    if (target == BlendTarget::Argb8888) {
        out |= (s.a + Div255(inv * Channel(d, 24))) << 24;
    }
    return out;
}

uint32_t* Row(uint32_t* base, int pitch, int y) {
    // The pitch counts bytes, not pixels, hence the step through char. Widening y first keeps the
    // product from overflowing int on large surfaces.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(base) + static_cast<ptrdiff_t>(y) * pitch);
}

const uint32_t* Row(const uint32_t* base, int pitch, int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(base) +
                                             static_cast<ptrdiff_t>(y) * pitch);
}

#if defined(__SSE2__)
// Eight 16-bit lanes, two pixels of B, G, R, A.
__m128i Div255(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
__m128i SpreadAlpha(__m128i x) {
    // 0xFF selects lane 3, the alpha, for all four places in each half.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

// Two source pixels modulated and premultiplied, and 255 minus their alpha.
void PrepareLanes(__m128i s, __m128i mod, __m128i& premultiplied, __m128i& inverse) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    __m128i m = Div255(_mm_mullo_epi16(s, mod));
    __m128i a = SpreadAlpha(m);
    // The alpha lane is multiplied by 255, which leaves it as it is.
    __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
    premultiplied = Div255(_mm_mullo_epi16(m, by));
    inverse = _mm_sub_epi16(full, a);
}

__m128i OverLanes(__m128i premultiplied, __m128i inverse, __m128i d) {
    return _mm_add_epi16(premultiplied, Div255(_mm_mullo_epi16(inverse, d)));
}
#endif

#if defined(STOCKROOM_BLEND_AVX2)
// The same lanes eight pixels at a time, where the processor has AVX2 (asked once).
#define STOCKROOM_AVX2 __attribute__((target("avx2")))

// The attribute lets this function use AVX2 though the rest of the build may not, so it and the
// others marked this way may run only after HasAvx2 has returned true.
STOCKROOM_AVX2 __m256i Div255x(__m256i x) {
    const __m256i one = _mm256_set1_epi16(1);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

STOCKROOM_AVX2 __m256i OverLanesX(__m256i premultiplied, __m256i inverse, __m256i d) {
    return _mm256_add_epi16(premultiplied, Div255x(_mm256_mullo_epi16(inverse, d)));
}

STOCKROOM_AVX2 void PrepareLanesX(__m256i s, __m256i mod, __m256i& premultiplied, __m256i& inverse) {
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i full = _mm256_set1_epi16(255);
    __m256i m = Div255x(_mm256_mullo_epi16(s, mod));
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(m, 0xFF), 0xFF);
    __m256i by = _mm256_or_si256(_mm256_andnot_si256(alphaLanes, a), _mm256_and_si256(alphaLanes, full));
    premultiplied = Div255x(_mm256_mullo_epi16(m, by));
    inverse = _mm256_sub_epi16(full, a);
}

// Blends the row's pixels eight at a time and returns how many it blended.
STOCKROOM_AVX2 int BlendRowAvx2(const uint32_t* s, uint32_t* d, int width, Rgba8 mod, BlendTarget target) {
    const __m256i zero = _mm256_setzero_si256();
    // Arguments run from the highest lane down, which puts blue in lane 0, matching the bytes of a
    // pixel once they are unpacked.
    const __m256i m = _mm256_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b, mod.a, mod.r,
                                       mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
    // Masks the finished pixels: all bits stay for Argb8888, while other targets have their top
    // byte cleared, as in Over.
    const __m256i keep =
        target == BlendTarget::Argb8888 ? _mm256_set1_epi32(-1) : _mm256_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        // True when all eight source alphas are zero. Such pixels premultiply to 0 with an inverse
        // of 255, which gives back the destination, so the arithmetic can be passed over; only the
        // top byte may still need clearing.
        bool transparent = _mm256_testz_si256(sp, _mm256_set1_epi32(static_cast<int>(0xFF000000u))) != 0;
        if (transparent && target == BlendTarget::Argb8888) {
            continue;
        }
        __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        if (transparent) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_and_si256(dp, keep));
            continue;
        }
        __m256i pLo;
        __m256i iLo;
        __m256i pHi;
        __m256i iHi;
        // Unpacking works within each 128-bit half, so the low result holds pixels 0, 1, 4 and 5
        // and the high one 2, 3, 6 and 7. The pack below works by halves too and restores the
        // order.
        PrepareLanesX(_mm256_unpacklo_epi8(sp, zero), m, pLo, iLo);
        PrepareLanesX(_mm256_unpackhi_epi8(sp, zero), m, pHi, iHi);
        __m256i lo = OverLanesX(pLo, iLo, _mm256_unpacklo_epi8(dp, zero));
        __m256i hi = OverLanesX(pHi, iHi, _mm256_unpackhi_epi8(dp, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_and_si256(_mm256_packus_epi16(lo, hi), keep));
    }
    return x;
}

STOCKROOM_AVX2 int FillRowAvx2(uint32_t* d, int width, const Premultiplied& p, BlendTarget target) {
    const __m256i zero = _mm256_setzero_si256();
    auto lane = [](uint32_t v) { return static_cast<short>(v); };
    const __m256i pre = _mm256_set_epi16(lane(p.a), lane(p.r), lane(p.g), lane(p.b), lane(p.a), lane(p.r),
                                         lane(p.g), lane(p.b), lane(p.a), lane(p.r), lane(p.g), lane(p.b),
                                         lane(p.a), lane(p.r), lane(p.g), lane(p.b));
    // One alpha serves the whole fill, so the inverse is the same in all lanes and is computed
    // once per row.
    const __m256i inv = _mm256_set1_epi16(lane(255 - p.a));
    const __m256i keep =
        target == BlendTarget::Argb8888 ? _mm256_set1_epi32(-1) : _mm256_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        __m256i lo = OverLanesX(pre, inv, _mm256_unpacklo_epi8(dp, zero));
        __m256i hi = OverLanesX(pre, inv, _mm256_unpackhi_epi8(dp, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                            _mm256_and_si256(_mm256_packus_epi16(lo, hi), keep));
    }
    return x;
}

bool HasAvx2() {
    // A function static, so the processor is queried on the first call and later rows only read
    // the answer.
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif

}  // namespace

void BlendModulated(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int width, int height,
                    Rgba8 mod, BlendTarget target) {
    for (int y = 0; y < height; ++y) {
        const uint32_t* s = Row(src, srcPitch, y);
        uint32_t* d = Row(dst, dstPitch, y);
        int x = 0;
#if defined(STOCKROOM_BLEND_AVX2)
        if (HasAvx2()) {
            // The count returned is a multiple of eight, and the loops below go on from it. A row
            // of 23 pixels takes 16 here, 4 in the SSE2 loop and 3 singly; without AVX2, SSE2
            // takes 20.
            x = BlendRowAvx2(s, d, width, mod, target);
        }
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i m = _mm_set_epi16(mod.a, mod.r, mod.g, mod.b, mod.a, mod.r, mod.g, mod.b);
        const __m128i keep =
            target == BlendTarget::Argb8888 ? _mm_set1_epi32(-1) : _mm_set1_epi32(0x00FFFFFF);
        for (; x + 4 <= width; x += 4) {
            __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            // The shift leaves only alpha in each pixel, so the mask is 0xFFFF just when all four
            // are zero. The test reads the source before modulation; a mod.a of zero takes the
            // full path and yields the same colours.
            bool transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sp, 24), zero)) == 0xFFFF;
            if (transparent && target == BlendTarget::Argb8888) {
                continue;  // the pixels below stay as they are
            }
            __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            if (transparent) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(dp, keep));
                continue;
            }
            __m128i pLo;
            __m128i iLo;
            __m128i pHi;
            __m128i iHi;
            PrepareLanes(_mm_unpacklo_epi8(sp, zero), m, pLo, iLo);
            PrepareLanes(_mm_unpackhi_epi8(sp, zero), m, pHi, iHi);
            __m128i lo = OverLanes(pLo, iLo, _mm_unpacklo_epi8(dp, zero));
            __m128i hi = OverLanes(pHi, iHi, _mm_unpackhi_epi8(dp, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                             _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
        }
#endif
        for (; x < width; ++x) {
            d[x] = Over(Prepare(s[x], mod), d[x], target);
        }
    }
}

void BlendFill(uint32_t* dst, int dstPitch, int width, int height, Rgba8 color, BlendTarget target) {
    // The colour is premultiplied once for the whole fill, with no modulation: 200 at alpha 128
    // becomes 100. At alpha 255 the inverse is 0 and the destination is replaced.
    Premultiplied p{Div255(uint32_t{color.b} * color.a), Div255(uint32_t{color.g} * color.a),
                    Div255(uint32_t{color.r} * color.a), color.a};
    for (int y = 0; y < height; ++y) {
        uint32_t* d = Row(dst, dstPitch, y);
        int x = 0;
#if defined(STOCKROOM_BLEND_AVX2)
        if (HasAvx2()) {
            x = FillRowAvx2(d, width, p, target);
        }
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i pre =
            _mm_set_epi16(static_cast<short>(p.a), static_cast<short>(p.r), static_cast<short>(p.g),
                          static_cast<short>(p.b), static_cast<short>(p.a), static_cast<short>(p.r),
                          static_cast<short>(p.g), static_cast<short>(p.b));
        const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - p.a));
        const __m128i keep =
            target == BlendTarget::Argb8888 ? _mm_set1_epi32(-1) : _mm_set1_epi32(0x00FFFFFF);
        for (; x + 4 <= width; x += 4) {
            __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            __m128i lo = OverLanes(pre, inv, _mm_unpacklo_epi8(dp, zero));
            __m128i hi = OverLanes(pre, inv, _mm_unpackhi_epi8(dp, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                             _mm_and_si128(_mm_packus_epi16(lo, hi), keep));
        }
#endif
        // Finishes the last pixels of the row, or the whole row where neither vector path is
        // compiled in.
        for (; x < width; ++x) {
            d[x] = Over(p, d[x], target);
        }
    }
}

}  // namespace engine
