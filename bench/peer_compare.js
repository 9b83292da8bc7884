// The astronomy-engine side of bench/peer_compare: the same work as bench/peer_driver
// for the npm package, at the same dates and site, printing the processor time per call
// in microseconds (process CPU time, user and system, the warm-up calls left out).
//
//   node bench/peer_compare.js mars|moon|star|riseset CALLS
'use strict';
const path = require('path');
const Astronomy = require(path.join(__dirname, '..', 'tests', 'node_modules', 'astronomy-engine'));

const J2000 = 2451545.0;
const work = process.argv[2];
const calls = Number(process.argv[3]);
if (!['mars', 'moon', 'star', 'riseset'].includes(work) || !(calls >= 1)) {
  process.stderr.write('usage: node bench/peer_compare.js mars|moon|star|riseset CALLS\n');
  process.exit(2);
}

// The built-in site of kestu: longitude -71.13, latitude 42.17, height 0.
const observer = new Astronomy.Observer(42.17, -71.13, 0);
// The star of peer_driver, a J2000 place (hours, degrees), far enough to show no parallax.
Astronomy.DefineStar(Astronomy.Body.Star1, 1.7677953616 * 12 / Math.PI, -0.2917213074 * 180 / Math.PI, 1000);

function dateOf(k) {
  const u = (0.6180339887498949 * k) % 1.0;
  return 2415020.5 + u * 73049.0;
}

let sink = 0;
function place(body, time) {
  const eq = Astronomy.Equator(body, time, observer, true, true);
  const hor = Astronomy.Horizon(time, observer, eq.ra, eq.dec, 'normal');
  sink += hor.altitude;
}

function one(k) {
  const time = Astronomy.MakeTime(dateOf(k) - J2000);
  if (work === 'mars') place(Astronomy.Body.Mars, time);
  else if (work === 'moon') place(Astronomy.Body.Moon, time);
  else if (work === 'star') place(Astronomy.Body.Star1, time);
  else {
    const transit = Astronomy.SearchHourAngle(Astronomy.Body.Mars, observer, 0, time);
    const rise = Astronomy.SearchRiseSet(Astronomy.Body.Mars, observer, +1, time, 1.0);
    const set = Astronomy.SearchRiseSet(Astronomy.Body.Mars, observer, -1, time, 1.0);
    sink += transit.time.ut + (rise ? rise.ut : 0) + (set ? set.ut : 0);
  }
}

// Warm-up at other dates, long enough for the JIT compiler to settle.
const warm = Math.max(3000, Math.floor(calls / 2));
for (let k = 0; k < warm; ++k) one(1000000 + k);
const t0 = process.cpuUsage();
for (let k = 0; k < calls; ++k) one(k);
const d = process.cpuUsage(t0);
if (!Number.isFinite(sink)) process.exit(1);
console.log(((d.user + d.system) / calls).toFixed(4));
