// The translation of the program's own series tables into their decoded form (made once
// per table and evaluator, on first use, by cached).
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "orbits/decoded_series.h"

namespace orbits::series {

// Translates a byte stream of series terms and its NT coefficient tables into arrays that a sum
// can sweep without decoding. A first pass reads the terms in order, turns each distinct leading
// run of pairs into one shared angle node and copies the coefficients as doubles. Later passes
// renumber the nodes so that a parent precedes its children, then choose which angles are made
// beforehand and which are left to the single term that needs them. The result's terms, node and
// pair stay in step, one entry per kept term, because decoded_sum advances through them together.
DecodedCache decoded_cache;

// The stream must end in a negative byte and each table must hold the values its terms call for,
// since the pointers advance by those counts alone.
template <typename C, int NT>
std::unique_ptr<Decoded<NT>> decode(const signed char* p, const void* const tab[NT]) {
    auto d = std::make_unique<Decoded<NT>>();
    const C* q[NT];
    for (int k = 0; k < NT; ++k) q[k] = static_cast<const C*>(tab[k]);
    // Nodes are found by (parent, pair); a root has parent kPolynomial here.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> known_root, known_child;
    for (;;) {
        const int np = *p++;
        if (np < 0) break;
        Term t{};
        if (np == 0) {
            t.nt = static_cast<std::uint32_t>(*p++);
            t.node = kPolynomial;
            // One offset serves every table, as each poly list grows by the same nt + 1 values per
            // term.
            t.coef = static_cast<std::uint32_t>(d->poly[0].size());
            for (int k = 0; k < NT; ++k) {
                for (std::uint32_t i = 0; i <= t.nt; ++i) d->poly[k].push_back(static_cast<double>(q[k][i]));
                q[k] += t.nt + 1;
            }
            d->terms.push_back(t);
            continue;
        }
        // Node ids: roots as they come; children provisionally from 1 << 31 upwards,
        // renumbered after the roots once all are known.
        std::uint32_t node = kPolynomial;
        for (int i = 0; i < np; ++i, p += 2) {
            const int j = p[0];
            if (j == 0) continue;
            // With kHarm = 31, the pair j = -2, m = 3 gives 2 * 31 + 2 - 1 = 63, taken in the kNeg
            // block.
            const int at = (p[1] - 1) * kHarm + (j < 0 ? -j : j) - 1;
            const Node u{node, static_cast<std::uint32_t>((j < 0 ? kNeg : kPos) + at)};
            const auto key = std::make_pair(u.parent, u.pair);
            auto& table = node == kPolynomial ? known_root : known_child;
            auto found = table.find(key);
            if (found != table.end()) {
                node = found->second;
                continue;
            }
            if (node == kPolynomial) {
                node = static_cast<std::uint32_t>(d->roots.size());
                d->roots.push_back(u);
            } else {
                node = 0x80000000u + static_cast<std::uint32_t>(d->children.size());
                d->children.push_back(u);
            }
            table.emplace(key, node);
        }
        t.nt = static_cast<std::uint32_t>(*p++);
        t.node = node;
        t.coef = static_cast<std::uint32_t>(d->packed.size());
        // Powers run outside and tables inside, so stepping by NT vectors moves one power down in
        // every table.
        for (std::uint32_t i = 0; i <= t.nt; ++i)
            for (int k = 0; k < NT; ++k)
                d->packed.push_back(Lane2{static_cast<double>(q[k][2 * i]), static_cast<double>(q[k][2 * i + 1])});
        for (int k = 0; k < NT; ++k) q[k] += 2 * (t.nt + 1);
        // A term whose multiples are all zero has no node. Its coefficients were still read, to
        // keep q in step, and are now cut off again.
        if (node != kPolynomial)
            d->terms.push_back(t);
        else
            d->packed.resize(t.coef);
    }
    // Children in order of run length (stable within a length), numbered after the roots.
    const std::uint32_t nroots = static_cast<std::uint32_t>(d->roots.size());
    const std::size_t nchildren = d->children.size();
    std::vector<std::uint32_t> length(nchildren);
    for (std::size_t i = 0; i < nchildren; ++i) {
        const std::uint32_t parent = d->children[i].parent;
        // A parent is stored before its child, so its length is already known; a child of a root
        // has length 2.
        length[i] = parent >= 0x80000000u ? length[parent - 0x80000000u] + 1 : 2;
    }
    std::vector<std::uint32_t> order(nchildren);
    for (std::size_t i = 0; i < nchildren; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&length](std::uint32_t a, std::uint32_t b) { return length[a] < length[b]; });
    std::vector<std::uint32_t> place(nchildren);
    // The inverse of order: with 5 roots and lengths {2, 3, 2}, order is {0, 2, 1} and place
    // becomes {5, 7, 6}.
    for (std::size_t i = 0; i < nchildren; ++i) place[order[i]] = nroots + static_cast<std::uint32_t>(i);
    auto renumber = [&place](std::uint32_t id) {
        // kPolynomial also has the top bit set, so it must be excluded before indexing place.
        return id >= 0x80000000u && id != kPolynomial ? place[id - 0x80000000u] : id;
    };
    std::vector<Node> sorted(nchildren);
    for (std::size_t i = 0; i < nchildren; ++i) {
        sorted[i] = d->children[order[i]];
        sorted[i].parent = renumber(sorted[i].parent);
    }
    d->children = std::move(sorted);
    for (Term& t : d->terms)
        if (t.node != kPolynomial) t.node = renumber(t.node);
    // The single-date sums' nodes.
    const std::size_t nnodes = nroots + nchildren;
    std::vector<std::uint32_t> users(nnodes, 0), extended(nnodes, 0);
    for (const Term& t : d->terms)
        if (t.node != kPolynomial) ++users[t.node];
    for (const Node& n : d->children) ++extended[n.parent];
    std::vector<std::uint32_t> made_at(nnodes, kPolynomial);
    for (std::uint32_t i = 0; i < nroots; ++i) made_at[i] = i;
    for (std::size_t i = 0; i < nchildren; ++i) {
        // Recorded before the skip below, so a length whose children are all skipped leaves an
        // empty run.
        if (i == 0 || length[order[i]] != length[order[i - 1]])
            d->runs.push_back(static_cast<std::uint32_t>(d->made.size()));
        const std::size_t id = nroots + i;
        // The node's made_at stays kPolynomial, which marks it for the last loop.
        if (users[id] == 1 && extended[id] == 0) continue;
        Node n = d->children[i];
        // The parent is extended, so it was not skipped, and its shorter run was handled earlier.
        n.parent = made_at[n.parent];
        made_at[id] = static_cast<std::uint32_t>(nroots + d->made.size());
        d->made.push_back(n);
    }
    d->runs.push_back(static_cast<std::uint32_t>(d->made.size()));
    d->angle.resize(nroots + d->made.size());
    for (const Term& t : d->terms) {
        std::uint32_t node = kPolynomial, pair = kNoPair;
        if (t.node != kPolynomial && made_at[t.node] != kPolynomial) {
            node = made_at[t.node];
        } else if (t.node != kPolynomial) {
            const Node& leaf = d->children[t.node - nroots];
            node = made_at[leaf.parent];
            pair = leaf.pair;
        }
        // Polynomial terms push placeholders too, keeping the arrays aligned with terms.
        d->node.push_back(node);
        d->pair.push_back(pair);
    }
    return d;
}

template std::unique_ptr<Decoded<3>> decode<double, 3>(const signed char*, const void* const[3]);
template std::unique_ptr<Decoded<3>> decode<std::int32_t, 3>(const signed char*, const void* const[3]);
template std::unique_ptr<Decoded<2>> decode<std::int32_t, 2>(const signed char*, const void* const[2]);
template std::unique_ptr<Decoded<1>> decode<std::int32_t, 1>(const signed char*, const void* const[1]);

}  // namespace orbits::series
