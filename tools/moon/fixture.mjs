// Writes the reference positions the accuracy tests compare with, straight from the
// published theories in npm astronomia (nothing here comes from the fitted tables):
//   moon_reference.txt   J  x y z   geocentric Moon, au, J2000 equator (ELP/MPP02 DE405, full)
//   moon_earth_vsop87.txt J x y z   heliocentric Earth, au, J2000 equator (VSOP87 B, full)
// Usage: node fixture.mjs OUTPUT_DIR
import fs from 'node:fs'
import { elp, planetposition } from 'astronomia'
import elpFull from 'astronomia/data/elpMppDeFull'
import vsopEarth from 'astronomia/data/vsop87Bearth'

const STR = 4.84813681109536e-06
const AU_KM = 149597870.691
const J2000 = 2451545.0
const YEAR = 365.25

function mul(a, b) {
  return a.map((row) => [0, 1, 2].map((j) => row[0] * b[0][j] + row[1] * b[1][j] + row[2] * b[2][j]))
}
function apply(m, v) {
  return m.map((row) => row[0] * v[0] + row[1] * v[1] + row[2] * v[2])
}
function transpose(m) {
  return [0, 1, 2].map((i) => [m[0][i], m[1][i], m[2][i]])
}
function rot(axis, a) {
  const c = Math.cos(a), s = Math.sin(a)
  if (axis === 1) return [[1, 0, 0], [0, c, s], [0, -s, c]]
  if (axis === 2) return [[c, 0, -s], [0, 1, 0], [s, 0, c]]
  return [[c, s, 0], [-s, c, 0], [0, 0, 1]]
}

// The lunar theory's inertial ecliptic of J2000 -> mean equator of J2000 by the
// obliquity 84381.406"; then the IAU 2000 frame bias from that equator to the ICRS
// axes of DE405 (rb as in ERFA's eraBp00, applied transposed).
const rb = mul(mul(rot(1, 0.0068192 * STR), rot(2, -0.041775 * STR * Math.sin(84381.448 * STR))), rot(3, -0.0146 * STR))
const moonFrame = mul(transpose(rb), rot(1, -84381.406 * STR))
// VSOP87's dynamical ecliptic of J2000 -> the FK5 equator of J2000 (VSOP87 documentation).
const vsopFrame = [
  [1.0, 0.000000440360, -0.000000190919],
  [-0.000000479966, 0.917482137087, -0.397776982902],
  [0.0, 0.397776982902, 0.917482137087],
]

// Deterministic epochs spread over a span: the golden-ratio sequence.
function epochs(y0, y1, n, seed) {
  const a = J2000 + (y0 - 2000) * YEAR, b = J2000 + (y1 - 2000) * YEAR
  const out = []
  let u = seed
  for (let i = 0; i < n; i++) {
    u = (u + 0.6180339887498949) % 1
    out.push(Math.round((a + u * (b - a)) * 1e4) / 1e4)
  }
  return out.sort((x, y) => x - y)
}

const outdir = process.argv[2]
const moon = new elp.Moon(elpFull)
const modern = epochs(1600, 2200, 400, 0.1)
const wide = epochs(-3000, 3000, 400, 0.3)
let text = '# J(TDT) x y z: geocentric Moon, au, J2000 equator; ELP/MPP02 (DE405, full) from npm astronomia\n'
for (const J of [...modern, ...wide]) {
  const p = moon.positionXYZ(J)
  const v = apply(moonFrame, [p.x / AU_KM, p.y / AU_KM, p.z / AU_KM])
  text += `${J.toFixed(4)} ${v.map((x) => x.toExponential(16)).join(' ')}\n`
}
fs.writeFileSync(`${outdir}/moon_reference.txt`, text)

const earth = new planetposition.Planet(vsopEarth)
text = '# J(TDT) x y z: heliocentric Earth, au, J2000 equator; VSOP87 B (full) from npm astronomia\n'
for (const J of epochs(1600, 2200, 300, 0.7)) {
  const p = earth.position2000(J)
  const cb = Math.cos(p.lat)
  const e = [p.range * cb * Math.cos(p.lon), p.range * cb * Math.sin(p.lon), p.range * Math.sin(p.lat)]
  const v = apply(vsopFrame, e)
  text += `${J.toFixed(4)} ${v.map((x) => x.toExponential(16)).join(' ')}\n`
}
fs.writeFileSync(`${outdir}/moon_earth_vsop87.txt`, text)
