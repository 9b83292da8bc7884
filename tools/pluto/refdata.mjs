// Reference positions read from the published theories packaged in npm:
//   astronomia: VSOP87 version B (Jupiter..Neptune, Earth) and the 1885-2099 Pluto series;
//   astronomy-engine: its long-span Pluto, used only for comparison.
// Usage: node refdata.mjs COMMAND [PLANET] < dates
//   vsop PLANET          prints the VSOP87B coefficient table of PLANET as JSON (no input)
//   vsop-eval PLANET     per input Julian date (TDB): heliocentric lon lat radius, dynamical ecliptic J2000
//   pluto                per input Julian date (TDB): astronomia's Pluto lon lat radius
//   pluto-engine         per input Julian date (TT): astronomy-engine's heliocentric Pluto x y z, J2000 equator
import fs from 'node:fs'
import { planetposition, pluto } from 'astronomia'
import jupiter from 'astronomia/data/vsop87Bjupiter'
import saturn from 'astronomia/data/vsop87Bsaturn'
import uranus from 'astronomia/data/vsop87Buranus'
import neptune from 'astronomia/data/vsop87Bneptune'
import earth from 'astronomia/data/vsop87Bearth'
import * as Astronomy from 'astronomy-engine'

const [cmd, planet] = process.argv.slice(2)

function series(name) {
  const s = { jupiter, saturn, uranus, neptune, earth }[name]
  if (!s) throw new Error('unknown planet ' + name)
  return s
}

function dates() {
  return fs.readFileSync(0, 'utf8').split('\n').filter((l) => l.trim() !== '').map(Number)
}

const out = []
if (cmd === 'vsop') {
  const s = series(planet)
  out.push(JSON.stringify({ L: s.L, B: s.B, R: s.R }))
} else if (cmd === 'vsop-eval') {
  const p = new planetposition.Planet(series(planet))
  for (const jd of dates()) {
    const c = p.position2000(jd)
    out.push(`${c.lon} ${c.lat} ${c.range}`)
  }
} else if (cmd === 'pluto') {
  for (const jd of dates()) {
    const c = pluto.heliocentric(jd)
    out.push(`${c.lon} ${c.lat} ${c.range}`)
  }
} else if (cmd === 'pluto-engine') {
  for (const jd of dates()) {
    const t = Astronomy.AstroTime.FromTerrestrialTime(jd - 2451545.0)
    const v = Astronomy.HelioVector(Astronomy.Body.Pluto, t)
    out.push(`${v.x} ${v.y} ${v.z}`)
  }
} else {
  throw new Error('unknown command ' + cmd)
}
process.stdout.write(out.join('\n') + '\n')
