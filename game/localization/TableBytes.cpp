#include "game/localization/TableBytes.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace game {

namespace {

constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[static_cast<std::size_t>(byte)] = IsTableSpecialByte(static_cast<char>(byte));
    }
    return table;
}();

const char* FindOneByOne(const char* at, const char* end) {
    while (at != end && !kSpecial[static_cast<unsigned char>(*at)]) {
        ++at;
    }
    return at;
}

#if defined(__SSE2__)
const char* FindSse2(const char* at, const char* end) {
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i bracket = _mm_set1_epi8('[');
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                      _mm_cmpeq_epi8(bytes, bracket)));
        if (const int mask = _mm_movemask_epi8(hits)) {
            return at + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
    return FindOneByOne(at, end);
}

// Most x86-64 processors in use have AVX2; the build targets the baseline, so it is chosen at run time.
// Non-zero where a byte is special. Each special byte has a bit of its own that both the table of
// its high half and that of its low half select: 1 for LF and CR (0x0A, 0x0D), 2 for the quote and
// the comma (0x22, 0x2C), 4 for the bracket (0x5B).
[[gnu::target("avx2")]] inline __m256i SpecialBytes(const char* at) {
    const __m256i byHigh = _mm256_setr_epi8(1, 0, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                            1, 0, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i byLow = _mm256_setr_epi8(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 4, 2, 1, 0, 0,  //
                                           0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 4, 2, 1, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(byHigh, high),
                            _mm256_shuffle_epi8(byLow, _mm256_and_si256(bytes, nibble)));
}

[[gnu::target("avx2")]] inline std::uint32_t SpecialMask(__m256i special) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpgt_epi8(special, _mm256_setzero_si256())));
}

[[gnu::target("avx2")]] const char* FindAvx2(const char* at, const char* end) {
    // Long texts are passed 64 bytes at a time, with one test for both halves.
    for (; end - at >= 64; at += 64) {
        const __m256i low = SpecialBytes(at);
        const __m256i high = SpecialBytes(at + 32);
        const __m256i either = _mm256_or_si256(low, high);
        if (!_mm256_testz_si256(either, either)) {
            const std::uint64_t mask = SpecialMask(low) | std::uint64_t{SpecialMask(high)} << 32;
            return at + __builtin_ctzll(mask);
        }
    }
    for (; end - at >= 32; at += 32) {
        if (const std::uint32_t mask = SpecialMask(SpecialBytes(at))) {
            return at + __builtin_ctz(mask);
        }
    }
    return FindSse2(at, end);
}

const bool kAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

const char* FindTableSpecialByte(const char* at, const char* end) {
#if defined(__SSE2__)
    return kAvx2 ? FindAvx2(at, end) : FindSse2(at, end);
#else
    return FindOneByOne(at, end);
#endif
}

}  // namespace game
