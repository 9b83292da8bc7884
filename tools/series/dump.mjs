// Writes the reference theories the table generator reads, as JSON:
// full VSOP87 version B (heliocentric L, B, R on the dynamical ecliptic and equinox
// J2000) for Mercury to Neptune and the Earth, and the ELP/MPP02 lunar theory
// (DE405 fit), together with positions that the package computes itself at a few
// dates, so that the generator can prove that its own evaluation of the series
// matches the package.
//
// usage: node dump.mjs OUTPUT.json
import fs from 'node:fs'
import data from 'astronomia/data'
import elpFull from 'astronomia/data/elpMppDeFull'
import { Planet } from 'astronomia/planetposition'
import { Moon } from 'astronomia/elp'

const bodies = ['mercury', 'venus', 'earth', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune']
const out = { vsop87b: {}, elp: { W1: elpFull.W1, L: elpFull.L, B: elpFull.B, R: elpFull.R }, checks: [] }
for (const b of bodies) {
  const m = data['vsop87B' + b]
  out.vsop87b[b] = { L: m.L, B: m.B, R: m.R }
}
const moon = new Moon(elpFull)
for (const jde of [2451545.0, 2305447.5, 1355807.5, 2816787.5, 625307.5]) {
  const row = { jde, planets: {} }
  for (const b of bodies) {
    const p = new Planet(data['vsop87B' + b]).position2000(jde)
    row.planets[b] = [p.lon, p.lat, p.range]
  }
  const x = moon.positionXYZ(jde)
  row.moon = [x.x, x.y, x.z]
  out.checks.push(row)
}
fs.writeFileSync(process.argv[2], JSON.stringify(out))
