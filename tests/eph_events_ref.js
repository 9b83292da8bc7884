// Reference answers from astronomy-engine for kestu-eph's riseset, twilight and moon
// queries. Reads lines on standard input and answers each with one line:
//   riseset BODY LAT_DEG LON_DEG HEIGHT_M JD_UT   the next rise, transit and set within two
//                                                 days after JD_UT (Julian dates, UT), or none
//   twilight LAT_DEG LON_DEG HEIGHT_M JD_UT       sunset, civil, nautical, astronomical dusk,
//                                                 astronomical, nautical, civil dawn, sunrise
//   moon LAT_DEG LON_DEG HEIGHT_M JD_UT           topocentric RA (hours), Dec (degrees) of date,
//                                                 lit fraction, days since the last new Moon
// The night of twilight: each dusk is the Sun's next descent through its altitude within a
// day after JD_UT; each dawn its next ascent within a day after the night's start (its
// earliest dusk, else JD_UT); a dusk after the night's earliest dawn is none.
'use strict';
const Astronomy = require('astronomy-engine');
const readline = require('readline');

const J2000 = 2451545.0;
const jd = (t) => (t ? t.ut + J2000 : null);
const text = (v) => (v === null ? 'none' : v.toFixed(8));

function riseset(body, obs, start) {
  const t0 = Astronomy.MakeTime(start - J2000);
  const rise = Astronomy.SearchRiseSet(body, obs, +1, t0, 2.0);
  const set = Astronomy.SearchRiseSet(body, obs, -1, t0, 2.0);
  const tr = Astronomy.SearchHourAngle(body, obs, 0, t0).time;
  const transit = tr.ut + J2000 <= start + 2.0 ? tr : null;
  return [jd(rise), jd(transit), jd(set)];
}

function crossing(obs, direction, start, altitude) {
  const t0 = Astronomy.MakeTime(start - J2000);
  if (altitude === null) return jd(Astronomy.SearchRiseSet(Astronomy.Body.Sun, obs, direction, t0, 1.0));
  return jd(Astronomy.SearchAltitude(Astronomy.Body.Sun, obs, direction, t0, 1.0, altitude));
}

function twilight(obs, start) {
  const alts = [null, -6, -12, -18];
  const dusk = alts.map((a) => crossing(obs, -1, start, a));
  const found = (v) => v.filter((t) => t !== null);
  const from = found(dusk).length ? Math.min(...found(dusk)) : start;
  const dawn = alts.map((a) => crossing(obs, +1, from, a));
  if (found(dawn).length) {
    const end = Math.min(...found(dawn));
    for (let k = 0; k < 4; ++k) if (dusk[k] !== null && dusk[k] > end) dusk[k] = null;
  }
  return [dusk[0], dusk[1], dusk[2], dusk[3], dawn[3], dawn[2], dawn[1], dawn[0]];
}

function moon(obs, t) {
  const time = Astronomy.MakeTime(t - J2000);
  const eq = Astronomy.Equator(Astronomy.Body.Moon, time, obs, true, true);
  const lit = Astronomy.Illumination(Astronomy.Body.Moon, time).phase_fraction;
  let nm = Astronomy.SearchMoonPhase(0, Astronomy.MakeTime(t - J2000 - 31.0), 31.0);
  for (;;) {
    const next = Astronomy.SearchMoonPhase(0, nm.AddDays(1.0), 31.0);
    if (!next || next.ut + J2000 > t) break;
    nm = next;
  }
  return [eq.ra, eq.dec, lit, t - (nm.ut + J2000)];
}

const rl = readline.createInterface({ input: process.stdin });
rl.on('line', (line) => {
  const w = line.trim().split(/\s+/);
  if (w[0] === 'riseset' && w.length === 6) {
    const obs = new Astronomy.Observer(Number(w[2]), Number(w[3]), Number(w[4]));
    console.log(riseset(Astronomy.Body[w[1]], obs, Number(w[5])).map(text).join(' '));
  } else if (w[0] === 'twilight' && w.length === 5) {
    const obs = new Astronomy.Observer(Number(w[1]), Number(w[2]), Number(w[3]));
    console.log(twilight(obs, Number(w[4])).map(text).join(' '));
  } else if (w[0] === 'moon' && w.length === 5) {
    const obs = new Astronomy.Observer(Number(w[1]), Number(w[2]), Number(w[3]));
    console.log(moon(obs, Number(w[4])).map((v) => v.toFixed(10)).join(' '));
  } else {
    console.log('error');
  }
});
