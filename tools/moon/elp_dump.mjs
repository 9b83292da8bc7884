// Writes the ELP/MPP02 (DE405 fit, full version) series of npm astronomia as JSON:
// {W1: [...], L: {"0": [[A, p0, p1, p2, p3, p4], ...], ...}, B: ..., R: ...}
// Each row is A*sin(p0 + p1*T + ... + p4*T^4), T in Julian centuries from J2000 (TDB),
// summed as a polynomial in T over the keys "0".."3"; L and B in arcseconds, R in km.
import fs from 'node:fs'
import elp from 'astronomia/data/elpMppDeFull'


const out = { W1: elp.W1, L: elp.L, B: elp.B, R: elp.R }
fs.writeFileSync(process.argv[2], JSON.stringify(out))
