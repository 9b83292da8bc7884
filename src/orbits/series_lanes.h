// The vector lanes of the series sums and the run-time choice of their AVX2 forms.
#pragma once

namespace orbits::series {

typedef double Lane2 __attribute__((vector_size(16)));
typedef double Lane4 __attribute__((vector_size(32)));

// Where the build targets any x86-64 processor, the sums have AVX2 forms besides (four
// lanes in one register), chosen at run time. Neither form has fused multiply-add
// instructions, so every product is rounded on its own and both give the same bits.
#if defined(__x86_64__) && !defined(__FMA__)
#define KESTU_PAIR_AVX2 1
#endif

inline bool have_avx2() {
#ifdef KESTU_PAIR_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

}  // namespace orbits::series
