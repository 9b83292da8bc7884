// Reference rise, set and meridian transit times from astronomy-engine, for the rise/set
// tests. Reads lines "BODY LAT_DEG LON_DEG KIND JD_UT" (KIND rise, set or transit) on
// standard input and answers, per line, the Julian date (UT) of the first such event after
// JD_UT - 0.5 day, or "none".
'use strict';
const Astronomy = require('astronomy-engine');
const readline = require('readline');

const J2000 = 2451545.0;
const rl = readline.createInterface({ input: process.stdin });
rl.on('line', (line) => {
  const w = line.trim().split(/\s+/);
  if (w.length !== 5) return;
  const [name, lat, lon, kind, jd] = [w[0], Number(w[1]), Number(w[2]), w[3], Number(w[4])];
  const body = Astronomy.Body[name];
  const observer = new Astronomy.Observer(lat, lon, 0);
  const start = Astronomy.MakeTime(jd - 0.5 - J2000);
  let t = null;
  if (kind === 'transit') {
    t = Astronomy.SearchHourAngle(body, observer, 0, start).time;
  } else {
    t = Astronomy.SearchRiseSet(body, observer, kind === 'rise' ? +1 : -1, start, 1.0);
  }
  console.log(t ? (t.ut + J2000).toFixed(8) : 'none');
});
