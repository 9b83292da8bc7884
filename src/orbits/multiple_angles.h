// The multiples of an angle by the addition formulas, from one sine and one cosine. The
// series scratch rows and the nutation rows are both made by this recurrence.
#pragma once

namespace orbits {

// The multiples 1..max(n, 2) of an angle from its sine s1 and cosine c1 (doubles, or one
// angle per vector lane): store(i, sine, cosine) receives multiple i + 1. Every fill of
// rows makes these products, in this order.
template <typename V, typename Store>
[[gnu::always_inline]] inline void multiples(V s1, V c1, int n, Store store) {
    store(0, s1, c1);
    V sn = 2.0 * s1 * c1;
    V cn = c1 * c1 - s1 * s1;
    store(1, sn, cn);
    for (int i = 2; i < n; ++i) {
        const V t = s1 * cn + c1 * sn;
        cn = c1 * cn - s1 * sn;
        sn = t;
        store(i, sn, cn);
    }
}

}  // namespace orbits
