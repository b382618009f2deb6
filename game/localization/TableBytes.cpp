#include "game/localization/TableBytes.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace game {

namespace {

constexpr std::array<bool, 256> kSyntax = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[static_cast<std::size_t>(byte)] = IsTableSyntaxByte(static_cast<char>(byte));
    }
    return table;
}();

// The mask of up to 64 bytes, one by one.
std::uint64_t MaskOneByOne(const char* at, const char* end) {
    std::uint64_t mask = 0;
    for (std::ptrdiff_t i = 0; i < 64 && i < end - at; ++i) {
        mask |= std::uint64_t{kSyntax[static_cast<unsigned char>(at[i])]} << i;
    }
    return mask;
}

const char* FindOneByOne(const char* at, const char* end, std::uint64_t& mask) {
    for (; end - at >= 64; at += 64) {
        if ((mask = MaskOneByOne(at, end)) != 0) {
            return at;
        }
    }
    mask = MaskOneByOne(at, end);
    return mask != 0 ? at : end;
}

#if defined(__x86_64__) || defined(__i386__)
// Non-zero where a byte is a syntax byte. Each one has a bit of its own that both the table of
// its high half and that of its low half select: 1 for LF and CR (0x0A, 0x0D), 2 for the quote and
// the comma (0x22, 0x2C), 4 for the bracket (0x5B).
[[gnu::target("avx2")]] inline __m256i SyntaxBytes(const char* at) {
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

[[gnu::target("avx2")]] inline std::uint32_t SyntaxMask(__m256i syntax) {
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpgt_epi8(syntax, _mm256_setzero_si256())));
}

// Most x86-64 processors in use have AVX2; the build targets the baseline, so it is chosen at run
// time. Others (and other processors, until they get a vector search of their own) go one by one.
[[gnu::target("avx2")]] const char* FindAvx2(const char* at, const char* end, std::uint64_t& mask) {
    for (; end - at >= 64; at += 64) {
        const __m256i low = SyntaxBytes(at);
        const __m256i high = SyntaxBytes(at + 32);
        const __m256i either = _mm256_or_si256(low, high);
        if (!_mm256_testz_si256(either, either)) {
            mask = SyntaxMask(low) | std::uint64_t{SyntaxMask(high)} << 32;
            return at;
        }
    }
    return FindOneByOne(at, end, mask);
}

const bool kAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace

const char* FindTableSyntaxBytes(const char* at, const char* end, std::uint64_t& mask) {
#if defined(__x86_64__) || defined(__i386__)
    return kAvx2 ? FindAvx2(at, end, mask) : FindOneByOne(at, end, mask);
#else
    return FindOneByOne(at, end, mask);
#endif
}

}  // namespace game
